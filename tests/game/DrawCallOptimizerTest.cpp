// The scenery merge: which objects it takes and destroys, where merged vertices, uvs and colours land,
// the atlas grid, the vertex-limit message, and bad scenery that must leave everything as it was.

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "game/city/DrawCallOptimizer.hpp"
#include "tests/game/GameFixture.hpp"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::LogCapture;
using engine::LogLevel;
using engine::Mesh;
using engine::MeshRenderer;
using game::DrawCallOptimizer;

// Counts lines whose whole text equals `text`; a line that only contains it does not count.
size_t CountLines(const LogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const auto& l : log.lines()) n += l.text == text ? 1 : 0;
    return n;
}

// Compares within a small tolerance, because cell offsets such as 1/3 have no exact float value.
void ExpectVec(const glm::vec2& a, const glm::vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

// Builds scenery under an inactive root, so that a test can add its pieces and set the optimiser's
// fields before anything runs. Optimize then switches the root on and runs the merge, and Merged
// gives the result.
class DrawCallOptimizerTest : public gametest::GameFixture {
protected:
    // mergeEnabled, AtlasGridSize and the texture library outlive a single test, so each test
    // resets them first. Otherwise a grid size or an atlas from an earlier test could satisfy a
    // check here.
    void SetUp() override {
        GameFixture::SetUp();
        DrawCallOptimizer::mergeEnabled = true;
        DrawCallOptimizer::TextureInfo::AtlasGridSize = 0;
        engine::TextureLibrary::Get().Clear();
        root = world().activeScene().CreateObject("Scenery");
        root->SetActive(false);  // fields first, as a loaded scene would
        optimizer = root->AddComponent<DrawCallOptimizer>();
    }
    // Switches merging back on for whatever test runs next, since one test here turns it off. The
    // fixture's own teardown comes last, the reverse of SetUp.
    void TearDown() override {
        DrawCallOptimizer::mergeEnabled = true;
        engine::TextureLibrary::Get().Clear();
        GameFixture::TearDown();
    }

    // A piece of scenery: a renderer with its own copy of `mesh`.
    GameObject* Piece(GameObject* parent, const std::string& name, const Mesh& mesh,
                      engine::Color color = engine::Color::White(), std::shared_ptr<engine::Texture> tex = nullptr) {
        GameObject* go = AddObject(parent, name);
        auto* r = go->AddComponent<MeshRenderer>();
        // A copy per piece, so the shared plane and box stay untouched and can serve as the
        // expected values after the merge.
        r->SetMesh(std::make_shared<Mesh>(mesh));
        r->color = color;
        // A piece without a texture is left with none set, which is how the tests make untextured
        // scenery.
        if (tex) r->SetTexture(std::move(tex));
        return go;
    }
    // A 2 x 2 opaque texture of one colour, so sampling anywhere in its atlas cell gives the same
    // value. The name matters: the atlas tells textures apart by it.
    static std::shared_ptr<engine::Texture> Swatch(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
        std::string error;
        std::vector<uint8_t> px;
        for (int i = 0; i < 4; ++i) px.insert(px.end(), {r, g, b, 255});
        return engine::Texture::FromPixels(2, 2, px, name, error);
    }
    // Runs the optimiser's first frame (Start) and the destroys queued at its end.
    void Optimize() {
        root->SetActive(true);
        Frames(1);
    }
    // Null when there is no combined object or it has no renderer, which is what the bad-scenery
    // tests expect.
    const Mesh* Merged() const {
        GameObject* c = optimizer->combinedObject();
        if (c == nullptr) return nullptr;
        auto* r = c->GetComponent<MeshRenderer>();
        return r != nullptr ? r->ResolvedMesh() : nullptr;
    }
    // Atlas pixel at texture coordinates (u, v), v up.
    static glm::ivec3 AtlasAt(const engine::Texture& t, glm::vec2 uv) {
        // The clamp keeps u = 1 on the last column instead of one past it.
        const int x = std::min(t.width() - 1, static_cast<int>(uv.x * static_cast<float>(t.width())));
        // Rows are stored from the top while v counts from the bottom, hence the flip. In an image
        // 4 pixels high, v = 0.25 reads row 0.75 * 4 = 3, the lowest; v = 0 would give 4 and is
        // clamped to 3.
        const int y = std::min(t.height() - 1, static_cast<int>((1.0f - uv.y) * static_cast<float>(t.height())));
        // Four bytes to a pixel; the alpha byte is left out of the result.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) * 4;
        return {t.pixels()[i], t.pixels()[i + 1], t.pixels()[i + 2]};
    }

    GameObject* root = nullptr;
    DrawCallOptimizer* optimizer = nullptr;
    // The two source shapes, kept const as the reference for vertex counts, uvs and positions in
    // the merged mesh.
    const Mesh plane = engine::MeshBuilder::Plane(1.0f, 1.0f, 1);
    const Mesh box = engine::MeshBuilder::Box(glm::vec3(1.0f));
};

// --- The vertex-limit message -------------------------------------------------------------------

// A mesh of `vertices` vertices with uvs and normals, and one triangle.
Mesh Strip(size_t vertices) {
    Mesh m;
    m.positions.assign(vertices, glm::vec3(0.0f));
    m.normals.assign(vertices, glm::vec3(0, 1, 0));
    m.uvs.assign(vertices, glm::vec2(0.5f));
    m.indices = {0, 1, 2};
    return m;
}

// The sizes of the meshes in merging order, and how often the limit message must appear.
struct LimitCase {
    const char* name;
    std::vector<size_t> vertexCounts;
    size_t messages;
};
// Lets GoogleTest print the case's name when it fails, instead of the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const LimitCase& c) { return os << c.name; }

class DrawCallOptimizerLimitTest : public DrawCallOptimizerTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(DrawCallOptimizerLimitTest, MessageOncePerMeshStartingPastTheLimitAndTheMeshStaysWhole) {
    std::vector<Mesh> meshes;
    std::vector<const Mesh*> sources;
    std::vector<const engine::Transform*> transforms;
    size_t total = 0;
    // All meshes are added before any address is taken: growing the vector later would move them
    // and leave `sources` dangling.
    for (size_t v : GetParam().vertexCounts) meshes.push_back(Strip(v)), total += v;
    for (size_t i = 0; i < meshes.size(); ++i) {
        sources.push_back(&meshes[i]);
        transforms.push_back(&AddObject(root, "Part")->transform());
    }
    // One entry per mesh; -1 marks a mesh without a texture.
    const std::vector<int> untextured(meshes.size(), -1);

    LogCapture log;
    auto merged = optimizer->mergeMeshes(nullptr, sources, transforms, {}, untextured);
    EXPECT_EQ(CountLines(log, "Vertex Limit Exceeded."), GetParam().messages);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->vertexCount(), total);
    // The last triangle points at the last mesh's own vertices, past 65,535.
    EXPECT_EQ(merged->indices.back(), static_cast<uint32_t>(total - GetParam().vertexCounts.back() + 2));
    std::string error;
    // Passing the limit only logs a message. The merged mesh must still be complete and have valid
    // indices.
    EXPECT_TRUE(merged->Validate(error)) << error;
}

// The limit of 65000 is compared with the vertices gathered before each mesh. {65000, 10} stands
// exactly on it and is silent, 65001 is over. {60000, 10000} ends at 70000 but no mesh starts
// there. In the last case the third and fourth meshes start at 70000 and 70010, so there are two
// messages.
INSTANTIATE_TEST_SUITE_P(Totals, DrawCallOptimizerLimitTest,
                         ::testing::Values(LimitCase{"ExactlyTheLimitBeforeAMesh", {65000, 10}, 0},
                                           LimitCase{"OneOverBeforeAMesh", {65001, 10}, 1},
                                           LimitCase{"PassedOnlyByTheLastMesh", {60000, 10000}, 0},
                                           LimitCase{"EveryLaterMeshAgain", {40000, 30000, 10, 10}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Atlas grid and uvs ------------------------------------------------------------------------

TEST_F(DrawCallOptimizerTest, FiveTexturesFillAThreeByThreeGridInFirstSeenOrder) {
    const uint8_t shades[5][3] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}, {0, 250, 250}};
    for (int k = 0; k < 5; ++k)
        Piece(root, "P" + std::to_string(k), plane, engine::Color::White(),
              Swatch("tex" + std::to_string(k), shades[k][0], shades[k][1], shades[k][2]));
    // Another texture object under an earlier name shares that name's cell.
    Piece(root, "Again", plane, engine::Color::White(), Swatch("tex1", 9, 9, 9));
    Optimize();

    EXPECT_EQ(DrawCallOptimizer::TextureInfo::AtlasGridSize, 3);
    // One id per source mesh, in gathering order. The sixth piece gets id 1 again, so there are
    // only five texture infos for six meshes.
    EXPECT_EQ(optimizer->sourceTextureIds(), (std::vector<int>{0, 1, 2, 3, 4, 1}));
    ASSERT_EQ(optimizer->textureInfos().size(), 5u);
    const Mesh* merged = Merged();
    ASSERT_NE(merged, nullptr);
    const size_t n = plane.vertexCount();
    // Each plane's uvs span exactly its cell: (u, v) / 3 + cell / 3.
    const glm::vec2 offsets[6] = {{0, 0}, {1 / 3.f, 0}, {2 / 3.f, 0}, {0, 1 / 3.f}, {1 / 3.f, 1 / 3.f}, {1 / 3.f, 0}};
    for (size_t s = 0; s < 6; ++s)
        for (size_t i = 0; i < n; ++i) ExpectVec(merged->uvs[s * n + i], plane.uvs[i] / 3.0f + offsets[s]);

    // The atlas holds each swatch in its cell (the first of a name wins) and white in the spare ones.
    const engine::Texture* atlas = optimizer->atlas().get();
    ASSERT_NE(atlas, nullptr);
    // The atlas must also be found in the library under its name, as the same object and not a
    // copy.
    EXPECT_EQ(engine::TextureLibrary::Get().FindLoaded(optimizer->atlasName()).get(), atlas);
    // Clamped, so that sampling at the outer edge does not bring in colour from the opposite side.
    EXPECT_EQ(atlas->wrap, engine::TextureWrap::Clamp);
    for (int k = 0; k < 5; ++k) {
        // Half a cell, 1/6, further in each direction is the cell's middle, well away from its
        // neighbours.
        const glm::vec2 centre = offsets[k] + glm::vec2(1 / 6.f);
        EXPECT_EQ(AtlasAt(*atlas, centre), glm::ivec3(shades[k][0], shades[k][1], shades[k][2])) << "cell " << k;
    }
    // The middle of the last cell, column 2 and row 2, which none of the five textures uses.
    EXPECT_EQ(AtlasAt(*atlas, {5 / 6.f, 5 / 6.f}), glm::ivec3(255));
}

TEST_F(DrawCallOptimizerTest, WithoutTexturesTheGridIsEmptyAndColoursCarryTheLook) {
    const engine::Color grey{0.4f, 0.4f, 0.45f, 1}, green{0.2f, 0.7f, 0.2f, 1};
    Piece(root, "Street", plane, grey);
    Piece(root, "Lawn", box, green);
    Optimize();

    EXPECT_EQ(DrawCallOptimizer::TextureInfo::AtlasGridSize, 0);
    EXPECT_TRUE(optimizer->textureInfos().empty());
    EXPECT_EQ(optimizer->atlas(), nullptr);
    const Mesh* merged = Merged();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(optimizer->combinedObject()->GetComponent<MeshRenderer>()->ResolvedTexture(), nullptr);
    // With no atlas to point into, every uv is set to zero, whatever the source mesh had.
    for (const glm::vec2& uv : merged->uvs) ExpectVec(uv, {0, 0});
    for (size_t i = 0; i < merged->vertexCount(); ++i) {
        // The street was gathered first, so the merged vertices below the plane's count are its
        // own and the rest belong to the lawn.
        const engine::Color c = i < plane.vertexCount() ? grey : green;
        EXPECT_EQ(merged->colors[i], glm::vec4(c.r, c.g, c.b, c.a)) << "vertex " << i;
    }
}

TEST_F(DrawCallOptimizerTest, UntexturedMeshesBesideTexturesSampleAWhiteCell) {
    const engine::Color grey{0.4f, 0.4f, 0.45f, 1};
    Piece(root, "Facade", plane, engine::Color::White(), Swatch("brick", 200, 60, 40));
    Piece(root, "Street", plane, grey);
    Optimize();

    // One texture and a white cell: a 2 x 2 grid, the white one second.
    EXPECT_EQ(DrawCallOptimizer::TextureInfo::AtlasGridSize, 2);
    const Mesh* merged = Merged();
    ASSERT_NE(merged, nullptr);
    const size_t n = plane.vertexCount();
    for (size_t i = n; i < 2 * n; ++i) {
        // All of the street's uvs collapse to one point, the middle of cell 1: 0.5 + 0.25 = 0.75
        // across and 0.25 up. At the middle no brick from the next cell can bleed in.
        ExpectVec(merged->uvs[i], {0.75f, 0.25f});
        EXPECT_EQ(merged->colors[i], glm::vec4(grey.r, grey.g, grey.b, grey.a));
    }
    // White there leaves the look of the street to its vertex colours.
    EXPECT_EQ(AtlasAt(*optimizer->atlas(), {0.75f, 0.25f}), glm::ivec3(255));
    EXPECT_EQ(AtlasAt(*optimizer->atlas(), {0.25f, 0.25f}), glm::ivec3(200, 60, 40));
}

TEST_F(DrawCallOptimizerTest, TextureInfoCreateDividesBySharedRowWidth) {
    auto t = Swatch("wide", 1, 1, 1);
    std::string error;
    // Replaces the 2 x 2 swatch with a 64 x 32 image, so that width and height give different
    // scales.
    ASSERT_TRUE(t->SetPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 0), error));
    // A row of 64 * 4 = 256 pixels. Both sides are divided by that width: 64 / 256 = 0.25 across
    // and 32 / 256 = 0.125 up.
    const auto info = DrawCallOptimizer::TextureInfo::create(*t, 64 * 4);
    EXPECT_FLOAT_EQ(info.scaleX, 0.25f);
    EXPECT_FLOAT_EQ(info.scaleY, 0.125f);
    LogCapture log;
    // A row width of zero cannot be divided by: the scale stays 0 and an error is logged.
    const auto bad = DrawCallOptimizer::TextureInfo::create(*t, 0);
    EXPECT_EQ(bad.scaleX, 0.0f);
    EXPECT_TRUE(log.Contains("pixelsPerRow", LogLevel::Error));
}

// --- What is merged and destroyed --------------------------------------------------------------

TEST_F(DrawCallOptimizerTest, MergesActiveMeshesAndDestroysThemWithWhatIsBelow) {
    root->AddComponent<MeshRenderer>()->SetMesh(std::make_shared<Mesh>(plane));  // the root's own mesh
    GameObject* bench = Piece(root, "Bench", box);
    // Handles, not raw pointers, for what may be destroyed: a handle tests false once its object
    // is gone, where a raw pointer would dangle.
    Handle<GameObject> underBench = Piece(bench, "HiddenUnderBench", box);
    underBench->SetActive(false);
    Handle<GameObject> group = AddObject(root, "Group");  // no mesh: not a source, so it stays
    Handle<GameObject> hiddenInGroup = Piece(group.Get(), "HiddenInGroup", box);
    hiddenInGroup->SetActive(false);
    Handle<GameObject> lamp = Piece(group.Get(), "Lamp", plane);
    // The object is active and only its renderer is off, which is enough to keep it out of the
    // merge.
    Handle<GameObject> off = Piece(group.Get(), "RendererOff", box);
    off->GetComponent<MeshRenderer>()->SetEnabled(false);
    Handle<GameObject> benchHandle = bench;
    Optimize();

    const Mesh* merged = Merged();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->name, "CombinedMesh");
    // Root, bench, lamp: the inactive objects and the switched-off renderer are not merged.
    EXPECT_EQ(merged->vertexCount(), 2 * plane.vertexCount() + box.vertexCount());
    EXPECT_FALSE(benchHandle);
    EXPECT_FALSE(underBench) << "an inactive object goes with a merged object above it";
    EXPECT_FALSE(lamp);
    EXPECT_TRUE(hiddenInGroup) << "an inactive object under an unmerged one stays";
    EXPECT_TRUE(off);
    EXPECT_TRUE(group);
    // The root keeps the optimiser and the combined object; only its own renderer went.
    EXPECT_EQ(root->GetComponent<DrawCallOptimizer>(), optimizer);
    ASSERT_NE(optimizer->combinedObject(), nullptr);
    EXPECT_EQ(optimizer->combinedObject()->name, "Combined GameObject");
    EXPECT_EQ(optimizer->combinedObject()->parent(), root);
    // The search includes inactive objects, so the hidden piece counts too.
    EXPECT_EQ(root->GetComponentsInChildren<MeshRenderer>(true).size(), 3u) << "combined, hidden, switched off";
}

TEST_F(DrawCallOptimizerTest, CellsMergeApartWithTheirUprightPartsFirstAndCastingAlone) {
    // With 50-unit cells the lawn at x = 70 falls in column 1 and the bench at z = 60 in row 1;
    // everything else stays in cell (0, 0).
    optimizer->CellSize = 50.0f;
    // Cell (0, 0): a street lying flat, then a tree; cell (1, 0): a lawn alone; cell (0, 1): a bench.
    GameObject* street = Piece(root, "Street", plane);
    // Scaled by 40 and centred on 20, the street reaches from 0 to 40 and so stays inside its
    // cell.
    street->transform().SetLocalScale({40, 1, 40});
    street->transform().SetLocalPosition({20, 0, 20});
    Piece(root, "Tree", box)->transform().SetLocalPosition({10, 2, 10});
    GameObject* lawn = Piece(root, "Lawn", box);
    // Only 0.05 high, so although it is a box it counts as flat and must not cast.
    lawn->transform().SetLocalScale({10, 0.05f, 10});
    lawn->transform().SetLocalPosition({70, 0.1f, 20});
    Piece(root, "Bench", box)->transform().SetLocalPosition({20, 0.5f, 60});
    Optimize();

    const auto& cells = optimizer->combinedObjects();
    ASSERT_EQ(cells.size(), 3u);
    // The vertices of a whole cell, and how many of its indices belong to shadow casters.
    struct Expect {
        size_t vertices, casterIndices;
    };
    // Cells in (x, z) order: (0, 0), (0, 1), (1, 0).
    const Expect expected[] = {{plane.vertexCount() + box.vertexCount(), box.indices.size()},
                               {box.vertexCount(), box.indices.size()},
                               {box.vertexCount(), 0}};
    for (size_t c = 0; c < cells.size(); ++c) {
        ASSERT_TRUE(cells[c]) << "cell " << c;
        EXPECT_EQ(cells[c]->name, "Combined GameObject");
        const Mesh* m = cells[c]->GetComponent<MeshRenderer>()->ResolvedMesh();
        ASSERT_NE(m, nullptr) << "cell " << c;
        EXPECT_EQ(m->vertexCount(), expected[c].vertices) << "cell " << c;
        EXPECT_EQ(m->CasterIndexCount(), expected[c].casterIndices) << "cell " << c;
    }
    // The tree went first in its cell though the street was gathered first: its vertices lead.
    const Mesh* first = cells[0]->GetComponent<MeshRenderer>()->ResolvedMesh();
    // The tree is a unit box centred at y = 2, so its vertices lie at 1.5 or 2.5. The street's lie
    // at 0 and would fail.
    EXPECT_NEAR(first->positions[0].y, 2.0f, 0.51f);
    EXPECT_EQ(root->GetComponentsInChildren<MeshRenderer>(true).size(), 3u) << "the sources are gone";
}

TEST_F(DrawCallOptimizerTest, MergedVerticesSitWhereTheSourcesDidInTheWorld) {
    root->transform().SetLocalPosition({5, 0, -3});
    root->transform().SetLocalEulerAngles({0, 30, 0});
    GameObject* block = AddObject(root, "Block");
    block->transform().SetLocalPosition({10, 0, 2});
    block->transform().SetLocalEulerAngles({0, 90, 0});
    block->transform().SetLocalScale({2, 1, 3});
    GameObject* kerb = Piece(block, "Kerb", box);
    kerb->transform().SetLocalPosition({1, 0.5f, 0});
    kerb->transform().SetLocalEulerAngles({10, 0, 20});
    GameObject* mirrored = Piece(root, "Mirrored", box);
    mirrored->transform().SetLocalScale({-1, 1, 1});
    // Done here and not through Optimize, because the world matrices must be read between
    // switching the root on and the merge.
    root->SetActive(true);
    // Taken before the frame runs: afterwards the kerb and the mirrored box are destroyed.
    const glm::mat4 kerbWorld = kerb->transform().LocalToWorld();
    const glm::mat4 mirroredWorld = mirrored->transform().LocalToWorld();
    const glm::vec3 mirroredCentre = mirrored->transform().position();
    Frames(1);

    const Mesh* merged = Merged();
    ASSERT_NE(merged, nullptr);
    // The merged positions go through the combined object's own matrix, so it is places in the
    // world that are compared.
    const glm::mat4 combinedWorld = optimizer->combinedObject()->transform().LocalToWorld();
    const size_t n = box.vertexCount();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 expected = glm::vec3(kerbWorld * glm::vec4(box.positions[i], 1));
        const glm::vec3 actual = glm::vec3(combinedWorld * glm::vec4(merged->positions[i], 1));
        EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f) << "vertex " << i;
        // The mirrored box was gathered second, so its vertices start at n.
        EXPECT_NEAR(glm::distance(glm::vec3(mirroredWorld * glm::vec4(box.positions[i], 1)),
                                  glm::vec3(combinedWorld * glm::vec4(merged->positions[n + i], 1))),
                    0.0f, 1e-4f);
    }
    // The mirrored box's faces still wind outwards (culling would hide them otherwise).
    for (size_t t = box.indices.size(); t < merged->indices.size(); t += 3) {
        const glm::vec3 a = merged->positions[merged->indices[t]], b = merged->positions[merged->indices[t + 1]],
                        c = merged->positions[merged->indices[t + 2]];
        // A scale of -1 on one axis turns the winding round, so the merge has to turn it back. The
        // cross product is the triangle's normal, and a positive dot product with the line from
        // the box's centre to the triangle means that it points outwards.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - mirroredCentre), 0.0f) << "triangle " << t;
    }
}

TEST_F(DrawCallOptimizerTest, CombinedObjectIsACopyOfThePrefabAtTheOrigin) {
    GameObject* prefab = world().templateScene().CreateObject("CombinedScenery");
    // The prefab and the root both stand away from the origin, so an offset taken from either
    // would show in the position below.
    prefab->transform().SetLocalPosition({7, 7, 7});
    // A setting by which the copy of the prefab's renderer can be recognised.
    prefab->AddComponent<MeshRenderer>()->flatShading = false;
    optimizer->EmptyCombinedPrefab = engine::Template(prefab);
    root->transform().SetLocalPosition({3, 0, 4});
    Piece(root, "Street", plane);
    Optimize();

    GameObject* combined = optimizer->combinedObject();
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->name, "Combined GameObject");
    EXPECT_EQ(combined->parent(), root);
    EXPECT_NEAR(glm::length(combined->transform().position()), 0.0f, 1e-5f);
    EXPECT_FALSE(combined->GetComponent<MeshRenderer>()->flatShading);
    EXPECT_NE(Merged(), nullptr);
}

TEST_F(DrawCallOptimizerTest, SwitchedOffLeavesTheSceneryAlone) {
    // Must be set before Optimize, since the merge runs in the optimiser's first frame.
    DrawCallOptimizer::mergeEnabled = false;
    Handle<GameObject> street = Piece(root, "Street", plane);
    Optimize();
    EXPECT_TRUE(street);
    EXPECT_EQ(optimizer->combinedObject(), nullptr);
}

// --- Bad scenery -------------------------------------------------------------------------------

struct BadCase {
    const char* name;
    void (*spoil)(DrawCallOptimizerTest& t, GameObject* root, DrawCallOptimizer* optimizer);
    const char* message;  // part of the error
};
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

class DrawCallOptimizerBadSceneryTest : public DrawCallOptimizerTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DrawCallOptimizerBadSceneryTest, StopsBeforeDestroyingAnything) {
    // A sound piece beside the bad one: it must survive unmerged, which shows that everything is
    // checked before the first destroy.
    Handle<GameObject> street = Piece(root, "Street", plane);
    GetParam().spoil(*this, root, optimizer);
    LogCapture log;
    Optimize();

    EXPECT_TRUE(log.Contains(GetParam().message, LogLevel::Error)) << GetParam().message;
    EXPECT_TRUE(street);
    // The street must keep its renderer and its whole mesh, not just exist.
    EXPECT_EQ(street->GetComponent<MeshRenderer>()->ResolvedMesh()->vertexCount(), plane.vertexCount());
    EXPECT_EQ(Merged(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawCallOptimizerBadSceneryTest,
    ::testing::Values(BadCase{"MeshWithoutUvs",
                              [](DrawCallOptimizerTest&, GameObject* root, DrawCallOptimizer*) {
                                  // Three positions and no uvs. It goes on the root itself, so the
                                  // message gives the root's path, along with both counts.
                                  Mesh bare;
                                  bare.name = "bare";
                                  bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
                                  bare.indices = {0, 1, 2};
                                  root->AddComponent<MeshRenderer>()->SetMesh(std::make_shared<Mesh>(bare));
                              },
                              "/Scenery: mesh \"bare\" has 0 texture coordinates for 3 vertices"},
                      BadCase{"IndexOutOfRange",
                              [](DrawCallOptimizerTest&, GameObject* root, DrawCallOptimizer*) {
                                  Mesh broken = engine::MeshBuilder::Plane(1, 1, 1);
                                  broken.name = "broken";
                                  // An index far past the end of this small plane, which would
                                  // read outside its vertices if it were merged.
                                  broken.indices.back() = 99;
                                  root->AddComponent<MeshRenderer>()->SetMesh(std::make_shared<Mesh>(broken));
                              },
                              "mesh \"broken\" is malformed"},
                      BadCase{"PrefabWithoutRenderer",
                              [](DrawCallOptimizerTest&, GameObject*, DrawCallOptimizer* optimizer) {
                                  // Here the meshes are good and the optimiser's own field is at
                                  // fault, so the message names the field.
                                  GameObject* p = engine::World::Get().templateScene().CreateObject("Bare");
                                  optimizer->EmptyCombinedPrefab = engine::Template(p);
                              },
                              "field EmptyCombinedPrefab: template \"Bare\" has no MeshRenderer"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The element copier ------------------------------------------------------------------------

TEST(DrawCallOptimizerCopy, CopiesThroughTheActionAndRefusesMissingOrShortLists) {
    const std::vector<int> source = {1, 2, 3};
    std::vector<int> dest(5, 0);
    // Writes three elements from dest[1] on, each through the action; the zeros at both ends show
    // that it keeps to its range.
    DrawCallOptimizer::Copy<int>(&source, &dest, 1, 3, [](const int& v) { return v * 10; });
    EXPECT_EQ(dest, (std::vector<int>{0, 10, 20, 30, 0}));
    // Without an action the values are copied as they are. Only dest[2] and dest[3] change, so the
    // 10 before them and the 30 they replace show where the copy began.
    DrawCallOptimizer::Copy<int>(&source, &dest, 2, 2);
    EXPECT_EQ(dest, (std::vector<int>{0, 10, 1, 2, 0}));

    LogCapture log;
    DrawCallOptimizer::Copy<int>(nullptr, &dest, 0, 3);
    DrawCallOptimizer::Copy<int>(&source, nullptr, 0, 3);
    // Once for a missing source and once for a missing destination, with the same text for both.
    EXPECT_EQ(CountLines(log, "Null reference sent ot Copy<T> function."), 2u);
    // Offset 3 plus 3 elements would need 6 places, and dest has 5.
    DrawCallOptimizer::Copy<int>(&source, &dest, 3, 3);  // would run past dest's end
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    // The short copy is refused as a whole: not even the two elements that would have fitted are
    // written.
    EXPECT_EQ(dest, (std::vector<int>{0, 10, 1, 2, 0}));
}

}  // namespace
