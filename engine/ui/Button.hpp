#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Actions.hpp"
#include "engine/ui/Event.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class Image;

// A call that scene data binds to a button: a named action of the game run on a target object.
struct ButtonCall {
    Handle<GameObject> target;
    std::string action;  // registered with Actions::Register, e.g. "UIMapManager.BackToGame"
    int arg = 0;

    static void Describe(RecordBuilder<ButtonCall>& r);
};

// A pressable widget. A pointer press clicks when it goes up over the same button; Press() is the
// path for code, keys and the gamepad. The target graphic (the Image on the same object unless set)
// is tinted by the state colours, and the button shrinks a little while held; both ease on unscaled
// time, so they also work while the game is paused.
class Button : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    Event<> onClick;                // listeners added in code
    std::vector<ButtonCall> calls;  // listeners bound by scene data; run before the code ones
    Handle<Image> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.55f};  // also dims the labels under the button
    float fadeDuration = 0.1f;                        // seconds between state colours
    float pressedScale = 0.94f;

    // A press from a pointer, key or gamepad: ignored while not interactable or not active.
    bool Press();
    // Its own flag, its object active, and no CanvasGroup above switching interaction off.
    bool IsInteractable() const;
    bool isPressed() const { return pressCount_ > 0; }
    Image* graphic() const;
    // The tint the graphic is drawn with now, and how far the disabled look has faded in (0..1).
    Color tint() const { return tint_; }
    float disabledAmount() const { return disabled_; }
    // Scale the pressed look applies around the pivot now.
    float visualScale() const { return scale_; }
    // The pressed look for a moment, for presses that have no pointer (keys, gamepad).
    void Pulse() { scale_ = pressedScale; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

    static void Describe(TypeBuilder<Button>& t);

private:
    Color TargetTint() const;

    int pressCount_ = 0;  // pointers holding it down
    Color tint_ = Color::White();
    float disabled_ = 0.0f;
    float scale_ = 1.0f;
};

}  // namespace engine
