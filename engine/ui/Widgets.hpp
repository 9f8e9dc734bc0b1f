#pragma once
// State of the UI widgets. The game's rules read and write these headless; the UI renderer only draws
// what they hold.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Component.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

// Listeners added in code; invoked in the order they were added.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(Args... args) const {
        // A listener may add listeners; copy so the walk is stable.
        const auto copy = listeners_;
        for (const auto& l : copy) l(args...);
    }
    size_t size() const { return listeners_.size(); }

private:
    std::vector<Listener> listeners_;
};

class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 24;

    static void Describe(TypeBuilder<Text>& t) {
        t.Field("text", &Text::text).Field("color", &Text::color).Field("fontSize", &Text::fontSize);
    }
};

class Image : public Component {
public:
    Color color = Color::White();
    std::string sprite;
    float fillAmount = 1.0f;  // 0..1, for filled images

    static void Describe(TypeBuilder<Image>& t) {
        t.Field("color", &Image::color).Field("sprite", &Image::sprite).Field("fillAmount", &Image::fillAmount);
    }
};

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to [minValue, maxValue]; listeners hear only real changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    static void Describe(TypeBuilder<Slider>& t) {
        t.Field("minValue", &Slider::minValue).Field("maxValue", &Slider::maxValue).Field("value", &Slider::value_);
    }

private:
    float value_ = 0.0f;
};

// A call that scene data binds to a button: a named action of the game run on a target object.
struct ButtonCall {
    Handle<GameObject> target;
    std::string action;  // registered with Actions::Register, e.g. "UIMapManager.BackToGame"
    int arg = 0;

    static void Describe(RecordBuilder<ButtonCall>& r) {
        r.Field("target", &ButtonCall::target).Field("action", &ButtonCall::action).Field("arg", &ButtonCall::arg);
    }
};

// Named actions that scene data may bind to buttons; the game registers its own at start-up.
class Actions {
public:
    using Fn = std::function<void(GameObject& target, int arg)>;
    static void Register(const std::string& name, Fn fn);
    static bool Has(const std::string& name);
    // Runs the action; an unknown name or a missing target is reported, not fatal.
    static bool Invoke(const std::string& name, GameObject* target, int arg);
};

class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;                // listeners added in code
    std::vector<ButtonCall> calls;  // listeners bound by scene data; run before the code ones

    // A press from a pointer, key or gamepad: ignored while not interactable or not active.
    bool Press();

    static void Describe(TypeBuilder<Button>& t) {
        t.Field("interactable", &Button::interactable).Field("calls", &Button::calls);
    }
};

}  // namespace engine
