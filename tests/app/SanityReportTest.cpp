// The run's sanity watch: pedestrians off the ground (measured against the highest terrain surface
// under them, not against walls standing higher) and bodies out of the map, each counted once.

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "app/report/SanityReport.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/city/PeopleManager.hpp"

namespace {

using engine::GameObject;

GameObject* Box(GameObject* parent, const std::string& name, glm::vec3 at, glm::vec3 size) {
    GameObject* go = engine::World::Get().activeScene().CreateObject(name);
    go->SetParent(parent, false);
    go->transform().SetLocalPosition(at);
    go->AddComponent<engine::BoxCollider>()->size = size;
    return go;
}

struct Person {
    glm::vec3 at;
    bool off;  // expected to be counted
};

TEST(SanityReport, CountsPeopleOffTheHighestGroundUnderThemAndBodiesOutOfTheMap) {
    engine::World::Reset();
    engine::Scene& scene = engine::World::Get().activeScene();
    GameObject* terrain = scene.CreateObject("Colliders");
    Box(terrain, "GroundCollider", {0, -10, 0}, {200, 20, 200});      // top at 0, the map 100 m each way
    Box(terrain, "PavementCollider", {30, 0.1f, 0}, {20, 0.2f, 20});  // top at 0.2 over x 20..40
    Box(terrain, "EdgeWall", {96, 20, 0}, {2, 40, 200});              // stands higher: not ground
    const Person people[] = {
        {{0, 0, 0}, false},
        {{0, 0.9f, 5}, false},
        {{5, 1.2f, 0}, true},
        {{-5, -0.25f, 0}, false},
        {{-5, -0.4f, 5}, true},
        {{30, 0.2f, 0}, false},
        // Over the pavement: measured from its top, not from the ground below it.
        {{30, 1.1f, 0}, false},
        {{38, 1.1f, 8}, false},  // and near its far corner
        {{25, -0.2f, -3}, true},
        {{30, -0.15f, 3}, true},
        {{96, 0, 0}, false},  // at the wall's foot
    };
    int expectedOff = 0;
    for (const Person& p : people) {
        GameObject* go = scene.CreateObject("Walker");
        go->transform().SetLocalPosition(p.at);
        go->AddComponent<game::PeopleManager>();
        expectedOff += p.off ? 1 : 0;
    }
    GameObject* hidden = scene.CreateObject("Pooled");
    hidden->transform().SetLocalPosition({0, 5, 0});
    hidden->AddComponent<game::PeopleManager>();
    hidden->SetActive(false);
    for (glm::vec3 at : {glm::vec3(0, 0, 0), glm::vec3(150, 0, 0), glm::vec3(0, -3, 0)}) {
        GameObject* go = scene.CreateObject("Crate");
        go->transform().SetLocalPosition(at);
        go->AddComponent<engine::Rigidbody>();
    }

    for (int frame = 0; frame < 3; ++frame) sanity::Sample();
    nlohmann::ordered_json report;
    sanity::AddToReport(report);
    ASSERT_TRUE(report.contains("sanity"));
    EXPECT_EQ(report["sanity"]["peopleOffGround"], expectedOff);
    EXPECT_EQ(report["sanity"]["outOfMap"], 2);
    engine::World::Reset();
}

}  // namespace
