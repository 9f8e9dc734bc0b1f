// The sandbox's people and the map regions: CustomMap fills the pool from the set-up's "People",
// DisableMap sorts what overlaps it into its region once, ProcessMap shows and hides places; then the
// generated sandbox and runner scenes as the game loads them.

#include <algorithm>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/core/Boot.hpp"
#include "game/core/Layers.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/CustomMap.hpp"
#include "game/level/DisableMap.hpp"
#include "game/level/ProcessMap.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "tests/game/ContentSession.hpp"
#include "tests/game/GameFixture.hpp"

namespace {

using engine::GameObject;

class SandboxTest : public gametest::GameFixture {
protected:
    game::SessionSetup Setup() const override {
        game::SessionSetup s = GameFixture::Setup();
        s.physics = true;
        return s;
    }
    void SetUp() override {
        GameFixture::SetUp();
        world().SetActiveScene(std::make_unique<engine::Scene>("Sandbox", 6));
    }

    // A solid kinematic box (a map object), tagged.
    GameObject* Box(const std::string& name, const std::string& tag, GameObject* parent, glm::vec3 at) {
        GameObject* go = AddObject(parent, name);
        go->tag = tag;
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        go->AddComponent<engine::BoxCollider>()->size = glm::vec3(2.0f);
        return go;
    }
    // A kinematic trigger volume carrying the behaviour T.
    template <class T>
    T* Volume(const std::string& name, glm::vec3 at, glm::vec3 size) {
        GameObject* go = world().activeScene().CreateObject(name);
        go->SetActive(false);
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return go->AddComponent<T>();
    }
};

TEST_F(SandboxTest, PeopleAreTheSetUpsNumberAroundThePlacesReusingThePoolFirst) {
    game::DataManager* data = MakeDataManager();
    GameObject* person = world().templateScene().CreateObject("person");
    GameObject* holder = world().activeScene().CreateObject("People");
    std::vector<GameObject*> old;
    for (int i = 0; i < 10; ++i) old.push_back(AddObject(holder, "Old" + std::to_string(i), false));
    GameObject* go = world().activeScene().CreateObject("CustomMap");
    go->SetActive(false);
    auto* custom = go->AddComponent<game::CustomMap>();
    custom->peoplePrefabs = {engine::Template(person)};
    custom->peopleParent = holder;
    const std::vector<glm::vec3> places = {{100, 0, 100}, {-50, 3, 20}};
    for (const glm::vec3& p : places) {
        GameObject* spot = world().activeScene().CreateObject("Spot");
        spot->transform().SetPosition(p);
        custom->posPeople.emplace_back(spot);
    }

    struct Case {
        std::optional<int> people;
        int children;
    };
    // Absent set-up, none asked for, then 30 over a pool holding 10 free ones; then a crowd big enough
    // to reach the edges of the spread.
    for (const Case& c : {Case{std::nullopt, 10}, Case{0, 10}, Case{30, 30}, Case{300, 300}}) {
        data->listVariableCustomMap.reset();
        for (int i = 0; i < holder->childCount(); ++i) holder->GetChild(i)->SetActive(false);
        if (c.people) data->listVariableCustomMap = std::map<std::string, int>{{"Time", 60}, {"People", *c.people}};
        engine::LogCapture log;
        custom->SpawnObjectMap();
        EXPECT_EQ(custom->placed, c.people.value_or(0));
        EXPECT_EQ(holder->childCount(), c.children);
        if (c.children == 30) {
            for (GameObject* o : old) EXPECT_TRUE(o->activeSelf());  // the free ones went first
        }
        if (!c.people) {
            EXPECT_TRUE(log.Contains("without its set-up", engine::LogLevel::Error));
        }
    }
    for (int i = 0; i < holder->childCount(); ++i) {
        const glm::vec3 p = holder->GetChild(i)->transform().position();
        const bool nearOne = std::any_of(places.begin(), places.end(), [&](const glm::vec3& b) {
            return p.x >= b.x - 10 && p.x <= b.x + 9 && p.z >= b.z - 10 && p.z <= b.z + 9 && p.y == b.y;
        });
        EXPECT_TRUE(nearOne) << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST_F(SandboxTest, TheSorterMovesMapObjectsIntoItsRegionOnceThenGoes) {
    GameObject* map = world().activeScene().CreateObject("Map");
    GameObject* buildings = world().activeScene().CreateObject("Buildings");
    GameObject* region = world().activeScene().CreateObject("region");
    GameObject* car = Box("Car", "Car", map, {2, 1, 0});
    GameObject* unit = AddObject(buildings, "Building1");
    Box("Block", "House", unit, {-3, 1, 0});
    GameObject* sorted = AddObject(region, "Group");
    Box("Bench", "CanDestroy", sorted, {0, 1, 3});
    GameObject* sign = Box("Sign", "Untagged", map, {0, 1, -3});
    GameObject* far = Box("FarCar", "Car", map, {80, 1, 0});

    auto* sorter = Volume<game::DisableMap>("Sorter", {0, 1, 0}, {20, 4, 20});
    GameObject* target = world().activeScene().CreateObject("region");
    sorter->parent = target;
    GameObject* sorterObject = sorter->gameObject();  // the component removes itself; its object stays
    sorterObject->SetActive(true);
    RunSeconds(0.2f);

    EXPECT_EQ(car->parent(), target);                            // a direct child of Map moves itself
    EXPECT_EQ(unit->parent(), target);                           // a building part brings its whole group
    EXPECT_EQ(sorted->parent(), region);                         // already in a region: stays
    EXPECT_EQ(sign->parent(), map);                              // not a sorted kind
    EXPECT_EQ(far->parent(), map);                               // outside the volume
    EXPECT_EQ(car->transform().position(), glm::vec3(2, 1, 0));  // moved in the hierarchy only
    // The sorter and its volume are gone: something arriving later stays where it is.
    EXPECT_EQ(sorterObject->GetComponent<game::DisableMap>(), nullptr);
    EXPECT_EQ(sorterObject->GetComponent<engine::BoxCollider>(), nullptr);
    far->transform().SetPosition({0, 1, 0});
    RunSeconds(0.2f);
    EXPECT_EQ(far->parent(), map);
}

TEST_F(SandboxTest, APlacesContentsShowWhileItIsInsideTheVolumeEachTime) {
    auto* window = Volume<game::ProcessMap>("Window", {0, 0, 0}, {20, 10, 20});
    window->gameObject()->SetActive(true);
    GameObject* place = world().activeScene().CreateObject("Place0");
    place->tag = "Place";
    place->transform().SetPosition({100, 0, 0});
    auto* box = place->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = glm::vec3(8.0f);
    GameObject* contents = AddObject(place, "Contents", false);
    GameObject* other = world().activeScene().CreateObject("NotAPlace");
    other->AddComponent<engine::BoxCollider>()->isTrigger = true;
    GameObject* otherChild = AddObject(other, "Child", false);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        window->transform().SetPosition({100, 0, 0});
        Frames(3);
        EXPECT_TRUE(contents->activeSelf());
        window->transform().SetPosition({0, 0, 0});
        Frames(3);
        EXPECT_FALSE(contents->activeSelf());
    }
    EXPECT_FALSE(otherChild->activeSelf());  // other tags are left alone
}

// On the place layer the volume sees places on that layer only: a place left on the default layer is
// no longer switched, and the furniture it covers costs the volume nothing.
TEST_F(SandboxTest, OnThePlaceLayerTheVolumeMeetsOnlyWhatIsOnThatLayer) {
    auto* window = Volume<game::ProcessMap>("Window", {100, 0, 0}, {20, 10, 20});
    window->gameObject()->layer = game::PLACE_LAYER;
    auto place = [this](const std::string& name, int layer) {
        GameObject* go = world().activeScene().CreateObject(name);
        go->tag = "Place";
        go->layer = layer;
        go->transform().SetPosition({100, 0, 0});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = glm::vec3(8.0f);
        return AddObject(go, "Contents", false);
    };
    GameObject* onLayer = place("Place0", game::PLACE_LAYER);
    GameObject* offLayer = place("Place1", 0);
    window->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_TRUE(onLayer->activeSelf());
    EXPECT_FALSE(offLayer->activeSelf());
    window->transform().SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_FALSE(onLayer->activeSelf());
    engine::Physics::ResetLayerCollisions();  // the matrix outlives the world
}

// A following volume catches up with the dinosaur once it has walked `followStep` metres, not before.
TEST_F(SandboxTest, AFollowingVolumeCatchesUpInSteps) {
    GameObject* dino = world().activeScene().CreateObject("Dino");
    dino->AddComponent<game::PlayerController>();
    auto* window = Volume<game::ProcessMap>("Window", {0, 5, 0}, {20, 10, 20});
    window->followPlayer = true;
    window->followStep = 10.0f;
    window->gameObject()->SetActive(true);
    Frames(1);
    ASSERT_EQ(game::PlayerController::Get(), dino->GetComponent<game::PlayerController>());
    struct Step {
        glm::vec3 dino;
        glm::vec3 window;
    };
    for (const Step& s : {Step{{6, 0, 6}, {0, 5, 0}}, Step{{8, 3, 6.5f}, {8, 5, 6.5f}},
                          Step{{-1, 0, 6.5f}, {8, 5, 6.5f}}, Step{{-2.1f, 0, 6.5f}, {-2.1f, 5, 6.5f}}}) {
        dino->transform().SetPosition(s.dino);
        Frames(1);
        const glm::vec3 at = window->transform().position();
        EXPECT_NEAR(glm::distance(at, s.window), 0.0f, 1e-4f) << s.dino.x << "," << s.dino.z;
    }
}

// The generated sandbox and mini game as the game loads them, on the real physics world.
class GeneratedScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = gametest::OpenPlayable(3);
        ASSERT_NE(session, nullptr);
    }
    void TearDown() override { session.reset(); }
    engine::Scene& Open(int scene) {
        std::string error;
        EXPECT_TRUE(session->OpenScene(scene, error)) << error;
        session->Frames(5);
        return engine::World::Get().activeScene();
    }
    std::unique_ptr<game::GameSession> session;
};

TEST_F(GeneratedScenesTest, TheSandboxSortsItsMapIntoRegionsShowsNearPlacesAndPlacesItsPeople) {
    engine::Scene& scene = Open(6);
    int regions = 0, sorted = 0, shown = 0, hidden = 0, people = 0;
    const GameObject* map = nullptr;
    for (const auto& root : scene.roots()) {
        if (root->name == "region") {
            ++regions;
            sorted += root->childCount();
        }
        if (root->name == "Map") map = root.get();
        if (root->name == "Places")
            for (const auto& place : root->children()) (place->GetChild(0)->activeSelf() ? shown : hidden) += 1;
        for (const auto& c : root->children())
            if (c->GetComponent<game::PeopleManager>() != nullptr) ++people;
    }
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(regions, 5);  // four quarters, and the people's own
    // What stays under the root is of kinds the sorters leave alone (gas tanks, trucks and buses).
    for (const auto& c : map->children()) EXPECT_FALSE(game::DisableMap::Sorted(c->tag)) << c->name;
    EXPECT_GT(sorted, 200);    // the city's buildings, props and cars went to their quarters
    EXPECT_GT(shown, 0);       // the blocks round the dinosaur show their decorations
    EXPECT_GT(hidden, shown);  // the far ones do not
    EXPECT_EQ(people, 30);     // the set-up a direct start gets, none of them sorted away from their holder
}

TEST_F(GeneratedScenesTest, TheRunnersTrackIsLaidOutOnItsArmsAlongTheTrack) {
    engine::Scene& scene = Open(7);
    auto* game = game::MnG_GameController::Get();
    ASSERT_NE(game, nullptr);
    ASSERT_GE(game->blocks.size(), 4u);
    for (int recycle = 0; recycle < 12; ++recycle) game->BuildMap();
    // Every active tank, barrier, person and car stands on the track: within its block's 60 m and on a
    // lane, whichever quarter turn its block took.
    int things = 0;
    for (const auto& h : game->blocks) {
        const float bx = h->transform().position().x;
        auto check = [&](const game::Mng_BlockController::Objects& pool) {
            for (const auto& t : pool) {
                if (!t->activeInHierarchy()) continue;
                ++things;
                const glm::vec3 p = t->transform().position();
                EXPECT_LE(std::abs(p.x - bx), 30.0f) << t->name;
                EXPECT_NEAR(std::min({std::abs(p.z - 4.0f), std::abs(p.z), std::abs(p.z + 4.0f)}), 0.0f, 1e-3f)
                    << t->name << " at z " << p.z;
            }
        };
        check(h->barrier);
        check(h->people);
        check(h->car);
    }
    EXPECT_GE(things, 6 * static_cast<int>(game->blocks.size()) - 12);
    (void)scene;
}

}  // namespace
