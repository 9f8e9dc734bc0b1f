// A posed, tinted rig drawn for real as one skinned mesh looks as its parts drawn one by one did,
// shadows included, in one draw call per pass. Skipped without a display.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Light.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMesh.hpp"
#include "tests/engine/render/GlTestSupport.hpp"

namespace {

using namespace engine;

class SkinnedMeshGlTest : public rendertest::RendererSuite<SkinnedMeshGlTest> {};

TEST_F(SkinnedMeshGlTest, APosedRigDrawsAsItsPartsDidInOneCallPerPass) {
    GameObject* sun = scene().CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({55, 35, 0});
    sun->AddComponent<Light>()->shadows = true;
    AddRenderer("Ground", "plane", {0, 0, 0}, glm::vec3(40.0f, 1.0f, 40.0f));
    AddCamera({6, 7, -9}, {0, 2.5f, 0});

    // An arm of five parts, each bent against the one before, smooth-shaded, one tinted, one glowing,
    // one scaled unevenly.
    GameObject* rig = scene().CreateObject("Rig");
    rig->transform().SetLocalEulerAngles({0, 25, 0});
    GameObject* parent = rig;
    std::vector<MeshRenderer*> parts;
    const char* meshes[] = {"box", "sphere", "cylinder", "cone", "capsule"};
    for (int i = 0; i < 5; ++i) {
        GameObject* joint = scene().CreateObject("Joint");
        joint->SetParent(parent, false);
        joint->transform().SetLocalPosition({0, i == 0 ? 0.5f : 1.1f, 0});
        joint->transform().SetLocalEulerAngles({10.0f * i, 0, -28.0f + 4.0f * i});
        if (i == 2) joint->transform().SetLocalScale({1.4f, 0.8f, 1.0f});
        auto* r = joint->AddComponent<MeshRenderer>();
        r->SetMesh(meshes[i]);
        r->flatShading = false;
        r->color = i == 1 ? Color{0.9f, 0.2f, 0.1f, 1} : Color{0.4f, 0.7f, 0.3f, 1};
        if (i == 3) r->emissive = 0.6f;
        parts.push_back(r);
        parent = joint;
    }
    auto* skin = rig->AddComponent<SkinnedMesh>();
    skin->SetEnabled(false);
    const std::vector<uint8_t> alone = Frame();
    EXPECT_EQ(renderer->stats().drawCalls, 7u) << "five parts, the ground and the sky";
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 5u);

    skin->SetEnabled(true);
    ASSERT_EQ(skin->Bind(), 5u);
    const std::vector<uint8_t> skinned = Frame();
    EXPECT_EQ(renderer->stats().drawCalls, 3u) << "the rig, the ground and the sky";
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 1u);

    ASSERT_EQ(alone.size(), skinned.size());
    int worst = 0;
    size_t differing = 0, lit = 0;
    for (size_t i = 0; i < alone.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(alone[i + c]) - int(skinned[i + c])));
        worst = std::max(worst, d);
        if (d > 2) ++differing;
        if (alone[i] > alone[i + 1] + 60) ++lit;  // the red part
    }
    EXPECT_GT(lit, 50u) << "the tinted part is on screen";
    EXPECT_LE(differing, alone.size() / 4 / 1000) << "worst channel difference " << worst;

    // A hidden part leaves its place to what stands behind it, as it did when drawn alone.
    parts[1]->SetEnabled(false);
    skin->SetEnabled(false);
    const std::vector<uint8_t> hiddenAlone = Frame();
    skin->SetEnabled(true);
    const std::vector<uint8_t> hiddenSkinned = Frame();
    size_t hiddenDiffering = 0;
    for (size_t i = 0; i < hiddenAlone.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(hiddenAlone[i + c]) - int(hiddenSkinned[i + c])) > 2) {
                ++hiddenDiffering;
                break;
            }
    EXPECT_LE(hiddenDiffering, hiddenAlone.size() / 4 / 1000);
}

}  // namespace
