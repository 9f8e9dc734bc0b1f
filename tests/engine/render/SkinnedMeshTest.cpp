// A rig of jointed parts combined into one skinned mesh: every joint's vertices bound to that joint,
// one draw group per pass carrying each joint's matrix, tint and glow, and joints that no longer fit
// (hidden, given another mesh, the rig switched off) handled without losing or doubling a part.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/render/DrawListBuilder.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/SkinnedMesh.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace {

using namespace engine;

// Builds a small rig and checks it at two levels: the combined mesh that binding produces, and the
// draw list made from it. A test binds the skin, either by calling Bind or by stepping the world,
// changes some joints, then calls Gather to refill the shared list, where GroupOf finds a part or
// the rig by its mesh. Changes made after a Gather don't show in the list until the next one.
class SkinnedMeshTest : public rendertest::RenderTest {
protected:
    // The joints are nested, so their 20 degree turns add up to 20, 40 and 60 degrees in the
    // world. No two joints share a matrix, and one stored in the wrong slot would be noticed.
    void SetUp() override {
        RenderTest::SetUp();
        rig = scene().CreateObject("Rig");
        rig->transform().SetLocalPosition({0, 0, 10});
        // A chain of three joints, each a child of the one before, each with a different mesh.
        GameObject* parent = rig;
        // Distinct meshes let GroupOf tell the parts apart, since it compares nothing but the mesh
        // pointer.
        for (const char* mesh : {"box", "sphere", "cylinder"}) {
            GameObject* joint = scene().CreateObject(std::string("Joint ") + mesh);
            joint->SetParent(parent, false);
            joint->transform().SetLocalPosition({0, 1, 0});
            joint->transform().SetLocalEulerAngles({0, 0, 20});
            auto* r = joint->AddComponent<MeshRenderer>();
            r->SetMesh(mesh);
            r->flatShading = false;
            joints.push_back(r);
            parent = joint;
        }
        // The skin isn't bound here: a test must call Bind or step the world before the rig draws
        // as one.
        skin = rig->AddComponent<SkinnedMesh>();
        camera = AddCamera({0, 2, 0}, {0, 2, 10});
    }

    void Gather() {
        builder.Gather(RenderLists::Get().renderers());
        builder.Build(Frustum(camera->ViewProjectionMatrix(16.0f / 9.0f)), DrawListBuilder::Pass::Color, list);
    }
    // The group drawing `mesh`, or null.
    const DrawGroup* GroupOf(const Mesh* mesh) const {
        // The result points into list.groups, so it must not be used after another Gather.
        for (const DrawGroup& g : list.groups)
            if (g.mesh == mesh) return &g;
        return nullptr;
    }

    GameObject* rig = nullptr;
    // In chain order, which is also the order of the joint slots in the bound mesh and in the draw
    // list.
    std::vector<MeshRenderer*> joints;
    SkinnedMesh* skin = nullptr;
    Camera* camera = nullptr;
    DrawListBuilder builder;
    DrawList list;
};

TEST_F(SkinnedMeshTest, EveryJointsVerticesAreBoundToThatJoint) {
    ASSERT_EQ(skin->Bind(), 3u);
    const Mesh& m = *skin->mesh();
    ASSERT_EQ(m.joints.size(), m.positions.size());
    // Parts lie one after another in the combined mesh, so each one's indices are shifted by the
    // vertices before it. If the first part had 24 vertices, index 5 of the second would be stored
    // as 29.
    size_t start = 0, indexStart = 0;
    for (size_t j = 0; j < joints.size(); ++j) {
        const Mesh& part = *joints[j]->ResolvedMesh();
        EXPECT_EQ(skin->joint(j), joints[j]);
        for (size_t v = 0; v < part.vertexCount(); ++v) {
            ASSERT_EQ(m.joints[start + v], j) << "vertex " << v << " of joint " << j;
            ASSERT_EQ(m.positions[start + v], part.positions[v]);
            ASSERT_EQ(m.normals[start + v], part.normals[v]);
        }
        // Its triangles, in its own vertices' new places.
        for (size_t i = 0; i < part.indices.size(); ++i) ASSERT_EQ(m.indices[indexStart + i], part.indices[i] + start);
        start += part.vertexCount();
        indexStart += part.indices.size();
    }
    // With both totals matched, nothing is left over beyond the three parts.
    EXPECT_EQ(start, m.vertexCount());
    EXPECT_EQ(indexStart, m.indices.size());
    std::string error;
    EXPECT_TRUE(m.Validate(error)) << error;
}

TEST_F(SkinnedMeshTest, APartThatCannotShareTheDrawIsLeftToItself) {
    joints[1]->flatShading = true;  // the rig's first joint is smooth
    EXPECT_EQ(skin->Bind(), 2u);
    Gather();
    ASSERT_NE(GroupOf(skin->mesh().get()), nullptr);
    const DrawGroup* alone = GroupOf(joints[1]->ResolvedMesh());
    ASSERT_NE(alone, nullptr) << "the flat part is drawn by its own renderer";
    // A joint count of zero marks an ordinary group, drawn without joint matrices.
    EXPECT_EQ(alone->jointCount, 0u);
}

TEST_F(SkinnedMeshTest, TheRigIsOneGroupCarryingEachJointsMatrixTintAndGlow) {
    ASSERT_EQ(skin->Bind(), 3u);
    // Tint and glow change after Bind, so the draw list has to pick up their current values, not
    // ones saved at binding.
    joints[0]->color = Color{1, 0, 0, 1};
    joints[2]->emissive = 0.5f;
    Gather();
    ASSERT_EQ(list.groups.size(), 1u) << "three parts, one draw";
    const DrawGroup& g = list.groups[0];
    EXPECT_EQ(g.mesh, skin->mesh().get());
    EXPECT_EQ(g.instanceCount, 1u);
    ASSERT_EQ(g.jointCount, 3u);
    ASSERT_LE(g.firstJoint + g.jointCount, list.joints.size());
    for (size_t j = 0; j < 3; ++j) {
        const InstanceData& d = list.joints[g.firstJoint + j];
        const glm::mat4 world = joints[j]->transform().LocalToWorld();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(d.model[c][r], world[c][r], 1e-4f) << "joint " << j;
    }
    EXPECT_EQ(list.joints[g.firstJoint + 0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(list.joints[g.firstJoint + 2].params.x, 0.5f);

    // The shadow pass draws it in one call too.
    DrawList shadows;
    // Reuses the renderers already gathered. The separate list leaves the color pass results
    // alone.
    builder.Build(Frustum(camera->ViewProjectionMatrix(16.0f / 9.0f)), DrawListBuilder::Pass::Shadow, shadows);
    ASSERT_EQ(shadows.groups.size(), 1u);
    EXPECT_EQ(shadows.groups[0].jointCount, 3u);
}

TEST_F(SkinnedMeshTest, JointsThatNoLongerFitAreHiddenInTheRigOrDrawnAlone) {
    ASSERT_EQ(skin->Bind(), 3u);
    struct Case {
        const char* what;
        void (*change)(std::vector<MeshRenderer*>&, SkinnedMesh*);
        size_t hiddenJoint;  // 3: none hidden
        bool drawnAlone;     // joint 1 gets a group of its own
        bool rigDrawn;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. In the
    // three middle cases joint 1 must be hidden in the rig and drawn by itself, or it would appear
    // twice; a disabled joint must appear in neither place.
    const Case cases[] = {
        {"a disabled joint", [](auto& j, SkinnedMesh*) { j[1]->SetEnabled(false); }, 1, false, true},
        {"a joint given another mesh", [](auto& j, SkinnedMesh*) { j[1]->SetMesh("cone"); }, 1, true, true},
        {"a joint turned flat", [](auto& j, SkinnedMesh*) { j[1]->flatShading = true; }, 1, true, true},
        {"a joint casting no shadow", [](auto& j, SkinnedMesh*) { j[1]->castShadows = false; }, 1, true, true},
        {"the rig switched off", [](auto&, SkinnedMesh* s) { s->SetEnabled(false); }, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(joints, skin);
        Gather();
        const DrawGroup* rigGroup = GroupOf(skin->mesh().get());
        ASSERT_EQ(rigGroup != nullptr, c.rigDrawn);
        if (rigGroup != nullptr && c.hiddenJoint < 3) {
            // A hidden joint keeps its slot, so the joint numbers stored in the vertices stay
            // valid. A zero 3x3 part sends all its vertices to the translation, leaving triangles
            // without area.
            const glm::mat4& m = list.joints[rigGroup->firstJoint + c.hiddenJoint].model;
            EXPECT_EQ(glm::mat3(m), glm::mat3(0.0f)) << "its vertices fall on one point";
            EXPECT_NE(glm::mat3(list.joints[rigGroup->firstJoint].model), glm::mat3(0.0f));
        }
        // The mesh is resolved after the change, so the second case looks for the cone. With the
        // rig off, drawnAlone is false but the part is still expected, as every renderer then
        // draws for itself.
        EXPECT_EQ(GroupOf(joints[1]->ResolvedMesh()) != nullptr, c.drawnAlone || !c.rigDrawn);
        if (!c.rigDrawn) {
            EXPECT_EQ(list.groups.size(), 3u) << "every part drawn by itself";
        }
        // Back as it was.
        joints[1]->SetEnabled(true);
        // Restoring the bound mesh and flags is enough for the joint to rejoin the rig: Bind isn't
        // called again, yet the last Gather finds one group.
        joints[1]->SetMesh("sphere");
        joints[1]->flatShading = false;
        joints[1]->castShadows = true;
        skin->SetEnabled(true);
    }
    Gather();
    EXPECT_EQ(list.groups.size(), 1u);
}

TEST_F(SkinnedMeshTest, BindsOnItsFirstFrameAndOutlivesItsPartsAndThemIt) {
    World::Get().Step(Time::LOGIC_FRAME, false);
    ASSERT_EQ(skin->jointCount(), 3u) << "bound when it started";
    // The last joint has no children, so the other two parts stay in place. Its pointer in joints
    // must not be used from here on.
    World::Get().Destroy(joints[2]->gameObject());
    World::Get().Step(Time::LOGIC_FRAME, false);
    Gather();
    ASSERT_EQ(list.groups.size(), 1u);
    // The rig isn't bound again, so slot 2 remains, collapsed like that of a disabled joint.
    EXPECT_EQ(glm::mat3(list.joints[list.groups[0].firstJoint + 2].model), glm::mat3(0.0f)) << "the gone part";

    // This destroys the component alone; the rig object and its two remaining parts live on,
    // giving the two groups expected below.
    World::Get().Destroy(skin);
    World::Get().Step(Time::LOGIC_FRAME, false);
    Gather();
    EXPECT_EQ(list.groups.size(), 2u) << "the parts left draw by themselves again";
    for (const DrawGroup& g : list.groups) EXPECT_EQ(g.jointCount, 0u);
}

}  // namespace
