// The army's generated content: every army type has a template on DataManager that loads clean and
// carries the behaviour the factory and the waves expect; the soldiers' clips fit their rig; every level
// binds the factory to its ten pool holders.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/GameTypes.hpp"
#include "game/army/ArmyManager.hpp"
#include "game/army/ArmyVehicle.hpp"
#include "game/army/BulletController.hpp"
#include "game/army/HelicopterManager.hpp"
#include "game/army/TankVehicle.hpp"
#include "game/city/PoliceCar.hpp"
#include "game/core/DataManager.hpp"
#include "game/level/ArmyFactory.hpp"
#include "tests/game/ContentSession.hpp"

namespace {

using engine::GameObject;
using game::ArmyType;

class ArmyContentTest : public gametest::ContentTest<> {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests use session,
        // loader and data without null checks of their own.
        ASSERT_NE(session, nullptr);
        std::string error;
        GameObject* dm = loader->GetTemplate("DataManager", error);
        ASSERT_NE(dm, nullptr) << error;
        data = dm->GetComponent<game::DataManager>();
        ASSERT_NE(data, nullptr);
    }
    // The enum value is the index, so the list has to keep the order of ArmyType. A new type needs
    // its entry at the same position, or the lookup returns another type's template or reads past
    // the end.
    const GameObject* TemplateOf(ArmyType t) const {
        const engine::Template* all[] = {&data->helicopter,     &data->tank,       &data->armyCar,  &data->policeCar,
                                         &data->ambulance,      &data->armyRPG,    &data->armyRife, &data->armySniper,
                                         &data->armySubmachine, &data->armyShotgun};
        return all[static_cast<int>(t)]->get();
    }

    game::DataManager* data = nullptr;
};

TEST_F(ArmyContentTest, EveryArmyTypeHasAnInactiveTemplateWithItsBehaviour) {
    // A type goes through one of three sets of checks: soldier, helicopter, or ground vehicle for
    // what is left. The first two end with continue, so the vehicle checks at the bottom don't see
    // them.
    for (int i = 0; i < game::ARMY_TYPE_COUNT; ++i) {
        const auto type = static_cast<ArmyType>(i);
        const std::string name(engine::EnumNames<ArmyType>::names[static_cast<size_t>(i)]);
        const GameObject* t = TemplateOf(type);
        ASSERT_NE(t, nullptr) << name;
        // Stored inactive, so the factory places a new unit before it wakes.
        EXPECT_FALSE(t->activeSelf()) << name;
        if (game::IsSoldier(type)) {
            EXPECT_EQ(t->tag, "People") << name;
            ASSERT_NE(t->GetComponent<game::ArmyManager>(), nullptr) << name;
            EXPECT_NE(t->GetComponent<engine::NavMeshAgent>(), nullptr) << name;
            EXPECT_NE(t->GetComponent<engine::Collider>(), nullptr) << name;
            const auto* body = t->GetComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr) << name;
            // The agent moves a soldier; a kinematic body isn't pushed about by forces at the same
            // time.
            EXPECT_TRUE(body->isKinematic) << name;
            continue;
        }
        if (type == ArmyType::helicopter) {
            ASSERT_NE(t->GetComponent<game::HelicopterManager>(), nullptr);
            // Its bullets are active in the template so that its first frame finds them.
            std::vector<game::BulletController*> bullets;
            t->GetComponentsInChildren(bullets, true);
            ASSERT_GE(bullets.size(), 1u);
            for (const auto* b : bullets) {
                EXPECT_TRUE(b->gameObject()->activeSelf());
                EXPECT_TRUE(game::BulletController::PassesThrough(b->gameObject()->tag));
                const auto* c = b->gameObject()->GetComponent<engine::Collider>();
                ASSERT_NE(c, nullptr);
                // Strikes reach BulletController through OnTriggerEnter, so the collider has to be
                // a trigger. With gravity off the bullet doesn't sink on its way.
                EXPECT_TRUE(c->isTrigger);
                ASSERT_NE(b->gameObject()->GetComponent<engine::Rigidbody>(), nullptr);
                EXPECT_FALSE(b->gameObject()->GetComponent<engine::Rigidbody>()->useGravity);
            }
            // Its own rockets fly through it.
            EXPECT_TRUE(game::BulletController::PassesThrough(t->tag));
            continue;
        }
        // Tank, army car, police car and ambulance get here. Their different components are all
        // found through the shared Vehicle type, which holds the health.
        const auto* v = t->GetComponent<game::Vehicle>();
        ASSERT_NE(v, nullptr) << name;
        EXPECT_NE(t->GetComponent<engine::NavMeshAgent>(), nullptr) << name;
        ASSERT_GT(t->childCount(), 0) << name;
        // Looked up by position, not by name: the wreck has to stay the first child, so adding the
        // model before it fails here.
        EXPECT_EQ(t->GetChild(0)->name, "Wreck") << name;
        EXPECT_GT(v->maxHp, 0.0f) << name;
        EXPECT_FLOAT_EQ(v->health, v->maxHp) << name;
        // The wreck and the model child that hits shake, nothing else: every mesh (the turning gun
        // too) moves with the shake, and the collider's object stays still.
        EXPECT_EQ(t->childCount(), 2) << name;
        const GameObject* model = t->FindChild("Model");
        ASSERT_NE(model, nullptr) << name;
        EXPECT_NE(model->GetComponentInChildren<engine::MeshRenderer>(true), nullptr) << name;
        const auto* armed = t->GetComponent<game::ArmyVehicle>();
        const auto* tank = t->GetComponent<game::TankVehicle>();
        // ArmyVehicle and TankVehicle have a Gun field each, so it is read from whichever
        // component the template has. A police car or an ambulance has neither, gun stays null and
        // the check below is skipped.
        const engine::GameObject* gun = armed != nullptr  ? armed->Gun.Get()
                                        : tank != nullptr ? tank->Gun.Get()
                                                          : nullptr;
        if (armed != nullptr || tank != nullptr) {
            ASSERT_NE(gun, nullptr) << name;
            EXPECT_EQ(gun->parent(), model) << name;
        }
    }
    // The loop accepts any Vehicle for a ground type, so a tank template carrying a police car's
    // component would pass it. These lines pin the tags and the exact components.
    EXPECT_EQ(TemplateOf(ArmyType::tank)->tag, "Tank");
    EXPECT_EQ(TemplateOf(ArmyType::armyCar)->tag, "ArmyCar");
    EXPECT_NE(TemplateOf(ArmyType::tank)->GetComponent<game::TankVehicle>(), nullptr);
    EXPECT_NE(TemplateOf(ArmyType::tank)->GetComponent<game::TankVehicle>()->Gun.Get(), nullptr);
    const auto* car = TemplateOf(ArmyType::armyCar)->GetComponent<game::ArmyVehicle>();
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->Gun.Get(), nullptr);
    EXPECT_NE(TemplateOf(ArmyType::ambulance)->GetComponent<game::PoliceCar>(), nullptr);
    // Problems the loader noted fail the test too, even when the templates came out usable.
    for (const std::string& e : loader->errors()) ADD_FAILURE() << e;
}

TEST_F(ArmyContentTest, SoldierClipsFitTheRigAndTheControllerKnowsItsParameters) {
    const std::string root = STOMPOLIS_SOURCE_CONTENT_DIR;
    // A file that can't be opened comes back as an empty string with no report here, so look at
    // the path first when a parse below fails on a file that looks right.
    auto read = [&root](const std::string& p) {
        std::ifstream in(root + "/" + p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    engine::ClipSet clips;
    std::vector<std::string> errors;
    ASSERT_TRUE(engine::ParseClipSet(read("anim/soldier.json"), "anim/soldier.json", clips, errors));
    for (const char* name : {"idle", "run", "shoot", "reload", "die"}) ASSERT_NE(clips.Find(name), nullptr) << name;
    // A dead soldier stays in the scene for about two seconds before it goes back to its pool; a
    // looping clip could start the fall again in that time.
    EXPECT_FALSE(clips.Find("die")->loop);
    // The agent moves a soldier; a clip that moved it too would double its speed.
    EXPECT_EQ(clips.Find("run")->rootMotion, glm::vec3(0.0f));
    engine::AnimatorController controller;
    ASSERT_TRUE(engine::ParseAnimatorController(read("anim/controllers/soldier.json"), "anim/controllers/soldier.json",
                                                controller, errors));
    // FindState gives an index, so 0 is a valid state and a negative number means not found.
    for (const char* state : {"run", "shoot", "reload", "die"}) EXPECT_GE(controller.FindState(state), 0) << state;
    for (ArmyType t : {ArmyType::armyRPG, ArmyType::armyRife, ArmyType::armySniper, ArmyType::armySubmachine,
                       ArmyType::armyShotgun}) {
        const GameObject* s = TemplateOf(t);
        // One clip set is checked against all five soldier templates: a joint named by a track has
        // to exist as a child object in each rig, or that track has nothing to move.
        for (const auto& clip : clips.clips)
            for (const auto& track : clip.tracks)
                EXPECT_NE(s->FindChild(track.joint), nullptr) << s->name << " lacks " << track.joint;
    }
    engine::ClipSet rotor;
    ASSERT_TRUE(engine::ParseClipSet(read("anim/helicopter.json"), "anim/helicopter.json", rotor, errors));
    ASSERT_NE(rotor.Find("fly"), nullptr);
    for (const auto& track : rotor.Find("fly")->tracks)
        EXPECT_NE(TemplateOf(ArmyType::helicopter)->FindChild(track.joint), nullptr) << track.joint;
}

TEST_F(ArmyContentTest, EveryLevelBindsTheFactoryToItsTenHoldersAtTheOrigin) {
    for (int level = 1; level <= 6; ++level) {
        std::string error;
        auto scene = loader->LoadScene(level, error);
        ASSERT_NE(scene, nullptr) << error;
        const GameObject* pools = scene->Find("ArmyPools");
        ASSERT_NE(pools, nullptr);
        const auto* factory = pools->GetComponent<game::ArmyFactory>();
        ASSERT_NE(factory, nullptr) << "level " << level;
        for (int i = 0; i < game::ARMY_TYPE_COUNT; ++i) {
            const GameObject* holder = factory->Holder(static_cast<ArmyType>(i));
            ASSERT_NE(holder, nullptr) << "level " << level << " type " << i;
            // The holders are children of ArmyPools in the order of ArmyType, so child i serves
            // type i. Reordering the children or the enum alone breaks the match.
            EXPECT_EQ(holder, pools->GetChild(i));
            // SpawnArmy sets a unit's local position from a point given in the world. A holder
            // away from the origin would shift its whole pool: at (5, 0, 0), a unit meant for x =
            // 200 would stand at 205.
            EXPECT_EQ(holder->transform().position(), glm::vec3(0.0f));
        }
    }
}

}  // namespace
