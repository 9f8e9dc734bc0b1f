// City level 5 with its three waves called at once and left to close in on a dinosaur that stands
// still for `seconds` (default 40), a helicopter volley in the air, rendered once from the dinosaur's
// camera to a PNG: a way to judge by eye how soldiers, vehicles, the helicopter and the rockets' trails
// read. Usage (needs a display or Xvfb):
//   army_look [out.png] [--seconds S] [--turn DEGREES] [--quality 0|1|2]

#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "engine/scene/ContentPaths.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/GameTypes.hpp"
#include "game/army/BulletController.hpp"
#include "game/army/HelicopterManager.hpp"
#include "game/core/Boot.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/ArmyFactory.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"
#include "tests/engine/render/GlTestSupport.hpp"

int main(int argc, char** argv) {
    std::string out = "/tmp/army-look.png";
    float seconds = 40.0f, turn = 0.0f;
    int quality = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = static_cast<float>(std::atof(argv[++i]));
        else if (std::strcmp(argv[i], "--turn") == 0 && i + 1 < argc)
            turn = static_cast<float>(std::atof(argv[++i]));
        else if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc)
            quality = std::atoi(argv[++i]);
        else
            out = argv[i];
    }
    const glm::ivec2 size{1280, 720};
    rendertest::GlContext gl;
    std::string error;
    if (!gl.Create(size, error)) {
        std::fprintf(stderr, "army_look: %s\n", error.c_str());
        return 1;
    }
    engine::QualitySettings::SetLevel(quality);
    const auto root = engine::FindContentRoot({}, error);
    engine::SceneLoader loader(root);
    if (root.empty() || !loader.LoadBuildList(error)) {
        std::fprintf(stderr, "army_look: %s\n", error.c_str());
        return 1;
    }
    auto store = engine::PrefStore::OpenInMemory();
    engine::Prefs::Use(store.get());
    engine::Random::InitState(1);
    game::RegisterGameComponents();
    auto& world = engine::World::Get();
    loader.Install(world);
    engine::ClipLibrary::SetContentRoot(root);
    engine::TextureLibrary::Get().SetContentRoot(root);
    int status = 0;
    {
        engine::PhysicsSystem physics;
        world.AddSystem(&physics);
        engine::NavSystem nav;
        world.AddSystem(&nav);
        game::BootPersistentManagers([&](const std::string& n, std::string& e) { return loader.GetTemplate(n, e); });
        world.SetActiveScene(loader.LoadScene(5, error));
        world.Step();
        game::UIMapManager::Get()->BackToGame(1);
        auto* player = game::PlayerController::Get();
        player->health = 1e9f;
        player->transform().localRotation = glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0));
        game::ScoreManager::Get()->totalScore = 1000000;
        world.RunFor(seconds);
        // A volley from the helicopter, caught in flight.
        if (auto* f = game::ArmyFactory::Get())
            if (auto* pool = f->Holder(game::ArmyType::helicopter); pool != nullptr && pool->childCount() > 0)
                if (auto* heli = pool->GetChild(0)->GetComponent<game::HelicopterManager>())
                    for (int i = 0; i < heli->bulletCount(); ++i) {
                        game::BulletController* b = heli->Bullet(i);
                        if (b == nullptr) continue;
                        b->gameObject()->SetActive(true);
                        b->Attack(*player->gameObject());
                        world.RunFor(0.1f);
                    }
        world.RunFor(0.15f);
        engine::Renderer renderer;
        if (!renderer.Init(error)) {
            std::fprintf(stderr, "army_look: %s\n", error.c_str());
            status = 1;
        } else {
            renderer.Render(size);
            const auto pixels = engine::Renderer::ReadPixels(size);
            if (stbi_write_png(out.c_str(), size.x, size.y, 4, pixels.data(), size.x * 4) == 0) {
                std::fprintf(stderr, "army_look: cannot write %s\n", out.c_str());
                status = 1;
            } else {
                std::printf("wrote %s\n", out.c_str());
            }
        }
        engine::World::Reset();
        world.RemoveSystem(&nav);
        world.RemoveSystem(&physics);
    }
    engine::Prefs::Use(nullptr);
    return status;
}
