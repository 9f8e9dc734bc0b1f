// The level camera's picture of the real dinosaurs on the real city: from behind, every kind stands
// low and central in the frame with the street ahead of it showing above its head, on a desktop
// window, a wide phone held sideways and a phone held upright.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/platform/Input.hpp"
#include "engine/render/Camera.hpp"
#include "game/core/DataManager.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/level/ScreenBox.hpp"
#include "tests/game/ContentSession.hpp"

namespace {

struct Screen {
    const char* name;
    glm::ivec2 size;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class FramingTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        session = gametest::OpenPlayable(3);
        ASSERT_NE(session, nullptr);
    }
    void TearDown() override {
        session.reset();
        engine::Input::Get().SetScreenSize({1280, 720});
    }

    // The dinosaur's box on screen as fractions of the screen (0,0 top left), a second after the
    // level opens with dinosaur `kind`, its start cleared of anything tall so that the camera is free.
    game::ScreenBox Framed(int kind, glm::vec2 screen) {
        game::DataManager::Get()->curPlayer = kind;
        std::string error;
        EXPECT_TRUE(session->OpenScene(1, error)) << error;
        session->Frames(60);
        const game::PlayerController* player = game::PlayerController::Get();
        const engine::Camera* cam = engine::Camera::main();
        if (player == nullptr || cam == nullptr) return {};
        game::ScreenBox box = game::ScreenBox::Of(*player->gameObject(), *cam, screen);
        box.min /= screen;
        box.max /= screen;
        return box;
    }

    std::unique_ptr<game::GameSession> session;
};

TEST_P(FramingTest, EveryDinosaurStandsLowAndCentralWithTheWayAheadShowing) {
    const glm::vec2 screen(GetParam().size);
    engine::Input::Get().SetScreenSize(GetParam().size);
    const int kinds = static_cast<int>(game::DataManager::Get()->playerPrefabs.size());
    ASSERT_GE(kinds, 8);
    for (int kind = 0; kind < kinds; ++kind) {
        SCOPED_TRACE("dinosaur " + std::to_string(kind));
        const game::ScreenBox box = Framed(kind, screen);
        ASSERT_TRUE(box.valid);
        // Its head low enough for the street ahead to show above it, high enough that it fills the lower
        // half; its middle near the picture's; its sides in the picture; its feet and tail near the bottom.
        EXPECT_GT(box.min.y, 0.25f);
        EXPECT_LT(box.min.y, 0.55f);
        EXPECT_GT(box.max.y, 0.75f);
        EXPECT_NEAR((box.min.x + box.max.x) * 0.5f, 0.5f, 0.12f);
        EXPECT_GT(box.min.x, 0.1f);
        EXPECT_LT(box.max.x, 0.9f);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FramingTest,
                         ::testing::Values(Screen{"desktop", {1280, 720}}, Screen{"phone", {2400, 1080}},
                                           Screen{"portrait", {540, 960}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
