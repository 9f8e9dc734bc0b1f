#include "app/RunnerBot.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "game/minigame/MnG_ThingCollision.hpp"

namespace {

constexpr int DECIDE_FRAMES = 6;
constexpr float TOUCH_X = 640.0f, TOUCH_Y = 560.0f;  // on the touch area, under the panels' buttons
constexpr int POINTER = 80;

template <class F>
void Walk(engine::GameObject& go, const F& visit) {
    if (!go.activeInHierarchy()) return;
    visit(go);
    for (const auto& c : go.children()) Walk(*c, visit);
}

}  // namespace

bool RunnerBot::Missed(const engine::GameObject& tank, float speed) {
    const double x = tank.transform().position().x;
    for (const Seen& s : seen_)
        if (s.tank.Get() == &tank && std::abs(s.at - x) < 1.0) return s.missed;
    // Faster running, more misjudged tanks: one in two hundred up to 18 m/s, one in seven at 30 m/s.
    const float chance = std::clamp(0.005f + (speed - 18.0f) * 0.012f, 0.005f, 0.45f);
    Seen& s = seen_[seenNext_];
    seenNext_ = (seenNext_ + 1) % 32;
    s.tank = const_cast<engine::GameObject*>(&tank);
    s.at = x;
    s.missed = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < chance;
    return s.missed;
}

int RunnerBot::ChooseLane(float x, float z, float speed) {
    // Per lane: the nearest tank it sees ahead and the things to knock within a second's run.
    const float lanes[3] = {4.0f, 0.0f, -4.0f};
    float tank[3] = {1e9f, 1e9f, 1e9f};
    int loot[3] = {0, 0, 0};
    const float reach = std::max(25.0f, speed * 1.2f);
    for (const auto& root : engine::World::Get().activeScene().roots()) {
        Walk(*root, [&](engine::GameObject& go) {
            if (go.tag != "Tank" && go.tag != "CanDestroy") return;
            const glm::vec3 p = go.transform().position();
            const float ahead = p.x - x;
            // A tank beside the runner still blocks a lane change until both have passed (half a tank
            // and half a runner, with room to spare).
            const float behind = go.tag == "Tank" ? -9.0f : -3.0f;
            if (ahead < behind || ahead > reach || p.y < -1.0f || p.y > 2.0f) return;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(p.z - lanes[i]) > 2.6f) continue;
                if (go.tag == "Tank") {
                    if (!Missed(go, speed)) tank[i] = std::min(tank[i], ahead);
                } else if (const auto* t = go.GetComponent<game::MnG_ThingCollision>(); t == nullptr || !t->isCall) {
                    ++loot[i];
                }
            }
        });
    }
    const int cur = z > 2.0f ? 0 : z < -2.0f ? 2 : 1;
    auto score = [&](int i) {
        // A tank inside two seconds' run is to be left; loot pulls; staying is cheap.
        float s = static_cast<float>(loot[i]) * 2.0f;
        if (tank[i] < speed * 2.0f) s -= 100.0f - std::max(tank[i], 0.0f);
        if (i == cur) s += 0.5f;
        return s;
    };
    int best = cur;
    for (int i : {cur - 1, cur + 1})
        if (i >= 0 && i < 3 && score(i) > score(best)) best = i;
    return best;
}

void RunnerBot::StartSwipe(bool right) {
    swipeRight_ = right;
    swipeFrame_ = 0;
}

bool RunnerBot::BeforeFrame() {
    game::MnG_GameController* game = game::MnG_GameController::Get();
    if (game == nullptr) return false;
    auto& in = engine::Input::Get();
    if (enterDown_) in.SetKey(engine::Key::Enter, enterDown_ = false);
    ++frame_;

    // A swipe in progress: down, a sideways drag, held past the swipe's wait, then up.
    if (swipeFrame_ >= 0) {
        const float dx = swipeRight_ ? SWIPE_PIXELS : -SWIPE_PIXELS;
        if (swipeFrame_ == 0) in.PushPointer(engine::PointerEvent::Type::Down, POINTER, {TOUCH_X, TOUCH_Y});
        if (swipeFrame_ == 1) in.PushPointer(engine::PointerEvent::Type::Move, POINTER, {TOUCH_X + dx, TOUCH_Y});
        if (++swipeFrame_ > SWIPE_FRAMES) {
            in.PushPointer(engine::PointerEvent::Type::Up, POINTER, {TOUCH_X + dx, TOUCH_Y});
            swipeFrame_ = -1;
        }
        return true;
    }

    const game::MnG_PlayerController* runner = game::MnG_PlayerController::Get();
    const bool panel = (game->startPanel && game->startPanel->activeSelf()) ||
                       (game->gameoverPanel && game->gameoverPanel->activeSelf());
    if (panel) {
        // Read the panel for a moment, then confirm: start, continue or restart.
        if (++waitFrames_ > 90) {
            in.SetKey(engine::Key::Enter, enterDown_ = true);
            waitFrames_ = 0;
        }
        return true;
    }
    waitFrames_ = 0;
    if (runner == nullptr || runner->isDead || game->isPause || frame_ % DECIDE_FRAMES != 0) return true;

    const glm::vec3 at = runner->transform().position();
    const int cur = at.z > 2.0f ? 0 : at.z < -2.0f ? 2 : 1;
    // A slip of the finger off an edge lane now and then (never twice while warned, unless it slips
    // twice).
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    if ((cur == 0 || cur == 2) && unit(rng_) < (runner->isWillDead ? 0.0005f : 0.002f)) {
        StartSwipe(cur == 2);
        return true;
    }
    const int lane = ChooseLane(at.x, at.z, runner->speed);
    // Lanes are listed left (+z) first: a higher index is to the right.
    if (lane != cur) StartSwipe(lane > cur);
    return true;
}
