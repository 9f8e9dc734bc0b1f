// The generated cities as the game loads them: every level scene through the real SceneLoader with
// the game's types registered, then read back as placed objects. Footprints are measured from the
// loaded colliders, so a template whose collider grew, or a generator change that pushes a car onto
// the pavement, shows here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/GameTypes.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/Car.hpp"
#include "game/city/DrawCallOptimizer.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/PoliceCar.hpp"
#include "game/city/ThingCollision.hpp"
#include "game/city/Vehicle.hpp"
#include "game/city/VehicleManager.hpp"
#include "game/core/Layers.hpp"
#include "game/dinosaur/SpawnGun.hpp"
#include "game/level/CustomMap.hpp"
#include "game/level/DeadZone.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ProcessMap.hpp"
#include "tests/game/ContentSession.hpp"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

constexpr float PAVEMENT_TOP = 0.2f;  // blocks' pavement above the road, metres
constexpr float START_CLEAR = 10.0f;  // the dinosaur spawns at the origin; nothing solid this close
constexpr float TOUCH = 0.01f;        // footprints may touch, not overlap by more than this

// A ground footprint, axis aligned (the generator turns things by quarter turns only).
struct Foot {
    std::string what;  // object path, for messages
    std::string kind;  // "building", "prop", "car", "person", "gun"
    float x0, z0, x1, z1;
    float y;  // where it stands

    bool Overlaps(const Foot& o) const {
        return x0 + TOUCH < o.x1 && o.x0 + TOUCH < x1 && z0 + TOUCH < o.z1 && o.z0 + TOUCH < z1;
    }
    bool Inside(const Foot& o) const {
        return x0 >= o.x0 - TOUCH && x1 <= o.x1 + TOUCH && z0 >= o.z0 - TOUCH && z1 <= o.z1 + TOUCH;
    }
    float Distance(float x, float z) const {
        const float dx = std::max({x0 - x, 0.0f, x - x1}), dz = std::max({z0 - z, 0.0f, z - z1});
        return std::hypot(dx, dz);
    }
};

std::string PathOf(const GameObject& go) {
    std::string p = "/" + go.name;
    for (const GameObject* g = go.parent(); g != nullptr; g = g->parent()) p = "/" + g->name + p;
    return p;
}

// The world-space ground rectangle of a box collider (its object turned about y only).
Foot BoxFoot(const GameObject& go, const engine::BoxCollider& box, const std::string& kind) {
    const glm::mat4 m = go.transform().LocalToWorld();
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            const glm::vec3 local = box.center + 0.5f * box.size * glm::vec3(sx, 0, sz);
            const glm::vec3 w = glm::vec3(m * glm::vec4(local, 1.0f));
            x0 = std::min(x0, w.x), x1 = std::max(x1, w.x), z0 = std::min(z0, w.z), z1 = std::max(z1, w.z);
        }
    return {PathOf(go), kind, x0, z0, x1, z1, go.transform().position().y};
}

Foot CapsuleFoot(const GameObject& go, const engine::CapsuleCollider& c, const std::string& kind) {
    const glm::vec3 p = go.transform().position();
    return {PathOf(go), kind, p.x - c.radius, p.z - c.radius, p.x + c.radius, p.z + c.radius, p.y};
}

void Walk(const GameObject& go, const std::function<void(const GameObject&)>& fn) {
    fn(go);
    for (const auto& ch : go.children()) Walk(*ch, fn);
}

// What a loaded level holds, read once per scene.
struct City {
    std::unique_ptr<engine::Scene> scene;
    std::vector<Foot> solids;    // buildings, props, vehicles, people, weapon pick-ups
    std::vector<Foot> pavement;  // the blocks' raised pavement colliders
    std::vector<const game::BuildingContruction*> buildings;
    std::map<std::string, int> count;  // by kind
    float block = 0;                   // a block's side, the start square's too
};

class CityContentTest : public gametest::ContentTest<::testing::TestWithParam<int>> {
protected:
    // Loads a scene by build index and gathers its footprints; the loader's messages fail the test.
    City Load(int index) {
        City c;
        std::string error;
        c.scene = loader->LoadScene(index, error);
        EXPECT_NE(c.scene, nullptr) << error;
        if (c.scene == nullptr) return c;
        for (const std::string& e : loader->errors()) ADD_FAILURE() << e;
        for (const auto& root : c.scene->roots()) Walk(*root, [&](const GameObject& go) { Gather(go, c); });
        if (!c.pavement.empty()) c.block = c.pavement.front().x1 - c.pavement.front().x0;
        return c;
    }

    static void Gather(const GameObject& go, City& c) {
        auto solid = [&](Foot f) {
            ++c.count[f.kind];
            c.solids.push_back(std::move(f));
        };
        const auto* box = go.GetComponent<engine::BoxCollider>();
        const bool moving = go.GetComponent<engine::Rigidbody>() != nullptr;
        if (const auto* b = go.GetComponent<game::BuildingContruction>(); b != nullptr && box != nullptr) {
            solid(BoxFoot(go, *box, "building"));
            c.buildings.push_back(b);
        } else if (go.GetComponent<game::ThingCollision>() != nullptr && box != nullptr) {
            solid(BoxFoot(go, *box, "prop"));
        } else if ((go.GetComponent<game::Car>() != nullptr || go.GetComponent<game::VehicleManager>() != nullptr) &&
                   box != nullptr) {
            solid(BoxFoot(go, *box, go.tag == "Car" ? "car" : "vehicle"));
        } else if (const auto* cap = go.GetComponent<engine::CapsuleCollider>();
                   cap != nullptr && go.GetComponent<game::PeopleManager>() != nullptr) {
            solid(CapsuleFoot(go, *cap, "person"));
        } else if (go.tag == "Gun" && box != nullptr) {
            solid(BoxFoot(go, *box, "gun"));
        } else if (box != nullptr && !moving && !box->isTrigger && go.GetComponent<engine::MeshRenderer>() == nullptr) {
            const float top = go.transform().position().y + box->center.get().y + box->size.get().y / 2;
            if (std::abs(top - PAVEMENT_TOP) < 0.01f) c.pavement.push_back(BoxFoot(go, *box, "pavement"));
        }
    }
};

const char* SceneName(int index) {
    static const char* names[] = {"", "Level1", "Level2", "Level3", "Level4", "Level5", "Sandbox"};
    return names[index];
}

TEST_P(CityContentTest, LoadsWithWhatTheGameLooksFor) {
    City c = Load(GetParam());
    ASSERT_NE(c.scene, nullptr);

    const GameObject* pools = c.scene->Find("ArmyPools");
    ASSERT_NE(pools, nullptr);
    std::vector<std::string> names;
    for (const auto& ch : pools->children()) {
        names.push_back(ch->name);
        EXPECT_EQ(ch->transform().position(), glm::vec3(0.0f)) << ch->name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"PoolHelicopter", "PoolTank", "PoolArmyCar", "PoolPoliceCar",
                                               "PoolAmbulance", "PoolArmyRPG", "PoolArmyRife", "PoolArmySniper",
                                               "PoolArmySubmachine", "PoolArmyShotgun"}));

    const GameObject* dead = c.scene->Find("DeadZone");
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->tag, "DeadZone");
    EXPECT_NE(dead->GetComponent<game::DeadZone>(), nullptr);
    const auto* deadBox = dead->GetComponent<engine::BoxCollider>();
    ASSERT_NE(deadBox, nullptr);
    EXPECT_TRUE(deadBox->isTrigger);
    EXPECT_NEAR(dead->transform().position().y, -30.0f, 0.5f);

    const GameObject* nav = c.scene->Find("Navigation");
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(nav->GetComponent<engine::NavMeshSurface>(), nullptr);
    EXPECT_FLOAT_EQ(nav->GetComponent<engine::NavMeshSurface>()->agentRadius, 0.4f);

    const GameObject* guns = c.scene->Find("SpawnGun");
    ASSERT_NE(guns, nullptr);
    ASSERT_NE(guns->GetComponent<game::SpawnGun>(), nullptr);
    const game::SpawnGun& spawner = *guns->GetComponent<game::SpawnGun>();
    EXPECT_EQ(spawner.guns.size(), 5u);
    EXPECT_GT(spawner.x, 0.0f);
    EXPECT_GT(spawner.z, 0.0f);
    EXPECT_LE(spawner.minTimeSpawn, spawner.maxTimeSpawn);

    // The optimiser destroys what it merges: nothing under it may collide or play a part in the game.
    // A big city splits its scenery over several optimised groups.
    std::vector<const GameObject*> sceneries;
    for (const auto& root : c.scene->roots())
        if (root->name.rfind("StaticScenery", 0) == 0) sceneries.push_back(root.get());
    ASSERT_FALSE(sceneries.empty());
    for (const GameObject* scenery : sceneries) {
        ASSERT_NE(scenery->GetComponent<game::DrawCallOptimizer>(), nullptr);
        Walk(*scenery, [&](const GameObject& go) {
            for (const auto& comp : go.components()) {
                const bool allowed = dynamic_cast<const engine::MeshRenderer*>(comp.get()) != nullptr ||
                                     dynamic_cast<const game::DrawCallOptimizer*>(comp.get()) != nullptr;
                EXPECT_TRUE(allowed) << PathOf(go) << " carries a component the optimiser would destroy";
            }
        });
    }

    // The navigation bake needs the pavements and buildings as static colliders, and there are some.
    EXPECT_FALSE(c.pavement.empty());
    EXPECT_GE(c.count["building"], 20);
    if (GetParam() == 6) {
        // The sandbox's people are placed by CustomMap, as many as its set-up asks for.
        EXPECT_EQ(c.count["person"], 0);
        const GameObject* custom = c.scene->Find("CustomMap");
        ASSERT_NE(custom, nullptr);
        ASSERT_NE(custom->GetComponent<game::CustomMap>(), nullptr);
        EXPECT_GE(custom->GetComponent<game::CustomMap>()->posPeople.size(), 20u);
    } else {
        EXPECT_GE(c.count["person"], 30);
        EXPECT_LE(c.count["person"], 150);
    }
    EXPECT_GE(c.count["car"], 8);
    EXPECT_GE(c.count["prop"], 50);
}

// Nobody walks off the world: the ground's collider spans all the lawn that is drawn, walls nobody
// sees close the town in well inside it, and the dead zone lies under all of it. A building's meshes
// sit under its "Model" child, which a hit shakes instead of the collider.
TEST_P(CityContentTest, TheGroundHoldsWhatIsDrawnAndTheEdgeHoldsTheDinosaurIn) {
    City c = Load(GetParam());
    ASSERT_NE(c.scene, nullptr);
    auto half = [](const GameObject* go, int axis) {
        const auto* box = go != nullptr ? go->GetComponent<engine::BoxCollider>() : nullptr;
        return box != nullptr ? box->size[axis] / 2 : 0.0f;
    };
    const GameObject* drawn = c.scene->Find("Ground");
    ASSERT_NE(drawn, nullptr);
    const float lawn = drawn->transform().localScale().x / 2;
    const GameObject* ground = c.scene->Find("GroundCollider");
    EXPECT_GE(half(ground, 0), lawn);
    EXPECT_GE(half(ground, 2), lawn);
    EXPECT_GE(half(c.scene->Find("DeadZone"), 0), lawn);

    // The walls: tall, inside the ground, outside every building.
    float inner = 1e9f;
    for (const char* name : {"EdgeWallN", "EdgeWallS", "EdgeWallE", "EdgeWallW"}) {
        const GameObject* wall = c.scene->Find(name);
        ASSERT_NE(wall, nullptr) << name;
        const auto* box = wall->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << name;
        EXPECT_FALSE(box->isTrigger) << name;
        EXPECT_EQ(wall->GetComponent<engine::MeshRenderer>(), nullptr) << name;
        EXPECT_GE(box->size.get().y, 20.0f) << name;
        const glm::vec3 at = wall->transform().position();
        const float face =
            std::max(std::abs(at.x), std::abs(at.z)) - std::min(box->size.get().x, box->size.get().z) / 2;
        EXPECT_LT(face + std::min(box->size.get().x, box->size.get().z), half(ground, 0)) << name;
        inner = std::min(inner, face);
    }
    ASSERT_FALSE(c.buildings.empty());
    for (const auto* b : c.buildings) {
        const GameObject& block = *b->gameObject();
        const glm::vec3 at = block.transform().position();
        EXPECT_LT(std::max(std::abs(at.x), std::abs(at.z)), inner) << block.parent()->name;
        const GameObject* model = block.FindChild("Model");
        ASSERT_NE(model, nullptr) << block.parent()->name;
        EXPECT_EQ(block.childCount(), 1) << block.parent()->name;
        EXPECT_NE(model->GetComponentInChildren<engine::MeshRenderer>(true), nullptr) << block.parent()->name;
    }
}

TEST_P(CityContentTest, NothingOverlapsAndEverythingStandsWhereItBelongs) {
    City c = Load(GetParam());
    ASSERT_NE(c.scene, nullptr);
    ASSERT_GT(c.block, 0.0f);
    const float square = c.block / 2;
    const Foot start{"start square", "square", -square, -square, square, square, 0};

    for (const Foot& f : c.solids) {
        const bool onFoot = f.kind == "building" || f.kind == "prop" || f.kind == "person" || f.kind == "gun";
        const auto under =
            std::find_if(c.pavement.begin(), c.pavement.end(), [&](const Foot& p) { return f.Inside(p); });
        if (onFoot) {
            // Buildings, props and people stand wholly on a block's pavement or in the start square, at
            // its height: none in a roadway, none floating.
            if (under != c.pavement.end())
                EXPECT_NEAR(f.y, PAVEMENT_TOP, 0.05f) << f.what;
            else if (f.Inside(start))
                EXPECT_NEAR(f.y, 0.0f, 0.15f) << f.what;
            else
                ADD_FAILURE() << f.what << " (" << f.kind << ") is off the pavement, at " << f.x0 << ", " << f.z0;
        } else {
            // Vehicles stand in the roadway: on no pavement and out of the square.
            for (const Foot& p : c.pavement) EXPECT_FALSE(f.Overlaps(p)) << f.what << " is on the pavement";
            EXPECT_FALSE(f.Overlaps(start)) << f.what << " is in the start square";
            EXPECT_NEAR(f.y, 0.0f, 0.05f) << f.what;
        }
    }
    // No two solid things share ground.
    for (size_t i = 0; i < c.solids.size(); ++i)
        for (size_t j = i + 1; j < c.solids.size(); ++j)
            EXPECT_FALSE(c.solids[i].Overlaps(c.solids[j])) << c.solids[i].what << " overlaps " << c.solids[j].what;
}

TEST_P(CityContentTest, TheStartSquareIsClear) {
    City c = Load(GetParam());
    ASSERT_NE(c.scene, nullptr);
    const GameObject* map = c.scene->Find("MapController");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->transform().position(), glm::vec3(0.0f));
    for (const Foot& f : c.solids)
        if (f.kind != "gun") {
            EXPECT_GT(f.Distance(0, 0), START_CLEAR) << f.what << " is too near the start";
        }
}

TEST_P(CityContentTest, BuildingsGetTougherAndWorthMoreWithSize) {
    City c = Load(GetParam());
    ASSERT_NE(c.scene, nullptr);
    struct Row {
        float volume;
        const game::BuildingContruction* b;
    };
    std::vector<Row> rows;
    for (const auto* b : c.buildings) {
        const auto* box = b->gameObject()->GetComponent<engine::BoxCollider>();
        rows.push_back({box->size.get().x * box->size.get().y * box->size.get().z, b});
        EXPECT_EQ(b->gameObject()->tag, "House");
        EXPECT_GE(b->health, 150);
        EXPECT_LE(b->health, 1500);
        EXPECT_GE(b->score, 50);
        EXPECT_LE(b->score, 500);
        EXPECT_GE(b->time, 4.0f);
        EXPECT_LE(b->time, 8.0f);
        EXPECT_NEAR(box->center.get().y, box->size.get().y / 2, 0.01f) << "the collider stands on the ground";
        EXPECT_GE(box->size.get().y, 8.0f);
        EXPECT_LE(box->size.get().y, 61.0f);
        for (float side : {box->size.get().x, box->size.get().z}) {
            EXPECT_GE(side, 8.0f);
            EXPECT_LE(side, 24.0f);
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.volume < b.volume; });
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LE(rows[i - 1].b->health, rows[i].b->health) << "volume " << rows[i].volume;
        EXPECT_LE(rows[i - 1].b->score, rows[i].b->score) << "volume " << rows[i].volume;
    }
    ASSERT_GE(rows.size(), 2u);
    EXPECT_LT(rows.front().b->health, rows.back().b->health);
}

TEST_P(CityContentTest, MissionTargetsCanBeMet) {
    if (GetParam() == 6) GTEST_SKIP() << "the sandbox has no missions";
    City c = Load(GetParam());
    ASSERT_NE(c.scene, nullptr);
    const GameObject* go = c.scene->Find("MapController");
    ASSERT_NE(go, nullptr);
    const auto* map = go->GetComponent<game::MapController>();
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->missions.empty());
    // The first level is won by a fair player in two thirds of its time: twice its targets stand
    // within a short walk (60 m, under seven seconds) of the start. Later levels only need enough.
    const bool forgiving = GetParam() == 1;
    for (const game::Mission& m : map->missions) {
        // The army's kinds come with the waves: no more than the three waves bring together.
        const int waves = m.type == game::TypeMission::Soldier   ? 10 + 16 + 40
                          : m.type == game::TypeMission::ArmyCar ? 3 + 3
                          : m.type == game::TypeMission::Tank    ? 2
                                                                 : 0;
        if (waves > 0) {
            EXPECT_LE(m.target, waves) << static_cast<int>(m.type);
            EXPECT_GE(GetParam(), 3) << "army missions only once all three waves can be met";
            continue;
        }
        const char* kind = m.type == game::TypeMission::Car        ? "car"
                           : m.type == game::TypeMission::People   ? "person"
                           : m.type == game::TypeMission::Building ? "building"
                                                                   : nullptr;
        ASSERT_NE(kind, nullptr) << "a mission kind the city cannot serve yet";
        int all = 0, near = 0;
        for (const Foot& f : c.solids)
            if (f.kind == kind) {
                ++all;
                near += f.Distance(0, 0) < 60.0f ? 1 : 0;
            }
        EXPECT_GE(all, m.target) << kind;
        if (forgiving) {
            EXPECT_GE(near, 2 * m.target) << kind << " near the start";
        }
    }
}

// The street furniture of a city level waits in places that the volume carried with the dinosaur
// switches on: each piece inside its place's volume, the contents off until the volume comes, and the
// volume reaching past the longest weapon's shot, so nothing the dinosaur can touch or hit is off.
TEST_P(CityContentTest, FurnitureWaitsInPlacesTheDinosaursVolumeSwitches) {
    if (GetParam() == 6) GTEST_SKIP() << "the sandbox's places hold decorations (SandboxTest)";
    if (GetParam() < 3) GTEST_SKIP() << "a small town keeps its furniture on: the volume would cover most of it";
    City c = Load(GetParam());
    ASSERT_NE(c.scene, nullptr);
    const GameObject* window = c.scene->Find("PlaceWindow");
    ASSERT_NE(window, nullptr);
    const auto* process = window->GetComponent<game::ProcessMap>();
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(process->followPlayer);
    EXPECT_EQ(window->layer, game::PLACE_LAYER);
    const auto* reach = window->GetComponent<engine::BoxCollider>();
    ASSERT_NE(reach, nullptr);
    EXPECT_TRUE(reach->isTrigger);
    EXPECT_GE(std::min(reach->size.get().x, reach->size.get().z) / 2, 70.0f) << "a weapon's shot reaches 70 m";
    EXPECT_NE(window->GetComponent<engine::Rigidbody>(), nullptr) << "a moving trigger needs a body";
    // It may lag the dinosaur by its step, still leaving the weapon's reach inside.
    EXPECT_GE(std::min(reach->size.get().x, reach->size.get().z) / 2 - process->followStep, 70.0f);

    int props = 0;
    for (const auto& root : c.scene->roots())
        Walk(*root, [&](const GameObject& go) {
            if (go.GetComponent<game::ThingCollision>() == nullptr) return;
            ++props;
            const GameObject* contents = go.parent();
            const GameObject* place = contents != nullptr ? contents->parent() : nullptr;
            ASSERT_NE(place, nullptr) << PathOf(go);
            EXPECT_EQ(place->tag, "Place") << PathOf(go);
            EXPECT_EQ(place->layer, game::PLACE_LAYER) << PathOf(go);
            EXPECT_EQ(place->GetChild(0), contents) << PathOf(go);
            EXPECT_FALSE(contents->activeSelf()) << PathOf(go);
            const auto* box = place->GetComponent<engine::BoxCollider>();
            ASSERT_NE(box, nullptr) << PathOf(*place);
            EXPECT_TRUE(box->isTrigger);
            const Foot area = BoxFoot(*place, *box, "place");
            const glm::vec3 at = go.transform().position();
            EXPECT_TRUE(at.x >= area.x0 && at.x <= area.x1 && at.z >= area.z0 && at.z <= area.z1)
                << PathOf(go) << " lies outside its place";
        });
    EXPECT_GT(props, 0);
}

INSTANTIATE_TEST_SUITE_P(Cities, CityContentTest, ::testing::Values(1, 2, 3, 4, 5, 6),
                         [](const auto& info) { return std::string(SceneName(info.param)); });

// Every template the city tool writes loads cleanly; the vehicles keep their burning wreck as the
// first child, off, since the game's Dead routine shows child 0.
class CityTemplateTest : public gametest::ContentTest<::testing::TestWithParam<const char*>> {};

TEST_P(CityTemplateTest, LoadsWithoutErrors) {
    const std::string name = GetParam();
    std::string error;
    GameObject* t = loader->GetTemplate(name, error);
    ASSERT_NE(t, nullptr) << error;
    for (const std::string& e : loader->errors()) ADD_FAILURE() << e;
    const bool vehicle = t->GetComponent<game::Car>() != nullptr || t->GetComponent<game::PoliceCar>() != nullptr;
    if (vehicle) {
        EXPECT_EQ(t->tag, "Car");
        ASSERT_GT(t->childCount(), 0);
        EXPECT_EQ(t->GetChild(0)->name, "Wreck");
        EXPECT_FALSE(t->GetChild(0)->activeSelf());
        // Every mesh of the whole car sits under the model child that hits shake.
        const GameObject* model = t->FindChild("Model");
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(t->childCount(), 2);
        EXPECT_NE(model->GetComponentInChildren<engine::MeshRenderer>(true), nullptr);
        const auto* body = t->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
    }
    if (name == "police_car") {
        EXPECT_NE(t->GetComponent<engine::NavMeshAgent>(), nullptr);
    }
    if (name == "rubble") {
        // Built ~143 times too big for the game's 0.006..0.008 scale: 12-16 m across at 0.007.
        EXPECT_TRUE(t->GetComponentsInChildren<engine::BoxCollider>(true).empty()) << "rubble has no colliders";
        float reach = 0;
        Walk(*t, [&](const GameObject& go) {
            const glm::vec3 p = go.transform().localPosition(), s = go.transform().localScale();
            reach = std::max({reach, std::abs(p.x) + s.x / 2, std::abs(p.z) + s.z / 2});
        });
        EXPECT_GT(2 * reach * 0.007f, 12.0f);
        EXPECT_LT(2 * reach * 0.007f, 17.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(City, CityTemplateTest,
                         ::testing::Values("rubble", "car_0", "car_1", "car_2", "car_3", "police_car", "truck", "bus",
                                           "bench", "bin", "hydrant", "lamp", "sign", "gas_tank", "tree_0", "tree_1",
                                           "tree_2", "weapon_gun", "weapon_fireball", "weapon_rocket", "weapon_flame",
                                           "weapon_laser", "projectile_gun", "projectile_fireball", "projectile_rocket",
                                           "burn_mark", "DataManager", "ambulance", "army_car", "tank", "helicopter",
                                           "soldier_rpg", "soldier_rifle", "soldier_sniper", "soldier_submachine",
                                           "soldier_shotgun"),
                         [](const auto& info) { return std::string(info.param); });

// The pedestrians' clips move joints their rig has, and the controller knows its parameters.
TEST(CityPeopleTest, ClipsAndControllerFitTheRig) {
    const fs::path root = STOMPOLIS_SOURCE_CONTENT_DIR;
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    engine::ClipSet clips;
    std::vector<std::string> errors;
    ASSERT_TRUE(engine::ParseClipSet(read(root / "anim/person.json"), "anim/person.json", clips, errors))
        << (errors.empty() ? "" : errors.front());
    for (const char* name : {"idle", "run", "die"}) ASSERT_NE(clips.Find(name), nullptr) << name;
    EXPECT_TRUE(clips.Find("idle")->loop);
    EXPECT_TRUE(clips.Find("run")->loop);
    EXPECT_FALSE(clips.Find("die")->loop);
    EXPECT_NEAR(clips.Find("run")->rootMotion.z, 4.5f, 1e-4f);

    engine::AnimatorController controller;
    ASSERT_TRUE(engine::ParseAnimatorController(read(root / "anim/controllers/person.json"),
                                                "anim/controllers/person.json", controller, errors))
        << (errors.empty() ? "" : errors.front());
    for (const char* state : {"idle", "run", "die"}) EXPECT_GE(controller.FindState(state), 0) << state;

    game::SessionSetup setup = gametest::ContentSetup(1);
    setup.contentDir = root;
    const auto session = gametest::OpenContent(std::move(setup));
    ASSERT_NE(session, nullptr);
    engine::SceneLoader& loader = session->loader();
    for (int i = 0; i < 6; ++i) {
        const std::string name = "person_" + std::to_string(i);
        std::string error;
        GameObject* person = loader.GetTemplate(name, error);
        ASSERT_NE(person, nullptr) << error;
        EXPECT_TRUE(loader.errors().empty()) << loader.errors().front();
        EXPECT_EQ(person->tag, "People");
        for (const auto& clip : clips.clips)
            for (const auto& track : clip.tracks)
                EXPECT_NE(person->FindChild(track.joint), nullptr) << name << " lacks " << track.joint;
    }
}

// The city generator writes the same bytes for the same seed (the committed content is its default
// run), and another seed makes another city.
TEST(CityGeneratorTest, TheSameSeedWritesTheSameCity) {
    const fs::path content = STOMPOLIS_SOURCE_CONTENT_DIR;
    const fs::path tool = content.parent_path() / "tools/content/make_scenes.py";
    // The interpreter CMake found, so this test and the content check run the same Python.
    const std::string python = STOMPOLIS_PYTHON;
    if (python.empty()) GTEST_SKIP() << "no Python 3 interpreter was found when configuring";
    const fs::path tmp = fs::temp_directory_path() / ("stompolis_city_" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto run = [&](const fs::path& out, int seed) {
        const fs::path log = tmp / ("seed" + std::to_string(seed) + ".log");
        const std::string cmd = "'" + python + "' '" + tool.string() + "' --seed " + std::to_string(seed) +
                                " --content '" + out.string() + "' > '" + log.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(status, 0) << cmd << " failed; it printed:\n" << bytes(log);
        return status == 0;
    };
    // Where two files part, with a little of each around that point.
    auto same = [](const std::string& made, const std::string& committed) -> testing::AssertionResult {
        if (made == committed) return testing::AssertionSuccess();
        const auto at = static_cast<size_t>(
            std::mismatch(made.begin(),
                          made.begin() + static_cast<std::ptrdiff_t>(std::min(made.size(), committed.size())),
                          committed.begin())
                .first -
            made.begin());
        const size_t from = at > 60 ? at - 60 : 0;
        return testing::AssertionFailure()
               << made.size() << " bytes written against " << committed.size() << " committed, first different at byte "
               << at << ":\n  written:   " << made.substr(from, 120)
               << "\n  committed: " << committed.substr(from, 120);
    };
    ASSERT_TRUE(run(tmp / "a", 1));
    ASSERT_TRUE(run(tmp / "b", 2));
    for (const char* scene : {"Level1", "Level2", "Level3", "Level4", "Level5", "Sandbox"}) {
        const fs::path rel = fs::path("scenes") / (std::string(scene) + ".json");
        EXPECT_TRUE(same(bytes(tmp / "a" / rel), bytes(content / rel))) << rel << " is not what the generator writes";
        EXPECT_NE(bytes(tmp / "b" / rel), bytes(content / rel)) << rel << " ignores the seed";
    }
    for (const auto& e : fs::recursive_directory_iterator(tmp / "a" / "textures")) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), tmp / "a");
        EXPECT_TRUE(same(bytes(e.path()), bytes(content / rel))) << rel;
    }
    fs::remove_all(tmp);
}

}  // namespace
