/*
 * Turns touches, keys and the pad's stick into lane changes on the runner. Pointer events only
 * record where a touch began and where it is now; Update does the reading, once per frame, and
 * calls ChangePos with true for right. Keys and stick go through ReadKeys first, so they work
 * without any touch.
 */
#include "game/minigame/Mng_Controller.hpp"

#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/KeyBindings.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"

namespace game {

namespace {
// With no game controller the game counts as running.
bool Halted() {
    const MnG_GameController* game = MnG_GameController::Get();
    return game != nullptr && game->isPause;
}
// A missing runner counts as dead, so input is dropped.
bool RunnerDead() {
    const MnG_PlayerController* runner = MnG_PlayerController::Get();
    return runner == nullptr || runner->isDead;
}
}  // namespace

void Mng_Controller::OnPointerDown(const engine::PointerEventData& e) {
    if (RunnerDead()) return;
    isStartDrag = true;
    prevPos = curPos = e.position;
}

void Mng_Controller::OnDrag(const engine::PointerEventData& e) {
    if (isStartDrag) curPos = e.position;
}

void Mng_Controller::OnPointerUp(const engine::PointerEventData&) { isStartDrag = false; }

void Mng_Controller::Update() {
    ReadKeys();
    // The wait stands still while the game is paused.
    if (!isStartDrag || Halted()) return;
    time -= engine::Time::deltaTime();
    if (time >= 0.0f || curPos.x == prevPos.x) return;
    if (MnG_PlayerController* runner = MnG_PlayerController::Get()) runner->ChangePos(curPos.x > prevPos.x);
    // Ends the drag, so one press gives at most one change; moving on does nothing until the next
    // pointer down.
    isStartDrag = false;
    time = SWIPE_WAIT;
}

void Mng_Controller::ReadKeys() {
    const auto& in = engine::Input::Get();
    const float stick = in.GetPadAxis(engine::PadAxis::LeftX);
    int side = 0;
    if (stick > STICK_ON) side = 1;
    if (stick < -STICK_ON) side = -1;
    // Between the two thresholds the last side holds: 0.6 counts as a push right, easing to 0.4
    // keeps it, and only 0.3 or less frees the stick for another.
    if (side == 0 && (stick > STICK_OFF || stick < -STICK_OFF)) side = stickSide_;  // still pushed
    const bool stickLeft = side == -1 && stickSide_ != -1;
    const bool stickRight = side == 1 && stickSide_ != 1;
    // Stored before the early return below, so a push made during a pause is used up and does not
    // fire on resume.
    stickSide_ = side;

    const bool left = in.GetKeyDown(engine::Key::Left) || KeyBindings::Pressed(KeyAction::Left) ||
                      in.GetPadButtonDown(engine::PadButton::DPadLeft) || stickLeft;
    const bool right = in.GetKeyDown(engine::Key::Right) || KeyBindings::Pressed(KeyAction::Right) ||
                       in.GetPadButtonDown(engine::PadButton::DPadRight) || stickRight;
    // Left and right together cancel out.
    if (left == right || Halted() || RunnerDead()) return;
    if (MnG_PlayerController* runner = MnG_PlayerController::Get()) runner->ChangePos(right);
}

void Mng_Controller::Describe(engine::TypeBuilder<Mng_Controller>& t) { t.Field("time", &Mng_Controller::time); }

}  // namespace game
