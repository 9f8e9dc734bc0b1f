/*
 * Edits one line of UTF-8 text at a caret held as a byte offset. Focus takes a round trip: a tap
 * or ActivateInputField asks the event system to select the object, and OnSelect then sets
 * focused_, without which Update ignores the keyboard. Typed text passes through Insert, and each
 * edit ends in Changed, which refreshes the display, relights the caret and notifies listeners.
 * OnDeselect closes the edit and reports the final text.
 */
#include "engine/ui/InputField.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

namespace {
constexpr double BLINK_PERIOD = 1.0;  // seconds: lit for the first half

// UTF-8 bytes of the form 10xxxxxx continue a character; any other byte starts one.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps over whole characters: in "é" (C3 A9), from offset 2 it passes the continuation byte at 1
// and stops at 0.
int PrevBoundary(const std::string& s, int i) {
    if (i <= 0) return 0;
    --i;
    while (i > 0 && IsContinuation(s[static_cast<size_t>(i)])) --i;
    return i;
}

int NextBoundary(const std::string& s, int i) {
    const int n = static_cast<int>(s.size());
    if (i >= n) return n;
    ++i;
    while (i < n && IsContinuation(s[static_cast<size_t>(i)])) ++i;
    return i;
}

int CharCount(const std::string& s) {
    int n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}
}  // namespace

void InputField::SetCaretPosition(int bytes) {
    // Clamps first, then backs up to the start of a character: in "aé", offset 2 falls inside the
    // é and becomes 1. The end of the text is a valid place and is never used as an index.
    bytes = std::clamp(bytes, 0, static_cast<int>(text.size()));
    while (bytes > 0 && bytes < static_cast<int>(text.size()) && IsContinuation(text[static_cast<size_t>(bytes)]))
        --bytes;
    caret_ = bytes;
    RestartBlink();
}

bool InputField::caretVisible() const {
    if (!focused_) return false;
    // Time since the last restart, wrapped to one period: 0.7 s after it the caret is dark, 1.2 s
    // after it (0.2 into the next period) lit again.
    return std::fmod(Time::unscaledTimeAsDouble() - blinkStart_, BLINK_PERIOD) < BLINK_PERIOD * 0.5;
}

void InputField::RestartBlink() { blinkStart_ = Time::unscaledTimeAsDouble(); }

void InputField::SetTextWithoutNotify(const std::string& t) {
    text = t;
    caret_ = std::min(caret_, static_cast<int>(text.size()));
    ShowText();
}

void InputField::ActivateInputField() {
    if (EventSystem* es = EventSystem::current()) es->SetSelected(gameObject());
}

// Clearing the selection normally leads to OnDeselect. The direct call covers a field that is
// still focused while the event system is gone or has something else selected.
void InputField::DeactivateInputField() {
    if (EventSystem* es = EventSystem::current(); es != nullptr && es->selected() == gameObject())
        es->SetSelected(nullptr);
    else if (focused_)
        OnDeselect();
}

void InputField::OnEnable() {
    caret_ = static_cast<int>(text.size());
    // Typed markup must appear as plain characters.
    if (Text* t = textComponent.Get()) t->richText = false;
    ShowText();
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::ShowText() {
    if (Text* t = textComponent.Get()) t->text = text;
    if (Text* p = placeholder.Get())
        if (p->gameObject() != nullptr) p->gameObject()->SetActive(text.empty());
}

void InputField::Changed() {
    ShowText();
    RestartBlink();
    onValueChanged.Invoke(text);
}

// Filters the whole input before touching the text, so a burst of characters causes a single
// onValueChanged, and none if nothing is accepted.
void InputField::Insert(const std::string& typed) {
    std::string accepted;
    int count = CharCount(text);
    for (size_t i = 0; i < typed.size();) {
        // The lead byte gives the character's length; a sequence cut off at the end of the input
        // is shortened to the bytes left.
        size_t len = 1;
        const auto b = static_cast<unsigned char>(typed[i]);
        if (b >= 0xF0)
            len = 4;
        else if (b >= 0xE0)
            len = 3;
        else if (b >= 0xC0)
            len = 2;
        len = std::min(len, typed.size() - i);
        const std::string ch = typed.substr(i, len);
        i += len;
        if (len == 1 && b < 0x20) continue;  // control characters never enter the text
        // count starts from the existing text: with a limit of 5 and "abc" present, typing "defg"
        // adds only "de".
        if (characterLimit > 0 && count >= characterLimit) break;
        if (contentType == InputContentType::IntegerNumber) {
            const bool digit = len == 1 && b >= '0' && b <= '9';
            // caret_ doesn't move until the insertion below, so accepted.empty() is what rejects a
            // second minus: "--5" typed into an empty field gives "-5".
            const bool minus =
                len == 1 && b == '-' && caret_ == 0 && accepted.empty() && (text.empty() || text[0] != '-');
            if (!digit && !minus) continue;
        }
        accepted += ch;
        ++count;
    }
    if (accepted.empty()) return;
    text.insert(static_cast<size_t>(caret_), accepted);
    caret_ += static_cast<int>(accepted.size());
    Changed();
}

// Typed text goes in before the editing keys act, so a Backspace in the same frame removes the
// character just typed.
void InputField::Update() {
    if (!focused_) return;
    const Input& in = Input::Get();
    if (!in.text().empty()) Insert(in.text());
    if (in.GetKeyDown(Key::Backspace) && caret_ > 0) {
        const int from = PrevBoundary(text, caret_);
        text.erase(static_cast<size_t>(from), static_cast<size_t>(caret_ - from));
        caret_ = from;
        Changed();
    }
    if (in.GetKeyDown(Key::Delete) && caret_ < static_cast<int>(text.size())) {
        const int to = NextBoundary(text, caret_);
        text.erase(static_cast<size_t>(caret_), static_cast<size_t>(to - caret_));
        Changed();
    }
    if (in.GetKeyDown(Key::Left)) SetCaretPosition(PrevBoundary(text, caret_));
    if (in.GetKeyDown(Key::Right)) SetCaretPosition(NextBoundary(text, caret_));
    if (in.GetKeyDown(Key::Home)) SetCaretPosition(0);
    if (in.GetKeyDown(Key::End)) SetCaretPosition(static_cast<int>(text.size()));
    // Comes last so that onEndEdit reports this frame's edits as well.
    if (in.GetKeyDown(Key::Enter) || in.GetKeyDown(Key::Escape)) DeactivateInputField();
}

void InputField::OnPointerDown(const PointerEventData& e) {
    if (!interactable || !isActiveAndEnabled()) return;
    ActivateInputField();
    // Put the caret where the tap landed in the text.
    Text* t = textComponent.Get();
    const RectTransform* rt =
        t != nullptr && t->gameObject() != nullptr ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
    // Without a usable layout the tap can't be mapped, and a zero size would be a divisor below;
    // the caret goes to the end instead.
    if (rt == nullptr || !rt->laidOut() || rt->localRect().width() <= 0.0f || rt->localRect().height() <= 0.0f) {
        SetCaretPosition(static_cast<int>(text.size()));
        return;
    }
    // Converts canvas units to the text's own: a rect 200 wide on the canvas and 100 locally has
    // scale 2, so a tap 50 from its left edge lands at 25.
    const glm::vec2 scale = rt->rect().size() / rt->localRect().size();
    const glm::vec2 local = (e.canvasPosition - rt->rect().min) / scale;
    SetCaretPosition(t->Layout().NearestCaret(local));
}

void InputField::OnSelect() {
    // A repeated select must not start text input again or restart the blink.
    if (focused_) return;
    focused_ = true;
    RestartBlink();
    if (EventSystem* es = EventSystem::current(); es != nullptr && es->textInputHook) es->textInputHook(true);
}

void InputField::OnDeselect() {
    if (!focused_) return;
    // Cleared before the callbacks, so a listener that deactivates the field again doesn't end the
    // edit twice.
    focused_ = false;
    if (EventSystem* es = EventSystem::current(); es != nullptr && es->textInputHook) es->textInputHook(false);
    onEndEdit.Invoke(text);
}

void InputField::Describe(TypeBuilder<InputField>& t) {
    t.Field("text", &InputField::text)
        .Field("placeholder", &InputField::placeholder)
        .Field("textComponent", &InputField::textComponent)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("interactable", &InputField::interactable);
}

}  // namespace engine
