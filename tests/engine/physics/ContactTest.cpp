// Contact and trigger callbacks: who receives them, what they carry, which pairs meet at all, and the
// exits a pair gets when one side goes away.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestSupport.hpp"

namespace physics_test {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using ContactTest = PhysicsTest;

TEST_F(ContactTest, CrateLandingOnTheGroundGetsEnterStaysAndExitOnBothSides) {
    GameObject* ground = Ground();
    GameObject* crate = Box("Crate", {0.0f, 1.0f, 0.0f}, glm::vec3(1.0f), Body::Dynamic, false, true);
    Listener* onGround = Listen(*ground);
    Listener* onCrate = Listen(*crate);

    // 0.5 m of free fall takes about 0.32 s.
    Steps(25);
    const Heard* enter = onCrate->First("CollisionEnter");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->other, "Ground");
    EXPECT_EQ(enter->otherObject, "Ground");
    EXPECT_EQ(enter->otherBody, nullptr);  // scenery
    EXPECT_GE(enter->contacts, 1);
    EXPECT_NEAR(enter->point.y, 0.0f, 0.05f);
    ExpectNear(enter->normal, {0.0f, 1.0f, 0.0f}, 1e-3f);  // from the ground towards the crate
    EXPECT_GT(enter->relativeVelocity.y, 2.5f);            // the ground rises at it at the impact speed

    const Heard* seen = onGround->First("CollisionEnter");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->other, "Crate");
    EXPECT_EQ(seen->otherBody, crate->GetComponent<engine::Rigidbody>());
    ExpectNear(seen->normal, {0.0f, -1.0f, 0.0f}, 1e-3f);
    EXPECT_LT(seen->relativeVelocity.y, -2.5f);

    // Resting: a stay every step on both sides.
    const int crateStays = onCrate->Count("CollisionStay");
    const int groundStays = onGround->Count("CollisionStay");
    Steps(10);
    EXPECT_EQ(onCrate->Count("CollisionStay"), crateStays + 10);
    EXPECT_EQ(onGround->Count("CollisionStay"), groundStays + 10);

    // Thrown up, it leaves: one exit each, and no more stays.
    crate->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 8.0f, 0.0f});
    Steps(10);
    EXPECT_EQ(onCrate->Changes(), (std::vector<std::string>{"CollisionEnter:Ground", "CollisionExit:Ground"}));
    EXPECT_EQ(onGround->Changes(), (std::vector<std::string>{"CollisionEnter:Crate", "CollisionExit:Crate"}));
    const Heard* exit = onCrate->First("CollisionExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->contacts, 0);
}

// The dinosaur: a dynamic body with frozen rotation, moved by the game through its Transform, its solid
// box on one child and its fear range (a trigger) on another.
class DinosaurTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        dino = Create("Dino", {0.0f, 0.0f, -6.0f});
        dinoBody = AddBody(*dino, Body::Dynamic);
        dinoBody->freezeRotation = true;
        dinoBody->mass = 5000.0f;
        GameObject* body = Create("DinoBody", {0.0f, 6.0f, 0.0f}, dino);
        body->AddComponent<engine::BoxCollider>()->size = {5.0f, 12.0f, 5.0f};
        GameObject* fear = Create("FearRange", glm::vec3(0.0f), dino);
        auto* range = fear->AddComponent<engine::SphereCollider>();
        range->radius = 25.0f;
        range->isTrigger = true;
        onDino = Listen(*dino);
        onBody = Listen(*body);
        onFear = Listen(*fear);
    }

    // Where the game would put it this frame.
    void Walk(float dz) {
        dino->transform().SetLocalPosition(dino->transform().localPosition() + glm::vec3(0.0f, 0.0f, dz));
    }

    GameObject* dino = nullptr;
    engine::Rigidbody* dinoBody = nullptr;
    Listener* onDino = nullptr;
    Listener* onBody = nullptr;
    Listener* onFear = nullptr;
};

TEST_F(DinosaurTest, FearRangeOnAChildReportsToThePersonTheChildAndTheDinosaur) {
    GameObject* person = Create("Person", {15.0f, 0.9f, -6.0f});
    AddBody(*person, Body::Kinematic);
    auto* capsule = person->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    Listener* onPerson = Listen(*person);

    Steps(2);
    EXPECT_EQ(onPerson->Changes(), (std::vector<std::string>{"TriggerEnter:FearRange"}));
    EXPECT_EQ(onFear->Changes(), (std::vector<std::string>{"TriggerEnter:Person"}));
    EXPECT_EQ(onDino->Changes(), (std::vector<std::string>{"TriggerEnter:Person"}));
    EXPECT_TRUE(onBody->heard.empty());  // the solid child is not the trigger
    EXPECT_EQ(onPerson->Count("TriggerStay"), 1);

    // The person walks out of the range; the range follows the dinosaur, not its own Transform.
    for (int i = 0; i < 40; ++i) {
        person->transform().SetLocalPosition(person->transform().localPosition() + glm::vec3(0.5f, 0.0f, 0.0f));
        Frames(1);
    }
    EXPECT_EQ(onPerson->Changes(), (std::vector<std::string>{"TriggerEnter:FearRange", "TriggerExit:FearRange"}));
    EXPECT_EQ(onDino->Changes(), (std::vector<std::string>{"TriggerEnter:Person", "TriggerExit:Person"}));
}

TEST_F(DinosaurTest, WalkingIntoAPropReportsToTheChildColliderTheDinosaurAndTheProp) {
    // Off-centre, so a body free to turn would be spun by the contact.
    GameObject* prop = Box("Prop", {1.5f, 0.5f, 0.0f}, glm::vec3(1.0f), Body::Kinematic);
    Listener* onProp = Listen(*prop);

    int frames = 0;
    while (onBody->Count("CollisionEnter") == 0 && frames < 120) {
        Walk(0.15f);
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 120) << "the dinosaur never touched the prop";

    const Heard* toBody = onBody->First("CollisionEnter");
    ASSERT_NE(toBody, nullptr);
    EXPECT_EQ(toBody->other, "Prop");
    EXPECT_EQ(toBody->otherBody, prop->GetComponent<engine::Rigidbody>());
    EXPECT_NEAR(toBody->point.z, -0.5f, 0.2f);  // the prop's near face
    EXPECT_LT(toBody->normal.z, -0.9f);         // from the prop back towards the dinosaur

    const Heard* toDino = onDino->First("CollisionEnter");
    ASSERT_NE(toDino, nullptr);
    EXPECT_EQ(toDino->other, "Prop");

    const Heard* toProp = onProp->First("CollisionEnter");
    ASSERT_NE(toProp, nullptr);
    EXPECT_EQ(toProp->other, "DinoBody");    // the collider it touched
    EXPECT_EQ(toProp->otherObject, "Dino");  // and the body that collider belongs to
    EXPECT_EQ(toProp->otherBody, dinoBody);
    EXPECT_GT(toProp->normal.z, 0.9f);

    // Pressing on for a while: the kinematic prop does not give way and the frozen dinosaur does not turn.
    for (int i = 0; i < 30; ++i) {
        Walk(0.05f);
        Frames(1);
    }
    EXPECT_EQ(prop->transform().localPosition(), glm::vec3(1.5f, 0.5f, 0.0f));
    const glm::quat q = dino->transform().localRotation();
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-5f);
    EXPECT_EQ(onDino->Count("CollisionExit"), 0);
}

// Which pairs meet: contacts need a dynamic body on one side, trigger calls need a Rigidbody (kinematic
// or not) on one side.
struct Pairing {
    Body a;
    bool aTrigger;
    Body b;
    bool bTrigger;
    const char* expect;  // "Collision", "Trigger" or "none"
};

std::string PairingName(const ::testing::TestParamInfo<Pairing>& info) {
    const Pairing& p = info.param;
    return std::string(BodyName(p.a)) + (p.aTrigger ? "Trigger" : "Collider") + "_" + BodyName(p.b) +
           (p.bTrigger ? "Trigger" : "Collider");
}

class PairRuleTest : public PhysicsTest, public ::testing::WithParamInterface<Pairing> {};

TEST_P(PairRuleTest, OverlappingPairGetsTheRightCallsOnBothSides) {
    const Pairing& p = GetParam();
    GameObject* a = Box("A", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), p.a, p.aTrigger);
    GameObject* b = Box("B", {0.6f, 0.0f, 0.0f}, glm::vec3(1.0f), p.b, p.bTrigger);
    Listener* onA = Listen(*a);
    Listener* onB = Listen(*b);
    Steps(2);

    const std::string expect = p.expect;
    for (const Listener* l : {onA, onB}) {
        SCOPED_TRACE(l == onA ? "seen by A" : "seen by B");
        EXPECT_EQ(l->Count("CollisionEnter"), expect == "Collision" ? 1 : 0);
        EXPECT_EQ(l->Count("TriggerEnter"), expect == "Trigger" ? 1 : 0);
        if (expect == "none") {
            EXPECT_TRUE(l->heard.empty());
        }
    }
    EXPECT_EQ(onA->heard.size(), onB->heard.size());
}

INSTANTIATE_TEST_SUITE_P(Pairs, PairRuleTest,
                         ::testing::Values(Pairing{Body::Static, false, Body::Static, false, "none"},
                                           Pairing{Body::Static, false, Body::Static, true, "none"},
                                           Pairing{Body::Static, true, Body::Static, true, "none"},
                                           Pairing{Body::Static, false, Body::Kinematic, false, "none"},
                                           Pairing{Body::Static, false, Body::Kinematic, true, "Trigger"},
                                           Pairing{Body::Static, true, Body::Kinematic, false, "Trigger"},
                                           Pairing{Body::Static, true, Body::Kinematic, true, "Trigger"},
                                           Pairing{Body::Static, false, Body::Dynamic, false, "Collision"},
                                           Pairing{Body::Static, false, Body::Dynamic, true, "Trigger"},
                                           Pairing{Body::Static, true, Body::Dynamic, false, "Trigger"},
                                           Pairing{Body::Static, true, Body::Dynamic, true, "Trigger"},
                                           Pairing{Body::Kinematic, false, Body::Kinematic, false, "none"},
                                           Pairing{Body::Kinematic, false, Body::Kinematic, true, "Trigger"},
                                           Pairing{Body::Kinematic, true, Body::Kinematic, true, "Trigger"},
                                           Pairing{Body::Kinematic, false, Body::Dynamic, false, "Collision"},
                                           Pairing{Body::Kinematic, false, Body::Dynamic, true, "Trigger"},
                                           Pairing{Body::Kinematic, true, Body::Dynamic, false, "Trigger"},
                                           Pairing{Body::Kinematic, true, Body::Dynamic, true, "Trigger"},
                                           Pairing{Body::Dynamic, false, Body::Dynamic, false, "Collision"},
                                           Pairing{Body::Dynamic, false, Body::Dynamic, true, "Trigger"},
                                           Pairing{Body::Dynamic, true, Body::Dynamic, true, "Trigger"}),
                         PairingName);

// A prop the dinosaur touches and a spell trigger it stands in, then each goes away in one of the ways
// the game makes things go.
enum class Removal { DeactivateObject, DestroyObject, DisableCollider };

class LeavingTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {
protected:
    void Remove(GameObject& go) {
        switch (GetParam()) {
            case Removal::DeactivateObject:
                go.SetActive(false);
                break;
            case Removal::DestroyObject:
                engine::Destroy(&go);
                break;
            case Removal::DisableCollider:
                go.GetComponent<engine::Collider>()->SetEnabled(false);
                break;
        }
    }
};

TEST_P(LeavingTest, TheSideThatStaysGetsOneExit) {
    GameObject* dino = Box("Dino", glm::vec3(0.0f), glm::vec3(1.0f), Body::Dynamic);
    dino->GetComponent<engine::Rigidbody>()->freezeRotation = true;
    GameObject* prop = Box("Prop", {0.9f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Kinematic);
    GameObject* spell = Box("Spell", {-0.9f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Static, true);
    Listener* onDino = Listen(*dino);
    Listener* onProp = Listen(*prop);
    Steps(2);
    ASSERT_EQ(onDino->Changes(), (std::vector<std::string>{"CollisionEnter:Prop", "TriggerEnter:Spell"}));

    const size_t propHeard = onProp->heard.size();
    Remove(*prop);
    Remove(*spell);
    Frames(1);  // a destroy is carried out at the end of the frame
    Steps(5);
    EXPECT_EQ(onDino->Changes(), (std::vector<std::string>{"CollisionEnter:Prop", "TriggerEnter:Spell",
                                                           "CollisionExit:Prop", "TriggerExit:Spell"}));
    const Heard* exit = onDino->First("CollisionExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->contacts, 0);
    // An object that is gone or inactive hears nothing more.
    if (GetParam() == Removal::DeactivateObject) {
        EXPECT_EQ(onProp->heard.size(), propHeard);
    }
    // Nor does the dinosaur: no stays with what is gone.
    const size_t dinoHeard = onDino->heard.size();
    Steps(3);
    EXPECT_EQ(onDino->heard.size(), dinoHeard);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTest,
                         ::testing::Values(Removal::DeactivateObject, Removal::DestroyObject, Removal::DisableCollider),
                         [](const ::testing::TestParamInfo<Removal>& info) {
                             switch (info.param) {
                                 case Removal::DeactivateObject:
                                     return std::string("DeactivateObject");
                                 case Removal::DestroyObject:
                                     return std::string("DestroyObject");
                                 case Removal::DisableCollider:
                                     return std::string("DisableCollider");
                             }
                             return std::string();
                         });

TEST_F(ContactTest, ReactivatedObjectEntersAgain) {
    GameObject* dino = Box("Dino", glm::vec3(0.0f), glm::vec3(1.0f), Body::Dynamic);
    dino->GetComponent<engine::Rigidbody>()->freezeRotation = true;
    GameObject* spell = Box("Spell", {-0.9f, 0.0f, 0.0f}, glm::vec3(1.0f), Body::Static, true);
    Listener* onDino = Listen(*dino);
    Steps(2);
    spell->SetActive(false);
    Steps(2);
    spell->SetActive(true);
    Steps(2);
    EXPECT_EQ(onDino->Changes(),
              (std::vector<std::string>{"TriggerEnter:Spell", "TriggerExit:Spell", "TriggerEnter:Spell"}));
}

TEST_F(ContactTest, DeactivatingFromInsideACallbackEndsThePairAtOnce) {
    // The dinosaur drinks a health spell: the spell's object is switched off from the enter call.
    class Drinker : public engine::Behaviour, public engine::ICollisionHandler {
    public:
        void OnCollisionEnter(const engine::Collision& c) override {
            if (c.gameObject != nullptr && c.gameObject->tag == "Spell") c.gameObject->SetActive(false);
        }
    };
    GameObject* dino = Box("Dino", glm::vec3(0.0f), glm::vec3(1.0f), Body::Dynamic);
    dino->GetComponent<engine::Rigidbody>()->freezeRotation = true;
    Listener* onDino = Listen(*dino);  // before the drinker: it hears the enter, then the exit
    dino->AddComponent<Drinker>();
    GameObject* holder = Create("SpellHolder", {0.9f, 0.0f, 0.0f});
    GameObject* spell = Create("Spell", glm::vec3(0.0f), holder);
    spell->tag = "Spell";
    spell->AddComponent<engine::BoxCollider>();
    Steps(3);
    EXPECT_FALSE(spell->activeSelf());
    EXPECT_EQ(onDino->Changes(), (std::vector<std::string>{"CollisionEnter:Spell", "CollisionExit:Spell"}));
    EXPECT_EQ(onDino->Count("CollisionStay"), 0);
}

}  // namespace
}  // namespace physics_test
