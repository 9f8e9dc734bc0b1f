#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Event.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class Text;

enum class InputContentType { Standard, IntegerNumber };

template <>
struct EnumNames<InputContentType> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 2> names{"Standard", "IntegerNumber"};
};

// A one-line text entry. A tap focuses it (the event system selects it); typed text comes from
// Input::text(), Backspace, Delete, Left, Right, Home and End edit, Enter (or Escape, or a tap
// elsewhere) ends the edit. The text shows through textComponent (rich text off); the placeholder
// shows while the text is empty. characterLimit counts characters (0: no limit).
class InputField : public Behaviour, public IPointerDownHandler, public ISelectHandler, public IDeselectHandler {
public:
    std::string text;
    Handle<Text> placeholder;
    Handle<Text> textComponent;
    int characterLimit = 0;
    InputContentType contentType = InputContentType::Standard;
    bool interactable = true;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    bool isFocused() const { return focused_; }
    // Caret place as a byte offset into text (always at a character boundary).
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int bytes);
    // Whether the blinking caret is lit now (unscaled time).
    bool caretVisible() const;
    void SetTextWithoutNotify(const std::string& t);
    // Focuses / unfocuses through the event system, as a tap would.
    void ActivateInputField();
    void DeactivateInputField();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    static void Describe(TypeBuilder<InputField>& t);

private:
    void Insert(const std::string& typed);
    void Changed();
    void ShowText();
    void RestartBlink();

    bool focused_ = false;
    int caret_ = 0;
    double blinkStart_ = 0.0;
};

}  // namespace engine
