// The render components as scene files write them: every field by its name, defaults for the rest,
// errors that name the field, and the components going live with their scene.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using namespace engine;
using rendertest::ExpectNear;

// Feeds JSON scene text to a SceneLoader and checks what comes out: the component fields, the
// errors recorded on the way, and what the render statics see once the scene is active. The tests
// go through Build, look at the loader's error list with Errors as the readable form, and then
// find objects by name. A built scene belongs to the test until it is moved into the World, and
// only then do its components show up in the render lists and as main camera, main light and
// active settings.
class RenderSceneTest : public rendertest::RenderTest {
protected:
    // The base set-up runs first, so the world and the mesh and texture libraries are reset.
    // Registration must be done before a test calls Build, because the JSON names component types
    // as strings.
    void SetUp() override {
        RenderTest::SetUp();
        RegisterEngineComponents();
    }

    // A null scene is reported with EXPECT, as gtest's ASSERT cannot be used in a function that
    // returns a value. The test therefore carries on, and callers must ASSERT the result before
    // using it. Here `error` explains a failed build; bad fields go to loader.errors() instead.
    std::unique_ptr<Scene> Build(std::string_view text) {
        std::string error;
        auto s = loader.BuildScene(Json::parse(text), "scenes/Look.json", -1, error);
        EXPECT_NE(s, nullptr) << error;
        return s;
    }
    // One error per line, so a single string serves both the searches and the failure messages;
    // empty when nothing went wrong.
    std::string Errors() const {
        std::string all;
        for (const auto& e : loader.errors()) all += e + "\n";
        return all;
    }

    LogCapture log;
    testsupport::TempDir dir;
    // Must stay declared after `dir`: members are initialised in declaration order, and this one
    // reads dir.path().
    SceneLoader loader{dir.path()};
};

TEST_F(RenderSceneTest, EveryFieldLoadsByItsNameAndTheComponentsGoLiveWithTheScene) {
    auto scene = Build(R"json({"scene": "Look", "objects": [
      {"name": "Settings", "components": [{"type": "RenderSettings", "skyTop": "#336699", "skyHorizon": [0.9, 0.9, 1],
        "groundColor": [0.4, 0.5, 0.4], "fogColor": [0.8, 0.85, 0.9], "fogStart": 50, "fogEnd": 300,
        "ambientColor": [0.3, 0.3, 0.4], "shadowDistance": 90}]},
      {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
       "components": [{"type": "Light", "color": [1, 0.9, 0.8], "intensity": 1.3, "shadows": false,
                       "ambient": [0.1, 0.1, 0.2]}]},
      {"name": "Main Camera", "transform": {"position": [0, 20, -15]},
       "components": [{"type": "Camera", "fieldOfView": 50, "nearClip": 0.5, "farClip": 800}]},
      {"name": "Tower", "transform": {"position": [4, 15, 30], "scale": [10, 30, 10]},
       "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.9, 0.4, 0.3], "texture": "facade.png",
                       "flatShading": false, "castShadows": false, "receiveShadows": false, "emissive": 0.25}]},
      {"name": "Plain", "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}
    ]})json");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(loader.errors().empty()) << Errors();

    auto* settings = scene->Find("Settings")->GetComponent<RenderSettings>();
    ASSERT_NE(settings, nullptr);
    // The green byte of "#336699" is 0x66 = 102, and 102 / 255 = 0.4. Hex colours are thus stored
    // as plain fractions, with no conversion to linear light, which would give about 0.13.
    EXPECT_NEAR(settings->skyTop.g, 0x66 / 255.0f, 1e-4f);
    // Written as the integer 1 in the JSON, so whole numbers must be accepted for float channels.
    EXPECT_FLOAT_EQ(settings->skyHorizon.b, 1.0f);
    EXPECT_FLOAT_EQ(settings->groundColor.g, 0.5f);
    EXPECT_FLOAT_EQ(settings->fogColor.r, 0.8f);
    EXPECT_FLOAT_EQ(settings->fogStart, 50.0f);
    EXPECT_FLOAT_EQ(settings->fogEnd, 300.0f);
    EXPECT_FLOAT_EQ(settings->ambientColor.b, 0.4f);
    EXPECT_FLOAT_EQ(settings->shadowDistance, 90.0f);

    auto* sun = scene->Find("Sun")->GetComponent<Light>();
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->intensity, 1.3f);
    EXPECT_FALSE(sun->shadows);
    EXPECT_FLOAT_EQ(sun->color.b, 0.8f);
    EXPECT_FLOAT_EQ(sun->ambient.b, 0.2f);
    // A pitch of 50 degrees gives y = -sin(50°), about -0.77; the yaw of 30 does not change it.
    EXPECT_LT(sun->direction().y, -0.7f) << "pitched 50 degrees down, it shines downwards";

    auto* cam = scene->Find("Main Camera")->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f);
    EXPECT_FLOAT_EQ(cam->nearClip, 0.5f);
    EXPECT_FLOAT_EQ(cam->farClip, 800.0f);

    auto* tower = scene->Find("Tower")->GetComponent<MeshRenderer>();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->mesh, "box");
    EXPECT_FLOAT_EQ(tower->color.g, 0.4f);
    EXPECT_EQ(tower->texture, "facade.png");
    // These three flags are set against their defaults, which "Plain" shows below, so a field that
    // was ignored would be noticed.
    EXPECT_FALSE(tower->flatShading);
    EXPECT_FALSE(tower->castShadows);
    EXPECT_FALSE(tower->receiveShadows);
    EXPECT_FLOAT_EQ(tower->emissive, 0.25f);

    // Only the mesh is given here, so the values checked below are the defaults.
    auto* plain = scene->Find("Plain")->GetComponent<MeshRenderer>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->color, Color::White());
    EXPECT_TRUE(plain->flatShading);
    EXPECT_TRUE(plain->castShadows);
    EXPECT_TRUE(plain->receiveShadows);
    EXPECT_FLOAT_EQ(plain->emissive, 0.0f);

    // Loaded scenes are not live: nothing is listed until the scene is.
    EXPECT_TRUE(RenderLists::Get().renderers().empty());
    EXPECT_EQ(Camera::main(), nullptr);
    // Moving the pointer hands over ownership but leaves the objects where they are, so `cam`,
    // `sun` and `settings` can still be compared below, while `scene` is null from here on.
    World::Get().SetActiveScene(std::move(scene));
    // "Tower" and "Plain" are the two objects with a MeshRenderer.
    EXPECT_EQ(RenderLists::Get().renderers().size(), 2u);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(Light::main(), sun);
    EXPECT_EQ(RenderSettings::active(), settings);
    EXPECT_FLOAT_EQ(RenderSettings::Current().fogEnd, 300.0f);
}

TEST_F(RenderSceneTest, BadValuesNameTheObjectComponentAndField) {
    auto scene = Build(R"json({"scene": "Look", "objects": [
      {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": "wide"}]},
      {"name": "Crate", "components": [{"type": "MeshRenderer", "mesh": "box", "color": "red", "emisive": 1}]}
    ]})json");
    // Bad fields do not fail the build: the scene is still returned and the problems are listed.
    ASSERT_NE(scene, nullptr);
    const std::string errors = Errors();
    // One error for the camera's text in a number field and two for the crate: "red" is not
    // accepted as a colour, and "emisive" matches no field.
    ASSERT_EQ(loader.errors().size(), 3u) << errors;
    EXPECT_NE(errors.find("/Cam"), std::string::npos) << errors;
    EXPECT_NE(errors.find("fieldOfView"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/Crate"), std::string::npos) << errors;
    EXPECT_NE(errors.find("color"), std::string::npos) << errors;
    EXPECT_NE(errors.find("emisive"), std::string::npos) << errors;
    // The rest of the component still loads.
    EXPECT_EQ(scene->Find("Crate")->GetComponent<MeshRenderer>()->mesh, "box");
    // A rejected value leaves the field at its default, 60.
    EXPECT_FLOAT_EQ(scene->Find("Cam")->GetComponent<Camera>()->fieldOfView, 60.0f);
}

}  // namespace
