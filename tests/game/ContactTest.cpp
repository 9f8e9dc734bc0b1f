// The dinosaur's body against what it touches, on the real physics world: loose props fly off and
// freeze again, gas tanks burn, spells heal up to the maximum, weapons go into a HUD slot.

#include <glm/geometric.hpp>

#include "engine/physics/SphereCollider.hpp"
#include "game/dinosaur/SpellDonate.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "tests/game/DinoFixture.hpp"

namespace {

using engine::GameObject;

class ContactTest : public gametest::DinoFixture {
protected:
    // A loose prop standing frozen `ahead` metres in front of the dinosaur.
    GameObject* Prop(const std::string& tag, float ahead, float side = 0.0f) {
        GameObject* p = world().activeScene().CreateObject(tag + "Prop");
        p->tag = tag;
        p->transform().SetPosition(dino->transform().position() + glm::vec3(side, 1.0f, ahead));
        auto* body = p->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        p->AddComponent<engine::BoxCollider>()->size = glm::vec3(1.0f);
        if (tag == "Gas") AddObject(p, "Fire", false);
        return p;
    }
    // Walks the dinosaur forwards until `frames` have passed.
    void WalkInto(int frames) {
        Stick(0.0f, 1.0f);
        Frames(frames);
        Stick(0.0f, 0.0f);
    }
};

TEST_F(ContactTest, APropFliesOffAndFreezesTwoSecondsAfterTheContactEnds) {
    StartLevel();
    GameObject* gas = Prop("Gas", 5.0f);
    GameObject* plain = Prop("CanDestroy", 5.0f, 2.5f);
    auto* gasBody = gas->GetComponent<engine::Rigidbody>();
    auto* plainBody = plain->GetComponent<engine::Rigidbody>();
    WalkInto(12);

    // Both touched in the same stretch: each got its own push, up and away from the dinosaur.
    ASSERT_FALSE(gasBody->isKinematic);
    ASSERT_FALSE(plainBody->isKinematic);
    for (auto* body : {gasBody, plainBody}) {
        const glm::vec3 v = body->velocity();
        EXPECT_GT(glm::length(v), 10.0f);
        EXPECT_GT(v.z, 0.0f);
        EXPECT_GT(v.y, 0.0f);
    }
    EXPECT_TRUE(gas->GetChild(0)->activeSelf());  // the gas tank burns
    // The effect channel is one of the shared ones past the reserved seven; it played a crash.
    auto* pm = dino->GetComponent<game::PlayerManager>();
    ASSERT_TRUE(pm->audio1);
    EXPECT_NE(std::find_if(sound->audios.begin() + 7, sound->audios.end(),
                           [&](const auto& h) { return h.Get() == pm->audio1.Get(); }),
              sound->audios.end());
    EXPECT_GE(pm->audio1->volume, 0.12f);
    EXPECT_LE(pm->audio1->volume, 0.23f);

    RunSeconds(1.5f);
    EXPECT_FALSE(gasBody->isKinematic);
    RunSeconds(1.0f);  // more than two seconds after they flew clear
    EXPECT_TRUE(gasBody->isKinematic);
    EXPECT_TRUE(plainBody->isKinematic);
    const glm::vec3 rest = gas->transform().position();
    Frames(10);
    EXPECT_EQ(gas->transform().position(), rest);
}

TEST_F(ContactTest, NothingHappensToPropsOnceTheDinosaurIsDead) {
    StartLevel();
    GameObject* prop = Prop("CanDestroy", 5.0f);
    player->GetHit(1000.0f);
    // The dead do not walk; the prop comes to them instead.
    prop->GetComponent<engine::Rigidbody>()->isKinematic = false;
    prop->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, -10.0f});
    Frames(30);
    EXPECT_FALSE(prop->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_FALSE(dino->GetComponent<game::PlayerManager>()->audio1->isPlaying());
}

struct SpellCase {
    const char* name;
    float hurt;
    float donate;
    float after;
};

class SpellTest : public ContactTest, public ::testing::WithParamInterface<SpellCase> {};

TEST_P(SpellTest, ASpellHealsUpToTheStartingHealthAndIsConsumed) {
    const SpellCase& c = GetParam();
    StartLevel();
    if (c.hurt > 0.0f) player->GetHit(c.hurt);
    GameObject* spell = AddObject(nullptr, "Spell");
    spell->transform().SetPosition(dino->transform().position() + glm::vec3(0.0f, 1.0f, 5.0f));
    GameObject* orb = AddObject(spell, "Orb");
    orb->tag = "Spell";
    orb->AddComponent<engine::SphereCollider>()->radius = 1.0f;
    orb->AddComponent<game::SpellDonate>()->hpDonate = c.donate;
    WalkInto(12);
    EXPECT_FALSE(spell->activeSelf());
    EXPECT_FLOAT_EQ(player->health, c.after);
    EXPECT_FLOAT_EQ(hud->Hp->value(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Contact, SpellTest,
                         ::testing::Values(SpellCase{"Heals", 50.0f, 30.0f, 80.0f},
                                           SpellCase{"OverhealIsCapped", 20.0f, 30.0f, 100.0f},
                                           SpellCase{"AtFullHealthStillConsumed", 0.0f, 30.0f, 100.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, AWeaponIsPickedUpOntoItsMountAndIntoAHudSlot) {
    StartLevel();
    for (int i = 0; i < 4; ++i) {
        GameObject* slotGo = AddObject(hud->mainGame.Get(), "Slot" + std::to_string(i));
        hud->weapons.emplace_back(slotGo->AddComponent<game::WeaponHolding>());
    }
    GameObject* gunGo = world().activeScene().CreateObject("Rifle");
    gunGo->tag = "Gun";
    gunGo->transform().SetPosition(dino->transform().position() + glm::vec3(0.0f, 1.0f, 5.0f));
    auto* item = gunGo->AddComponent<game::WeaponItem>();
    item->id = 3;
    item->indexPos = 2;
    item->bulletMagazine = 30;
    auto* col = gunGo->AddComponent<engine::BoxCollider>();
    item->col = col;
    GameObject* glow = AddObject(gunGo, "Glow");
    item->effWhenItem = glow;

    WalkInto(12);
    EXPECT_EQ(gunGo->parent(), player->posGun[2].Get());
    EXPECT_EQ(gunGo->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(gunGo->activeSelf());
    EXPECT_FALSE(col->enabled());
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_EQ(hud->weapons[0]->id, 3);
    EXPECT_EQ(hud->weapons[0]->weapon.Get(), item);
}

}  // namespace
