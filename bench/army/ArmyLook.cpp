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

#include "bench/support/BenchSession.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/Renderer.hpp"
#include "game/army/BulletController.hpp"
#include "game/army/HelicopterManager.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/ArmyFactory.hpp"
#include "game/level/ScoreManager.hpp"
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
    game::SessionSetup setup;
    setup.audio = setup.events = false;
    auto session = bench::OpenScene(5, error, std::move(setup));
    if (!session) {
        std::fprintf(stderr, "army_look: %s\n", error.c_str());
        return 1;
    }
    engine::QualitySettings::SetLevel(quality);
    int status = 0;
    {
        auto* player = game::PlayerController::Get();
        player->health = 1e9f;
        player->transform().SetLocalRotation(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)));
        game::ScoreManager::Get()->totalScore = 1000000;
        session->RunFor(seconds);
        // A volley from the helicopter, caught in flight.
        if (auto* f = game::ArmyFactory::Get())
            if (auto* pool = f->Holder(game::ArmyType::helicopter); pool != nullptr && pool->childCount() > 0)
                if (auto* heli = pool->GetChild(0)->GetComponent<game::HelicopterManager>())
                    for (int i = 0; i < heli->bulletCount(); ++i) {
                        game::BulletController* b = heli->Bullet(i);
                        if (b == nullptr) continue;
                        b->gameObject()->SetActive(true);
                        b->Attack(*player->gameObject());
                        session->RunFor(0.1f);
                    }
        session->RunFor(0.15f);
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
    }
    return status;
}
