#pragma once
// Routes pointers, keys and the gamepad to the UI. One per world: the app (or a test) makes one and
// adds it to the World, and it works on every live Canvas:
//
//   engine::EventSystem events;            // becomes EventSystem::current()
//   engine::World::Get().AddSystem(&events);
//
// It does not remove itself from the World; whoever added it removes it (or resets the world) before
// it goes away. Each frame, before the behaviours' Update, it lays the canvases out and then handles
// the frame's Input::pointerEvents() in order, each pointer on its own: a Down goes to the topmost
// raycast target under it (canvases by sortOrder, then later siblings over earlier ones) and the
// handlers are looked up on that object and then up its parents; Moves become drags of the object
// that took the drag; an Up goes to the object that took the down and clicks it when the pointer is
// still over the same click handler. Input keeps a frame's events until Input::BeginFrame(), which the
// game's frame calls once the frame is over; an engine test that steps the World itself pushes its
// pointers, steps one frame and calls Input::Get().BeginFrame() before the next (a repeated Down of a
// pointer already down, or an Up of one that is not, is ignored).
//
// Keyboard and gamepad: Tab / Shift+Tab and the D-pad move a focus among the visible interactable
// Buttons (the D-pad to the nearest one in its direction); Enter or the pad's A presses the focused
// one. The arrow keys are left to the game. With nothing focused, the first Tab or D-pad press
// focuses the first button of the topmost panel. A focused button that goes away leaves no focus;
// a pointer press clears it.

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class Button;
class Canvas;
class GameObject;

class EventSystem : public System {
public:
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The most recently made event system still alive, or null.
    static EventSystem* current();

    // A press that moves this many pixels starts dragging a parent that takes drags (a scroll view
    // behind a button) and cancels the click.
    float dragThreshold = 10.0f;
    bool navigation = true;
    // Called with true when a text field gains focus and false when it loses it (the app starts and
    // stops the platform's text input with it).
    std::function<void(bool)> textInputHook;

    void BeginFrame() override;

    // The topmost raycast target at a window pixel (origin top left), or null; `canvas` receives its
    // canvas. Uses the last layout pass.
    GameObject* Raycast(glm::vec2 screenPixel, Canvas** canvas = nullptr) const;
    bool IsPointerOverUi(glm::vec2 screenPixel) const { return Raycast(screenPixel) != nullptr; }
    // The object that took the down of a pointer that is still down, or null.
    GameObject* PressedBy(int pointerId) const;

    GameObject* selected() const { return selected_.Get(); }
    // Moves the selection (text entry focus), telling the old and new objects.
    void SetSelected(GameObject* go);

    Button* focused() const;
    void SetFocused(Button* b);
    // The buttons the focus can move among, in Tab order (top canvas first, then tree order).
    std::vector<Button*> NavigableButtons() const;

private:
    struct Pointer {
        int id = 0;
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        Handle<GameObject> press, click, drag;
        Handle<Canvas> canvas;
        bool dragging = false;
    };
    Pointer* Find(int id);
    PointerEventData MakeData(const Pointer& p, glm::vec2 delta, GameObject* hit) const;
    void Down(int id, glm::vec2 pos);
    void Move(int id, glm::vec2 pos);
    void Up(int id, glm::vec2 pos);
    void Navigate();
    Button* FirstOfTopPanel() const;

    std::vector<Pointer> pointers_;
    Handle<GameObject> selected_;
    Handle<Button> focused_;
    mutable std::vector<Canvas*> sorted_;
};

}  // namespace engine
