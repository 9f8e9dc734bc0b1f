// The navigation components in scene files: both types are registered, their fields bind, a field of
// the wrong kind is reported with file, object and field, and a loaded level bakes as it goes live and
// its agents walk.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Scene.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "tests/engine/nav/NavTestSupport.hpp"
#include "tests/support/TempDir.hpp"

namespace navtest {
namespace {

// Fixture for components that come from scene JSON: Build turns the text of an object array into a
// scene, and the loader collects the field errors that AllErrors joins for failure messages. The
// engine's types are registered in SetUp, before a test builds its scene, because the JSON names
// components by type string.
class NavTypesTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        engine::RegisterEngineComponents();
    }
    // Wraps the array in a level document and hands ownership of the built scene to the caller.
    // The path passed on is the label that error messages begin with; nothing is written to disk
    // here. A null scene is recorded as a failure but still returned, so callers need their own
    // ASSERT_NE before they use it.
    std::unique_ptr<engine::Scene> Build(const std::string& objects) {
        std::string error;
        auto scene = loader.BuildScene(engine::Json::parse(R"({"scene": "Level", "objects": )" + objects + "}"),
                                       "scenes/Level.json", -1, error);
        EXPECT_NE(scene, nullptr) << error;
        return scene;
    }
    std::string AllErrors() const {
        std::string all;
        for (const auto& e : loader.errors()) all += e + "\n";
        return all;
    }

    // Must stay above loader: members are initialised in declaration order, and the loader is
    // built from this directory's path.
    testsupport::TempDir dir;
    engine::SceneLoader loader{dir.path()};
};

TEST_F(NavTypesTest, ALoadedLevelBakesWhenItGoesLiveAndItsAgentsWalk) {
    EXPECT_NE(engine::TypeRegistry::Get().Find("NavMeshSurface"), nullptr);
    EXPECT_NE(engine::TypeRegistry::Get().Find("NavMeshAgent"), nullptr);
    auto scene = Build(R"([
      {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8,
        "maxSlope": 40, "maxClimb": 0.3, "cellSize": 0.25, "cellHeight": 0.15, "tileSize": 64,
        "minIslandArea": 500, "bakeOnLoad": true}]},
      {"name": "Police", "transform": {"position": [-20, 0, -20]}, "components": [{"type": "NavMeshAgent",
        "speed": 8, "acceleration": 12, "angularSpeed": 240, "stoppingDistance": 2, "radius": 1.2, "height": 1.5,
        "baseOffset": 0.75, "autoBraking": false, "updateRotation": false, "isStopped": true}]},
      {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
        "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]}])");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();
    const auto* surface = scene->Find("Navigation")->GetComponent<engine::NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    EXPECT_FLOAT_EQ(surface->agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(surface->agentHeight, 1.8f);
    EXPECT_FLOAT_EQ(surface->maxSlope, 40.0f);
    EXPECT_FLOAT_EQ(surface->maxClimb, 0.3f);
    EXPECT_FLOAT_EQ(surface->cellSize, 0.25f);
    EXPECT_FLOAT_EQ(surface->cellHeight, 0.15f);
    EXPECT_EQ(surface->tileSize, 64);
    EXPECT_FLOAT_EQ(surface->minIslandArea, 500.0f);
    EXPECT_TRUE(surface->bakeOnLoad);
    // This raw pointer stays in use after the scene is moved into the world below; the move
    // changes the owner, not the address of the component.
    auto* agent = scene->Find("Police")->GetComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->speed, 8.0f);
    EXPECT_FLOAT_EQ(agent->acceleration, 12.0f);
    EXPECT_FLOAT_EQ(agent->angularSpeed, 240.0f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 2.0f);
    EXPECT_FLOAT_EQ(agent->radius, 1.2f);
    EXPECT_FLOAT_EQ(agent->height, 1.5f);
    EXPECT_FLOAT_EQ(agent->baseOffset, 0.75f);
    EXPECT_FALSE(agent->autoBraking);
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_TRUE(agent->isStopped);

    // The surface comes first in the file; the ground after it still counts.
    engine::LogCapture quiet;
    // The bake has to be done within the single frame that follows. The agent was loaded with
    // isStopped true, so it is released only once a current mesh is known to exist.
    world().SetActiveScene(std::move(scene));
    Frames(1);
    ASSERT_NE(engine::NavMesh::Current(), nullptr);
    agent->isStopped = false;
    // The ground collider is 80 wide and centred on the origin, so it spans -40 to 40 and both
    // ends of this 40 unit walk lie on it.
    ASSERT_TRUE(agent->SetDestination({20.0f, 0.0f, -20.0f}));
    WalkUntilArrived(*agent, 20.0f);
    const glm::vec3 p = agent->transform().position();
    // The loaded stoppingDistance of 2 ends the walk short of the goal, near x = 18, so the check
    // is on the remaining distance and not on the goal itself.
    EXPECT_NEAR(Flat(p, {20.0f, 0.0f, -20.0f}), 2.0f, 0.5f);
    // The ground box is 1 high and centred at y = -0.5, which puts its top at 0; the baseOffset of
    // 0.75 is therefore the whole expected height.
    EXPECT_NEAR(p.y, 0.75f, 0.2f) << "baseOffset lifts the object off the surface";
    EXPECT_EQ(agent->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "updateRotation is off";
}

TEST_F(NavTypesTest, AFieldOfTheWrongKindNamesFileObjectAndField) {
    engine::LogCapture caught;
    // The faulty components sit on a child, so the message has to give the full path /City/Walker.
    // Each holds one bad field, and a bad field must not stop the load: the scene is still built
    // and both errors are collected.
    auto scene = Build(R"([{"name": "City", "children": [{"name": "Walker", "components": [
        {"type": "NavMeshAgent", "speed": "fast"}, {"type": "NavMeshSurface", "bakeOnLoad": "yes"}]}]}])");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(loader.errors().size(), 2u) << AllErrors();
    for (const char* field : {"speed", "bakeOnLoad"}) {
        bool found = false;
        // Searching backwards from position 0 can match only at the start, so rfind acts as a
        // prefix test. File, object path and field must all be in the same message; finding them
        // spread over two errors does not count.
        for (const auto& e : loader.errors())
            found = found || (e.rfind("scenes/Level.json: ", 0) == 0 && e.find("/City/Walker") != std::string::npos &&
                              e.find(field) != std::string::npos);
        EXPECT_TRUE(found) << field << "\n" << AllErrors();
    }
}

TEST_F(NavTypesTest, ACopyTakesTheSettingsAndBakesItsOwnMesh) {
    City();
    GameObject* original = Create("Navigation");
    auto* surface = original->AddComponent<engine::NavMeshSurface>();
    surface->cellSize = 0.4f;
    engine::NavMeshAgent* agent = Agent("Person", {-40.0f, 0.0f, -40.0f});
    agent->speed = 5.0f;
    {
        engine::LogCapture quiet;
        // The surface bakes during this frame, and the path request below needs that mesh.
        Frames(1);
    }
    ASSERT_TRUE(agent->SetDestination({-40.0f, 0.0f, 0.0f}));
    // Copied after the destination was set, so the twin must carry the goal over as well as the
    // speed. It gets no SetDestination call of its own, and at speed 5 the 40 units take it a
    // little over 8 seconds.
    GameObject* copy = world().Instantiate(*agent->gameObject());
    auto* twin = copy->GetComponent<engine::NavMeshAgent>();
    ASSERT_NE(twin, nullptr);
    EXPECT_FLOAT_EQ(twin->speed, 5.0f);
    EXPECT_EQ(twin->destination(), agent->destination());
    agent->ResetPath();  // the original stays, so the two do not jostle for one spot
    WalkUntilArrived(*twin, 20.0f);
    EXPECT_LT(Flat(twin->transform().position(), {-40.0f, 0.0f, 0.0f}), 0.3f) << "the copy walks on its own";

    GameObject* second = world().Instantiate(*original);
    auto* other = second->GetComponent<engine::NavMeshSurface>();
    EXPECT_FLOAT_EQ(other->cellSize, 0.4f);
    EXPECT_FALSE(other->baked()) << "a copy has no mesh until its Start";
    engine::LogCapture quiet;
    Frames(1);
    EXPECT_TRUE(other->baked());
    // Compares addresses: the current mesh has to be the object owned by the copy, which also
    // shows that it does not share the mesh of the original surface.
    EXPECT_EQ(engine::NavMesh::Current(), &other->navMesh()) << "the latest bake is the current mesh";
}

}  // namespace
}  // namespace navtest
