// The physics components in scene files: every type is registered under its name, fields bind, bad
// values are reported with file, object and field, and a loaded body takes part in the physics.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "tests/engine/physics/PhysicsTestSupport.hpp"
#include "tests/support/TempDir.hpp"

namespace physics_test {
namespace {

using engine::Json;
using engine::RigidbodyConstraints;

// Runs a SceneLoader beside the live physics of PhysicsTest. Build turns JSON text into a Scene
// that is still outside the world, so a test can read its components straight away but must hand
// it to SetActiveScene before stepping the physics. Field problems do not fail the build: they
// collect in loader.errors(), which the tests check separately.
class PhysicsTypesTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Must come before any Build, because the scenes name their components by type string.
        engine::RegisterEngineComponents();
    }

    // `objects` is the text of a JSON array, spliced into a minimal scene. The path passed on is
    // only a label here, with no such file written to `dir`; error messages start with it. A null
    // result is recorded but does not stop the test, so callers assert on it before using the
    // scene.
    std::unique_ptr<engine::Scene> Build(const std::string& objects) {
        std::string error;
        auto scene = loader.BuildScene(Json::parse(R"({"scene": "Props", "objects": )" + objects + "}"),
                                       "scenes/Props.json", -1, error);
        EXPECT_NE(scene, nullptr) << error;
        return scene;
    }
    std::string AllErrors() const {
        std::string all;
        for (const auto& e : loader.errors()) all += e + "\n";
        return all;
    }

    // Declared before `loader`, which is initialised from its path; members are built in this
    // order and destroyed in reverse.
    testsupport::TempDir dir;
    engine::SceneLoader loader{dir.path()};
};

TEST_F(PhysicsTypesTest, EveryPhysicsComponentIsRegisteredUnderItsName) {
    // Expectations rather than assertions, so one run reports every missing name.
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"})
        EXPECT_NE(engine::TypeRegistry::Get().Find(name), nullptr) << name;
}

TEST_F(PhysicsTypesTest, RigidbodyAndBoxColliderFieldsLoadAndTheBodyJoinsThePhysics) {
    auto scene = Build(R"([{"name": "Crate", "transform": {"position": [0, 5, 0]}, "components": [
        {"type": "Rigidbody", "mass": 40, "isKinematic": true, "useGravity": false, "drag": 0.5,
         "angularDrag": 2, "freezeRotation": true, "constraints": ["FreezePositionY", "FreezeRotationX"]},
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [2, 1, 3], "isTrigger": false}]},
      {"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 4, "isTrigger": true},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": 2}]}])");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();

    GameObject* crate = scene->Find("Crate");
    ASSERT_NE(crate, nullptr);
    const auto* rb = crate->GetComponent<engine::Rigidbody>();
    const auto* box = crate->GetComponent<engine::BoxCollider>();
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(rb->mass, 40.0f);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_FLOAT_EQ(rb->drag, 0.5f);
    EXPECT_FLOAT_EQ(rb->angularDrag, 2.0f);
    EXPECT_TRUE(rb->freezeRotation);
    // The listed names are OR-ed into one mask, and the separate freezeRotation flag adds no bits
    // to it.
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX);
    EXPECT_EQ(box->center, glm::vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(box->size, glm::vec3(2.0f, 1.0f, 3.0f));
    EXPECT_FALSE(box->isTrigger);

    GameObject* sensor = scene->Find("Sensor");
    ASSERT_NE(sensor, nullptr);
    const auto* sphere = sensor->GetComponent<engine::SphereCollider>();
    const auto* capsule = sensor->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius, 4.0f);
    EXPECT_TRUE(sphere->isTrigger);
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(capsule->direction, 2);

    // Live, the loaded crate is a kinematic body whose box sits on its centre offset.
    world().SetActiveScene(std::move(scene));
    Steps(1);
    // Sensor has no Rigidbody, so the crate alone is counted.
    EXPECT_EQ(physics->stats().kinematicBodies, 1);
    engine::RaycastHit hit;
    // The box spans y 5 to 6, so a ray going down from y 20 meets its top after 14 of the 100
    // units allowed.
    ASSERT_TRUE(engine::Physics::Raycast({0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, hit));
    // `scene` was moved into the world and is null by now, so the lookup goes through the active
    // scene.
    EXPECT_EQ(hit.gameObject, world().activeScene().Find("Crate"));
    EXPECT_NEAR(hit.point.y, 6.0f, 0.05f);  // 5 + centre 0.5 + half height 0.5
}

TEST_F(PhysicsTypesTest, ConstraintsAlsoReadAsBits) {
    // A plain number is taken as the mask itself: 112 is 16 + 32 + 64, the same bits as
    // FreezeRotation.
    auto scene = Build(R"([{"name": "Dino", "components": [{"type": "Rigidbody", "constraints": 112}]}])");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << AllErrors();
    EXPECT_EQ(scene->Find("Dino")->GetComponent<engine::Rigidbody>()->constraints,
              RigidbodyConstraints::FreezeRotation);
}

struct BadField {
    const char* what;
    const char* component;  // the component entry, JSON
    // Substrings that must all appear in the single error message.
    std::vector<std::string> mentions;
};

TEST_F(PhysicsTypesTest, BadFieldValuesNameTheFileObjectAndField) {
    // Each entry holds exactly one mistake. In the first, the valid name at index 0 shows that the
    // message points at the failing element, constraints[1].
    const std::vector<BadField> cases = {
        {"unknown constraint name",
         R"({"type": "Rigidbody", "constraints": ["FreezeRotation", "FreezeFlight"]})",
         {"object /City/Dino", "Rigidbody", "constraints[1]", "FreezeFlight"}},
        {"constraint bits outside the known ones",
         R"({"type": "Rigidbody", "constraints": 1})",
         {"object /City/Dino", "Rigidbody", "constraints", "not a combination"}},
        {"constraints of the wrong kind",
         R"({"type": "Rigidbody", "constraints": "FreezeRotation"})",
         {"object /City/Dino", "Rigidbody", "constraints", "list of constraint names"}},
        {"mass that is not a number", R"({"type": "Rigidbody", "mass": "heavy"})", {"object /City/Dino", "mass"}},
        {"box size of two values", R"({"type": "BoxCollider", "size": [1, 2]})", {"object /City/Dino", "size"}},
        {"unknown collider field", R"({"type": "SphereCollider", "radios": 2})", {"object /City/Dino", "radios"}},
    };
    for (const BadField& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture caught;
        // Dino sits under City so that the message has to give the full path, and After follows it
        // to show that loading carries on past the bad field.
        auto scene = Build(std::string(R"([{"name": "City", "children": [{"name": "Dino", "components": [)") +
                           c.component + R"(]}, {"name": "After"}]}])");
        ASSERT_NE(scene, nullptr);
        // One loader serves all the cases, so this count also requires each build to start with an
        // empty error list. It guards the [0] below as well.
        ASSERT_EQ(loader.errors().size(), 1u) << AllErrors();
        const std::string& message = loader.errors()[0];
        // rfind from position 0 can only match at the very start, which makes this a prefix check.
        EXPECT_EQ(message.rfind("scenes/Props.json: ", 0), 0u) << message;
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        // Only that field is skipped: the component and the rest of the file load.
        EXPECT_NE(scene->Find("After"), nullptr);
        ASSERT_NE(scene->Find("Dino"), nullptr);
        EXPECT_EQ(scene->Find("Dino")->components().size(), 1u);
    }
}

}  // namespace
}  // namespace physics_test
