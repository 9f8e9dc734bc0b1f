// Building a frame's draw lists on the CPU: which renderers are live, how they group into instanced
// draws, what culling leaves out, and what the shadow pass takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/DrawListBuilder.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/Texture.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace {

using namespace engine;
using rendertest::RenderTest;

constexpr float ASPECT = 16.0f / 9.0f;

// Each test gets a camera at the origin looking along +z, so an object's z is also its depth. The
// builder lives through the whole test, which lets what it keeps from one gather to the next be
// tested by building more than once.
class DrawListTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        camera = AddCamera({0, 0, 0}, {0, 0, 1});
    }

    // Gather reads the live renderers and must come before Build, which filters and groups what
    // was gathered. The result is the member `list`, so a reference from an earlier call shows the
    // newest build.
    const DrawList& BuildColor() {
        builder.Gather(RenderLists::Get().renderers());
        builder.Build(Frustum(camera->ViewProjectionMatrix(ASPECT)), DrawListBuilder::Pass::Color, list);
        return list;
    }

    // The world positions of the instances of a list, sorted, to compare with what was placed.
    static std::vector<float> InstanceZs(const DrawList& l) {
        std::vector<float> zs;
        // glm matrices are stored by column, so column 3 holds the translation. Tests give objects
        // different z values where they need to tell them apart.
        for (const auto& i : l.instances) zs.push_back(i.model[3].z);
        std::sort(zs.begin(), zs.end());
        return zs;
    }

    Camera* camera = nullptr;
    DrawListBuilder builder;
    DrawList list;
};

// A hundred boxes that differ only in place and colour must come out as one draw, with the colour
// carried by the instance.
TEST_F(DrawListTest, RenderersSharingMeshAndMaterialBecomeOneInstancedGroup) {
    std::vector<float> placed;
    for (int i = 0; i < 100; ++i) {
        // The boxes fill a 10 by 10 grid in x and y while z runs from 20 to 119, so z alone names
        // the box.
        auto* r = AddRenderer("Box" + std::to_string(i), "box", {float(i % 10) - 5, float(i / 10) - 5, 20.0f + i});
        r->color = Color{float(i) / 100.0f, 0.5f, 0.25f, 1.0f};
        placed.push_back(20.0f + i);
    }
    const DrawList& l = BuildColor();
    ASSERT_EQ(l.groups.size(), 1u);
    EXPECT_EQ(l.groups[0].mesh, MeshLibrary::Get().Find("box").get());
    EXPECT_EQ(l.groups[0].firstInstance, 0u);
    EXPECT_EQ(l.groups[0].instanceCount, 100u);
    // `placed` was filled in rising order, so it needs no sorting to match.
    EXPECT_EQ(InstanceZs(l), placed);
    // A box has 12 triangles, and 100 of them make 1200.
    EXPECT_EQ(l.TriangleCount(), 1200u);
    // Each instance carries its own renderer's tint.
    for (const auto& inst : l.instances) {
        // The order of instances isn't assumed: z gives the index back, and the half rounds before
        // the cast cuts. A box at z 57 gives 37.5, so 37, and a red of 0.37.
        const int i = static_cast<int>(inst.model[3].z - 20.0f + 0.5f);
        EXPECT_FLOAT_EQ(inst.color.r, float(i) / 100.0f);
    }
}

// Groups are ordered by their nearest instance. The box group comes first for its box at 10,
// although it also holds the farthest thing of all, at 300.
TEST_F(DrawListTest, ColourPassGoesNearToFarByGroupAndWithinEach) {
    // Placed in no order; a cylinder far off, a sphere and a box of another material in between.
    for (const float z : {80.0f, 300.0f, 10.0f, 40.0f}) AddRenderer("Box", "box", {0, 0, z});
    AddRenderer("Far", "cylinder", {0, 0, 200});
    AddRenderer("Near", "sphere", {0, 0, 20});
    MeshRenderer* other = AddRenderer("Other", "box", {0, 0, 120});
    // Flipping the flag, whatever its default, makes this box another material and so another
    // group with the same mesh.
    other->receiveShadows = !other->receiveShadows;
    // The eye is at the origin, and the 500 limit lies past the farthest box, so distance leaves
    // nothing out.
    builder.SetViewRules({{0, 0, 0}, 500.0f, 0.0f, 0.0f});
    const DrawList& l = BuildColor();
    ASSERT_EQ(l.groups.size(), 4u);
    std::vector<std::string> order;
    // Two groups use the box mesh, so the first instance tells them apart: four boxes take 0 to 3,
    // the sphere 4 and the other box 5.
    for (const auto& g : l.groups) order.push_back(g.mesh->name + (g.firstInstance == 5 ? " other" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"box", "sphere", "box other", "cylinder"}));
    // The box group starts at instance 0, so its count alone bounds the loop. The boxes were added
    // as 80, 300, 10, 40 and must come out sorted.
    std::vector<float> boxes;
    for (uint32_t i = 0; i < l.groups[0].instanceCount; ++i) boxes.push_back(l.instances[i].model[3].z);
    EXPECT_EQ(boxes, (std::vector<float>{10, 40, 80, 300}));
}

// Three levels, each turned, with uneven scales on the upper two. Only the sign has a renderer, so
// the list holds a single instance.
TEST_F(DrawListTest, InstancesCarryTheWorldMatrixOfNestedObjects) {
    GameObject* block = scene().CreateObject("Block");
    block->transform().SetLocalPosition({3, 1, 40});
    block->transform().SetLocalEulerAngles({0, 30, 0});
    block->transform().SetLocalScale({2, 1, 0.5f});
    GameObject* floor = scene().CreateObject("Floor");
    floor->SetParent(block, false);
    floor->transform().SetLocalPosition({1, 4, -2});
    floor->transform().SetLocalEulerAngles({10, -45, 5});
    floor->transform().SetLocalScale({1, 3, 1});
    GameObject* sign = scene().CreateObject("Sign");
    sign->SetParent(floor, false);
    sign->transform().SetLocalPosition({0.5f, 0.25f, 1});
    sign->transform().SetLocalEulerAngles({0, 0, 90});
    sign->AddComponent<MeshRenderer>()->SetMesh("box");

    const DrawList& l = BuildColor();
    ASSERT_EQ(l.instances.size(), 1u);
    // A turned child under an unevenly scaled parent is sheared, which no single position,
    // rotation and scale can express. The whole matrix has to reach the instance, so all 16
    // elements are compared.
    const glm::mat4 expected = sign->transform().LocalToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(l.instances[0].model[c][r], expected[c][r], 1e-5f) << c << "," << r;
}

// One change to a renderer, and the number of groups that ten boxes should form after it.
struct Variation {
    const char* name;
    std::function<void(MeshRenderer&, const std::shared_ptr<Texture>&)> apply;
    size_t groups;
};
std::ostream& operator<<(std::ostream& os, const Variation& v) { return os << v.name; }

class GroupSplitTest : public DrawListTest, public ::testing::WithParamInterface<Variation> {};

// Ten equal boxes are placed and only the last is changed, so the list has either one group of ten
// or groups of nine and one.
TEST_P(GroupSplitTest, OnlyMaterialAndMeshDifferencesSplitAGroup) {
    std::string error;
    auto texture = Texture::FromPixels(1, 1, {255, 255, 255, 255}, "white", error);
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 10; ++i) rs.push_back(AddRenderer("R" + std::to_string(i), "box", {0, 0, 10.0f + i}));
    GetParam().apply(*rs.back(), texture);

    const DrawList& l = BuildColor();
    ASSERT_EQ(l.groups.size(), GetParam().groups);
    uint32_t total = 0, next = 0;
    for (const auto& g : l.groups) {
        // `next` is the sum of the counts so far. If the group of nine comes first, the second
        // must start at 9; a gap or an overlap would draw the wrong instances.
        EXPECT_EQ(g.firstInstance, next) << "groups lie back to back";
        next += g.instanceCount;
        total += g.instanceCount;
    }
    EXPECT_EQ(total, 10u);
    EXPECT_EQ(l.instances.size(), 10u);
    if (l.groups.size() == 2) {
        // Which group comes first isn't fixed here, so the smaller one is looked for: it must hold
        // just the changed box.
        EXPECT_EQ(std::min(l.groups[0].instanceCount, l.groups[1].instanceCount), 1u);
    }
}

// The cases that expect 1 change what an instance can carry or what the colour pass doesn't group
// by; those that expect 2 need another mesh or another draw state. The mesh is changed both
// through SetMesh and by writing the field, and both must count.
INSTANTIATE_TEST_SUITE_P(
    Materials, GroupSplitTest,
    ::testing::Values(Variation{"Nothing", [](MeshRenderer&, const auto&) {}, 1},
                      Variation{"Colour",
                                [](MeshRenderer& r, const auto&) {
                                    r.color = Color{1, 0, 0, 1};
                                },
                                1},
                      Variation{"Emissive", [](MeshRenderer& r, const auto&) { r.emissive = 0.8f; }, 1},
                      Variation{"CastShadows", [](MeshRenderer& r, const auto&) { r.castShadows = false; }, 1},
                      Variation{"Texture", [](MeshRenderer& r, const auto& t) { r.SetTexture(t); }, 2},
                      Variation{"Mesh", [](MeshRenderer& r, const auto&) { r.SetMesh("sphere"); }, 2},
                      Variation{"MeshFieldEdited", [](MeshRenderer& r, const auto&) { r.mesh = "cylinder"; }, 2},
                      Variation{"FlatShading", [](MeshRenderer& r, const auto&) { r.flatShading = false; }, 2},
                      Variation{"ReceiveShadows", [](MeshRenderer& r, const auto&) { r.receiveShadows = false; }, 2},
                      Variation{"MirroringScale",
                                [](MeshRenderer& r, const auto&) {
                                    // A negative scale on one axis turns the triangles' winding
                                    // round, so this box can't share a draw with the others.
                                    r.transform().SetLocalScale({-1, 1, 1});
                                },
                                2}),
    [](const auto& info) { return std::string(info.param.name); });

// Culling goes by the whole bounds, not by the pivot: two of the three things kept have their
// pivot outside the view.
TEST_F(DrawListTest, BoundsOutsideTheViewAreCulled) {
    AddRenderer("Ahead", "box", {0, 0, 10});
    AddRenderer("Behind", "box", {0, 0, -10});
    AddRenderer("FarLeft", "box", {-100, 0, 10});
    AddRenderer("BeyondFarClip", "box", {0, 0, 1500});
    // Centred behind the camera, but big enough to reach in front of it.
    AddRenderer("BigBehind", "box", {0, 0, -5}, glm::vec3(30));
    // The cylinder stands on its pivot: its foot is below the view, its top reaches into it.
    AddRenderer("Pole", "cylinder", {0, -25, 9}, {1, 20, 1});

    const DrawList& l = BuildColor();
    // BigBehind is 30 deep around z -5, so it reaches forward to z 10 and stays.
    EXPECT_EQ(InstanceZs(l), (std::vector<float>{-5, 9, 10}));
    // Behind, FarLeft and BeyondFarClip are the three left out.
    EXPECT_EQ(l.culled, 3u);
}

// A renderer's world box is kept from frame to frame; whatever moves the box (its own object, a parent,
// a new parent, its mesh, the mesh's vertices) must show in the next list. `frame` builds a list in
// between, so that a change can come after a box was kept somewhere else.
struct BoxChange {
    const char* name;
    std::function<void(GameObject& parent, MeshRenderer& r, Mesh& own, const std::function<void()>& frame)> apply;
    size_t drawn;   // instances in the colour list after the change
    bool mirrored;  // drawn with the mirrored winding
};
std::ostream& operator<<(std::ostream& os, const BoxChange& c) { return os << c.name; }

class KeptBoxTest : public DrawListTest, public ::testing::WithParamInterface<BoxChange> {};

// Builds lists until the box is kept, makes the change, and builds once more. A box that is out of
// date would show as a wrong number of instances.
TEST_P(KeptBoxTest, TheNextListSeesTheChange) {
    GameObject* parent = scene().CreateObject("Parent");
    parent->transform().SetLocalPosition({0, 0, 20});
    // Stands ready as the new parent for the case that moves the thing under it; that case finds
    // it by name.
    scene().CreateObject("Behind")->transform().SetLocalPosition({0, 0, -50});
    GameObject* go = scene().CreateObject("Thing");
    go->SetParent(parent, false);
    // A mesh of its own, not the library's shared \"box\", so a case can edit its vertices without
    // touching other renderers.
    auto own = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(own);
    ASSERT_EQ(BuildColor().instances.size(), 1u);
    ASSERT_EQ(BuildColor().instances.size(), 1u);  // and again from the kept box

    GetParam().apply(*parent, *r, *own, [this] { BuildColor(); });
    const DrawList& l = BuildColor();
    ASSERT_EQ(l.instances.size(), GetParam().drawn);
    // Cases that expect nothing drawn have no group whose winding could be checked.
    if (!l.groups.empty()) {
        EXPECT_EQ((l.groups[0].flags & DRAW_MIRRORED) != 0, GetParam().mirrored);
    }
}

// Behind the camera, then stretched along z until it reaches into the view.
void StretchedFromBehind(GameObject& parent, Mesh& mesh, const std::function<void()>& frame) {
    parent.transform().SetLocalPosition({0, 0, -20});
    frame();
    // The box's z runs from -0.5 to 0.5, so it becomes -30 to 30. Around the parent's z of -20
    // that spans -50 to 10, which reaches into the view.
    for (auto& v : mesh.positions) v.z *= 60.0f;
    // Editing vertices doesn't move the mesh's bounds by itself, and culling goes by the bounds.
    mesh.RecalculateBounds();
}

// The first case guards against a kept box going wrong with no change at all. The others move the
// box through the object, a parent, or the mesh.
INSTANTIATE_TEST_SUITE_P(
    DrawList, KeptBoxTest,
    ::testing::Values(BoxChange{"NothingChanged", [](GameObject&, MeshRenderer&, Mesh&, const auto&) {}, 1, false},
                      BoxChange{"ParentMovedBehindTheCamera",
                                [](GameObject& p, MeshRenderer&, Mesh&, const auto&) {
                                    p.transform().SetLocalPosition({0, 0, -20});
                                },
                                0, false},
                      BoxChange{"ObjectMovedOutOfView",
                                [](GameObject&, MeshRenderer& r, Mesh&, const auto&) {
                                    r.transform().SetLocalPosition({-200, 0, 0});
                                },
                                0, false},
                      BoxChange{"GivenAParentBehindTheCamera",
                                [](GameObject&, MeshRenderer& r, Mesh&, const auto&) {
                                    // The thing takes its zero local offset along to the new
                                    // parent, so it lands at z -50, behind the camera.
                                    r.gameObject()->SetParent(engine::World::Get().activeScene().Find("Behind"), false);
                                },
                                0, false},
                      BoxChange{"ParentMirrored",
                                [](GameObject& p, MeshRenderer&, Mesh&, const auto&) {
                                    // The thing stays in view at x 0, so only its winding changes.
                                    p.transform().SetLocalScale({-1, 1, 1});
                                },
                                1, true},
                      BoxChange{"MeshRebuiltInPlace",
                                [](GameObject& p, MeshRenderer&, Mesh& own, const auto& frame) {
                                    StretchedFromBehind(p, own, frame);
                                },
                                1, false},
                      BoxChange{"AnotherMeshOfTheSameShapeButLonger",
                                [](GameObject& p, MeshRenderer& r, Mesh&, const auto& frame) {
                                    // It starts with the same vertices as the old mesh and is
                                    // stretched before the renderer gets it. No transform moves
                                    // after the frame in between, so the new mesh alone must renew
                                    // the box.
                                    auto longer = std::make_shared<Mesh>(MeshBuilder::Box({1, 1, 1}));
                                    StretchedFromBehind(p, *longer, frame);
                                    r.SetMesh(longer);
                                },
                                1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Depth needs neither texture nor shading, so casters that differ only in those share one shadow
// draw, while the colour pass still splits them.
TEST_F(DrawListTest, ShadowPassTakesOnlyCastersAndIgnoresMaterial) {
    std::string error;
    auto texture = Texture::FromPixels(1, 1, {255, 255, 255, 255}, "white", error);
    AddRenderer("Plain", "box", {0, 0, 10});
    AddRenderer("Textured", "box", {0, 0, 12})->SetTexture(texture);
    AddRenderer("Smooth", "box", {0, 0, 14})->flatShading = false;
    AddRenderer("NoShadow", "box", {0, 0, 16})->castShadows = false;

    // One gather serves both passes; each build filters and groups the same renderers anew.
    builder.Gather(RenderLists::Get().renderers());
    // An orthographic view 100 units wide, looking down at a slant. It holds all four boxes, so
    // only castShadows can leave one out. The slant also keeps the view direction from being
    // parallel to the up vector, which lookAt can't handle.
    const glm::mat4 sun = glm::ortho(-50.0f, 50.0f, -50.0f, 50.0f, -100.0f, 100.0f) *
                          glm::lookAt(glm::vec3(0), glm::vec3(0.3f, -1, 0.2f), glm::vec3(0, 1, 0));
    DrawList shadows;
    builder.Build(Frustum(sun), DrawListBuilder::Pass::Shadow, shadows);
    ASSERT_EQ(shadows.groups.size(), 1u);
    EXPECT_EQ(shadows.groups[0].instanceCount, 3u);
    EXPECT_EQ(InstanceZs(shadows), (std::vector<float>{10, 12, 14}));

    builder.Build(Frustum(camera->ViewProjectionMatrix(ASPECT)), DrawListBuilder::Pass::Color, list);
    // Plain and NoShadow share a group; Textured and Smooth have one each.
    EXPECT_EQ(list.groups.size(), 3u);
    EXPECT_EQ(list.instances.size(), 4u);
}

// Caster rules drop what would add next to nothing to the shadows: thin things lying on the
// ground, and small things far from the eye.
TEST_F(DrawListTest, GroundLyingFlatAndSmallFarCastersCastNoShadow) {
    struct Case {
        const char* name;
        glm::vec3 at, size;
        bool casts;
    };
    // The camera (the rules' eye) stands at the origin; small things cast within 30 m of it.
    const Case cases[] = {
        {"Street", {0, 0.0f, 20}, {40, 0.02f, 12}, false},  // flat on the lowest ground
        {"Kerb", {0, 0.2f, 20}, {40, 0.15f, 0.3f}, false},  // thin, its top within the flat band
        {"Awning", {0, 3.0f, 20}, {4, 0.1f, 2}, true},      // thin, but up in the air
        {"Building", {0, 10.0f, 80}, {10, 20, 10}, true},   // big and far
        {"BinNear", {2, 0.5f, 10}, {0.5f, 0.8f, 0.5f}, true}, {"BinFar", {2, 0.5f, 50}, {0.5f, 0.8f, 0.5f}, false},
    };
    // Sets the level that flatness is measured from, at y -0.01. The kerb's top at 0.275 is close
    // above it, while the awning's underside at 2.95 is well clear.
    AddRenderer("LowestGround", "plane", {0, -0.01f, 0}, {1, 1, 1});
    for (const Case& c : cases) AddRenderer(c.name, "box", c.at, c.size);

    builder.Gather(RenderLists::Get().renderers());
    // The rules are read when a list is built, so they can change without another gather.
    builder.SetCasterRules({true, 1.5f, 30.0f, glm::vec3(0.0f)});
    const glm::mat4 sun = glm::ortho(-200.0f, 200.0f, -200.0f, 200.0f, -300.0f, 300.0f) *
                          glm::lookAt(glm::vec3(0), glm::vec3(0.3f, -1, 0.2f), glm::vec3(0, 1, 0));
    DrawList shadows;
    builder.Build(Frustum(sun), DrawListBuilder::Pass::Shadow, shadows);
    // Gives 10, 20 and 80. Street and Kerb share z 20 with Awning, so if either were cast as well,
    // a second 20 would make the lists differ.
    std::vector<float> expected;
    for (const Case& c : cases)
        if (c.casts) expected.push_back(c.at.z);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(InstanceZs(shadows), expected);

    // Without the rules every caster casts.
    builder.SetCasterRules({false, 0.0f, 0.0f, glm::vec3(0.0f)});
    builder.Build(Frustum(sun), DrawListBuilder::Pass::Shadow, shadows);
    // The six cases and the lowest ground make seven.
    EXPECT_EQ(shadows.instances.size(), std::size(cases) + 1);
}

// Follows casters in and out of the still set. A caster outside the set counts as Moving, and also
// as Resting once it has kept still long enough; AdmitStill takes the resting ones in, and a later
// change puts a caster out again.
TEST_F(DrawListTest, ShadowBuildsTellTheStillSetFromMovingCasters) {
    MeshRenderer* standing = AddRenderer("Standing", "box", {0, 0, 10});
    MeshRenderer* walking = AddRenderer("Walking", "box", {0, 0, 20});
    MeshRenderer* reshaped = AddRenderer("Reshaped", "box", {0, 0, 30});
    const glm::mat4 sun = glm::ortho(-100.0f, 100.0f, -100.0f, 100.0f, -200.0f, 200.0f) *
                          glm::lookAt(glm::vec3(0), glm::vec3(0.3f, -1, 0.2f), glm::vec3(0, 1, 0));
    // Switches the other rules off so that motion alone decides, and builds into a list of its
    // own. It doesn't gather, so several calls look at the same state.
    auto casters = [&](DrawListBuilder::Motion motion) {
        builder.SetCasterRules({false, 0.0f, 0.0f, glm::vec3(0.0f), motion});
        DrawList shadows;
        builder.Build(Frustum(sun), DrawListBuilder::Pass::Shadow, shadows);
        return InstanceZs(shadows);
    };
    // leftStill holds the bounds that casters had while in the set, which is the place to clear of
    // their old shadow.
    auto leftZs = [&] {
        std::vector<float> zs;
        for (const Bounds& b : builder.leftStill()) zs.push_back(b.center().z);
        std::sort(zs.begin(), zs.end());
        return zs;
    };
    using M = DrawListBuilder::Motion;
    const std::vector<float> all{10, 20, 30};
    // New to the lists, everything counts as having kept still: it rests, outside the set, until
    // taken in.
    builder.Gather(RenderLists::Get().renderers());
    EXPECT_EQ(casters(M::Resting), all);
    EXPECT_EQ(casters(M::Moving), all);
    EXPECT_TRUE(casters(M::Still).empty());
    // The candidates are the resting casters that AdmitStill would take in.
    EXPECT_EQ(builder.stillCandidates(), 3u);
    // Takes effect at once: the next build sees them as Still without another gather.
    builder.AdmitStill();
    EXPECT_EQ(casters(M::Still), all);
    EXPECT_TRUE(casters(M::Moving).empty());
    EXPECT_TRUE(casters(M::Resting).empty());
    builder.Gather(RenderLists::Get().renderers());
    EXPECT_EQ(casters(M::Still), all) << "the set lasts from gather to gather";
    EXPECT_TRUE(builder.leftStill().empty());

    // A move or another mesh takes a caster out of the set at once, and the gather says where it
    // was; the others stay, and a build that asks for any takes all.
    walking->transform().SetPosition({0.5f, 0, 20});
    // Writing the field instead of calling SetMesh must be noticed too.
    reshaped->mesh = "cylinder";
    builder.Gather(RenderLists::Get().renderers());
    EXPECT_EQ(casters(M::Still), (std::vector<float>{10}));
    EXPECT_EQ(casters(M::Moving), (std::vector<float>{20, 30}));
    EXPECT_EQ(casters(M::Any), all);
    EXPECT_EQ(leftZs(), (std::vector<float>{20, 30}));
    builder.Gather(RenderLists::Get().renderers());
    EXPECT_TRUE(builder.leftStill().empty()) << "a caster leaves once";

    // A parent's move counts as the caster's own; so does going from the lists.
    GameObject* carrier = scene().CreateObject("Carrier");
    // The new parent stands at the origin, so the caster keeps its place until the carrier moves
    // up by 1.
    standing->gameObject()->SetParent(carrier, true);
    carrier->transform().SetPosition({0, 1, 0});
    builder.Gather(RenderLists::Get().renderers());
    EXPECT_EQ(leftZs(), (std::vector<float>{10}));
    // Walking and Reshaped left the set earlier and haven't been taken in again, so with Standing
    // gone it is empty.
    EXPECT_TRUE(casters(M::Still).empty());
    // Once moved, a caster rests again only after keeping still long enough.
    EXPECT_TRUE(casters(M::Resting).empty());
    // Nothing moves during these gathers, so all three casters reach the count needed to rest.
    for (uint64_t i = 0; i < DrawListBuilder::STILL_GATHERS; ++i) builder.Gather(RenderLists::Get().renderers());
    EXPECT_EQ(casters(M::Resting), all);
    builder.AdmitStill();
    // A caster that goes inactive must be reported as having left, or its shadow would stay behind
    // in whatever was drawn from the still set.
    walking->gameObject()->SetActive(false);
    builder.Gather(RenderLists::Get().renderers());
    EXPECT_EQ(leftZs(), (std::vector<float>{20}));
    EXPECT_EQ(casters(M::Still), (std::vector<float>{10, 30}));

    // The bounds of a list hold what it took.
    DrawList still;
    builder.SetCasterRules({false, 0.0f, 0.0f, glm::vec3(0.0f), M::Still});
    builder.Build(Frustum(sun), DrawListBuilder::Pass::Shadow, still);
    // The box at z 10 begins half a unit nearer, at 9.5, and the cylinder at z 30 ends at 30.5.
    // Walking, at 20, is no longer listed.
    EXPECT_NEAR(still.bounds.min.z, 9.5f, 1e-4f);
    EXPECT_NEAR(still.bounds.max.z, 30.5f, 1e-4f);
}

// Distance from the eye leaves things out even inside the frustum: beyond 300 everything, beyond
// 150 only what is small.
TEST_F(DrawListTest, WhollyFoggedThingsAndSmallThingsFarOffAreNotDrawn) {
    AddRenderer("Ground", "plane", {0, -1, 0}, {2000, 1, 2000});  // reaches past the fog, holds the eye
    AddRenderer("TowerNear", "box", {0, 0, 150}, {10, 40, 10});
    AddRenderer("TowerFogged", "box", {0, 0, 320}, {10, 40, 10});
    AddRenderer("PersonNear", "box", {0, 0, 100}, {0.6f, 1.8f, 0.4f});
    AddRenderer("PersonFar", "box", {0, 0, 200}, {0.6f, 1.8f, 0.4f});
    builder.Gather(RenderLists::Get().renderers());
    builder.SetViewRules({glm::vec3(0.0f), 300.0f, DrawListBuilder::SMALL_THING, 150.0f});
    builder.Build(Frustum(camera->ViewProjectionMatrix(ASPECT)), DrawListBuilder::Pass::Color, list);
    // The fogged tower's near face is at 315, past the 300 limit. The far person, at 200, is past
    // the 150 for small things, while the near tower, at 150, is too big for that rule. The ground
    // surrounds the eye, so it stays.
    EXPECT_EQ(InstanceZs(list), (std::vector<float>{0, 100, 150}));
    EXPECT_EQ(list.culled, 2u);
}

// The lists must follow enabling, activating, copying and destroying without being told by the
// test.
TEST_F(DrawListTest, OnlyLiveRenderersAreListed) {
    MeshRenderer* a = AddRenderer("A", "box", {0, 0, 10});
    MeshRenderer* b = AddRenderer("B", "box", {0, 0, 11});
    MeshRenderer* c = AddRenderer("C", "box", {0, 0, 12});
    EXPECT_EQ(RenderLists::Get().renderers().size(), 3u);

    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(InstanceZs(BuildColor()), (std::vector<float>{12}));

    a->SetEnabled(true);
    // B's object is still inactive, so only A comes back.
    EXPECT_EQ(InstanceZs(BuildColor()), (std::vector<float>{10, 12}));

    // A copy of a live renderer is a renderer of its own.
    GameObject* copy = World::Get().Instantiate(*c->gameObject());
    // The copy starts on top of C at z 12; moving it to 13 makes the two distinct.
    copy->transform().SetLocalPosition({copy->transform().localPosition().x, copy->transform().localPosition().y, 13});
    EXPECT_EQ(InstanceZs(BuildColor()), (std::vector<float>{10, 12, 13}));

    World::Get().Destroy(c->gameObject());
    // The destroy is carried out in the world's step, so the list is checked only after it. The
    // copy at 13 must outlive its source.
    World::Get().Step();
    EXPECT_EQ(InstanceZs(BuildColor()), (std::vector<float>{10, 13}));
}

// A renderer may name a mesh that isn't registered yet: it draws nothing, logs one error, and
// appears once the mesh exists.
TEST_F(DrawListTest, UnknownMeshIsReportedOnceAndDrawsOnceRegistered) {
    LogCapture log;
    // The parent is there so that the error has to give the object's whole path.
    GameObject* parent = scene().CreateObject("City");
    GameObject* go = scene().CreateObject("Taxi");
    go->SetParent(parent, false);
    go->transform().SetLocalPosition({0, 0, 10});
    go->AddComponent<MeshRenderer>()->mesh = "taxi";

    EXPECT_TRUE(BuildColor().groups.empty());
    // A second build meets the same unknown name and must not log it again, or every frame would
    // repeat the error.
    BuildColor();
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("/City/Taxi", LogLevel::Error));
    EXPECT_TRUE(log.Contains("\"taxi\"", LogLevel::Error));

    // The renderer itself isn't touched; the next build looks the name up again and finds the
    // mesh.
    MeshLibrary::Get().Register("taxi", MeshBuilder::Box({1.9f, 1.5f, 4.5f}));
    EXPECT_EQ(BuildColor().instances.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
