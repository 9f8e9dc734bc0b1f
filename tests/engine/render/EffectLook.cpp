// Renders each particle effect template on a small street from a chase camera 25 m away, at a few
// moments of its life, to judge the look by eye. One PNG per effect, the moments side by side:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./tests/engine/render/effect_look [out-dir] [--effect NAME]
// Component types the engine does not know (the game's own, like ParticleController) are stripped
// from the template before it is loaded.

#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "tests/engine/render/GlTestSupport.hpp"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Json;

// Turns particle templates into picture sheets. main opens a hidden GL window, then for each
// chosen entry of EFFECTS parses the JSON, lets StripUnknown cut it down to registered components,
// resets the World, rebuilds the street with BuildStage and starts a copy of the effect. The World
// is stepped to three moments in turn, and each frame is copied into its third of one pixel
// buffer, which ends up as a PNG. An effect that fails is counted and skipped, and the exit code
// reports it.
const glm::ivec2 PANEL{640, 360};
// name serves as template file name, --effect value and PNG name. The moments must rise, because
// main only steps the World forward between them.
struct Effect {
    const char* name;
    glm::vec3 at;      // where the game would put it
    float moments[3];  // seconds after it starts
};
const Effect EFFECTS[] = {
    {"explosion_small", {0, 0.5f, 0}, {0.1f, 0.5f, 1.5f}}, {"explosion_medium", {0, 1.0f, 0}, {0.1f, 0.5f, 1.5f}},
    {"explosion_big", {0, 4.0f, 6}, {0.1f, 0.5f, 1.5f}},   {"blood_effect", {0, 1.2f, 0}, {0.1f, 0.3f, 0.6f}},
    {"gas_fire", {0, 0, 0}, {0.1f, 0.5f, 1.5f}},           {"muzzle_flash", {0, 1.5f, 0}, {0.02f, 0.05f, 0.1f}},
    {"dust_collapse", {0, 0, 8}, {0.1f, 0.5f, 1.5f}},
};

// Asked afresh on each call, since main resets the World between effects.
engine::Scene& Scene() { return engine::World::Get().activeScene(); }

void Place(const char* mesh, const glm::vec3& position, const glm::vec3& scale, const Color& color) {
    GameObject* go = Scene().CreateObject(mesh);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh);
    r->color = color;
}

// A street seen along +z: ground, road, a row of buildings behind and a parked car, sun and camera.
void BuildStage() {
    Place("plane", {0, 0, 0}, {400, 1, 400}, {0.58f, 0.72f, 0.46f, 1});
    // Centred at 0.02 and 0.04 thick, so its top lies 0.04 above the ground plane and the two
    // don't flicker in the same plane.
    Place("box", {0, 0.02f, 0}, {14, 0.04f, 400}, {0.36f, 0.37f, 0.41f, 1});
    const Color walls[] = {{0.96f, 0.86f, 0.70f, 1}, {0.60f, 0.78f, 0.92f, 1}, {0.94f, 0.62f, 0.52f, 1}};
    for (int i = 0; i < 6; ++i) {
        // Varies the skyline without random numbers, so runs can be compared: i = 0 to 5 gives
        // heights 12, 24, 36, 18, 30 and 12. Blocks 14 wide every 16 leave gaps of 2.
        const float h = 12.0f + float((i * 7) % 5) * 6.0f;
        Place("box", {float(i) * 16.0f - 40.0f, h * 0.5f, 30.0f}, {14, h, 12}, walls[i % 3]);
    }
    Place("box", {4.5f, 0.75f, -3.0f}, {1.9f, 1.5f, 4.5f}, {0.9f, 0.2f, 0.2f, 1});
    GameObject* sun = Scene().CreateObject("Sun");
    // quatLookAtLH turns local +z along the given direction: downwards and away from the camera,
    // towards the house fronts.
    sun->transform().SetRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(-0.5f, -0.75f, 0.45f)), glm::vec3(0, 1, 0)));
    sun->AddComponent<engine::Light>();
    Scene().CreateObject("Settings")->AddComponent<engine::RenderSettings>();
    GameObject* cam = Scene().CreateObject("Camera");
    cam->transform().SetLocalPosition({0, 10, -23});
    cam->transform().LookAt({0, 3, 4});
    cam->AddComponent<engine::Camera>();
}

// Edits the node in place and recurses through its children. A node lacking either array passes
// through untouched.
void StripUnknown(Json& node) {
    if (node.contains("components") && node["components"].is_array()) {
        Json kept = Json::array();
        for (const Json& c : node["components"]) {
            // The checks run left to right, so get<std::string>() is reached only for a string.
            const bool known = c.contains("type") && c["type"].is_string() &&
                               engine::TypeRegistry::Get().Find(c["type"].get<std::string>()) != nullptr;
            if (known)
                kept.push_back(c);
            else
                std::printf("  (leaving out %s)\n", c.value("type", std::string("?")).c_str());
        }
        node["components"] = kept;
    }
    if (node.contains("children") && node["children"].is_array())
        for (Json& ch : node["children"]) StripUnknown(ch);
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir = "/tmp/effect-look";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--effect") == 0 && i + 1 < argc)
            only = argv[++i];
        else
            outDir = argv[i];
    }
    // Declared before the renderer, so it is destroyed after it and the context outlives the
    // renderer.
    rendertest::GlContext gl;
    std::string error;
    if (!gl.Create(PANEL, error)) {
        std::fprintf(stderr, "effect_look: %s\n", error.c_str());
        return 1;
    }
    // Has to come before StripUnknown, which keeps only the types TypeRegistry finds.
    engine::RegisterEngineComponents();
    const std::string content = STOMPOLIS_SOURCE_CONTENT_DIR;
    engine::Renderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "effect_look: %s\n", error.c_str());
        return 1;
    }
    int failures = 0;
    for (const Effect& effect : EFFECTS) {
        if (!only.empty() && only != effect.name) continue;
        std::printf("%s\n", effect.name);
        std::ifstream in(content + "/templates/" + effect.name + ".json");
        Json node;
        try {
            // A template file that cannot be opened also ends in the catch, as parse throws on
            // empty input.
            node = Json::parse(in);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "effect_look: %s: %s\n", effect.name, e.what());
            ++failures;
            continue;
        }
        StripUnknown(node);

        engine::World::Reset();
        engine::SceneLoader loader(content);
        GameObject* prototype = loader.AddTemplate(effect.name, node, error);
        // Loader errors are printed even when a prototype comes back; only a null prototype counts
        // as a failure.
        for (const auto& e : loader.errors()) std::fprintf(stderr, "  %s\n", e.c_str());
        if (prototype == nullptr) {
            std::fprintf(stderr, "effect_look: %s: %s\n", effect.name, error.c_str());
            ++failures;
            continue;
        }
        BuildStage();
        GameObject* fx = engine::Instantiate(*prototype);
        fx->transform().SetPosition(effect.at);
        // What the game does for effects that do not play by themselves (blood at each hit).
        for (auto* ps : fx->GetComponentsInChildren<engine::ParticleSystem>())
            if (!ps->playOnAwake) ps->Restart();

        const glm::ivec2 sheet{PANEL.x * 3, PANEL.y};
        std::vector<uint8_t> pixels(static_cast<size_t>(sheet.x) * sheet.y * 4);
        // Moments are measured from here, so they don't depend on what the clock reads when the
        // effect starts.
        const double start = engine::Time::timeAsDouble();
        int panel = 0;
        // Time carries on from one panel to the next: after 0.1 s the second panel steps only the
        // remaining 0.4 s. The 1e-4 slack keeps rounding in the summed time from costing an extra
        // step.
        for (float moment : effect.moments) {
            while (engine::Time::timeAsDouble() - start < moment - 1e-4) engine::World::Get().Step();
            renderer.Render(PANEL);
            const auto& s = renderer.stats();
            std::printf("  %.1f s: %u particles, %u particle draw calls\n", moment, s.particlesDrawn,
                        s.particleDrawCalls);
            // Rows are copied one by one because the sheet is three panels wide: row 2 of panel 1
            // goes from byte 2 * 640 * 4 = 5120 to (2 * 1920 + 640) * 4 = 17920.
            const auto frame = engine::Renderer::ReadPixels(PANEL);
            for (int y = 0; y < PANEL.y; ++y)
                std::memcpy(&pixels[(static_cast<size_t>(y) * sheet.x + static_cast<size_t>(panel * PANEL.x)) * 4],
                            &frame[static_cast<size_t>(y) * PANEL.x * 4], static_cast<size_t>(PANEL.x) * 4);
            ++panel;
        }
        const std::string out = outDir + "/" + effect.name + ".png";
        // Returns 0 on failure, for instance when the output directory does not exist, since the
        // call does not create it.
        if (stbi_write_png(out.c_str(), sheet.x, sheet.y, 4, pixels.data(), sheet.x * 4) == 0) {
            std::fprintf(stderr, "effect_look: cannot write %s\n", out.c_str());
            ++failures;
            continue;
        }
        std::printf("  wrote %s\n", out.c_str());
    }
    // Drops the last effect's objects while the renderer and the GL context still exist.
    engine::World::Reset();
    return failures == 0 ? 0 : 1;
}
