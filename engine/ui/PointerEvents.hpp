#pragma once
// What the event system tells the objects under a pointer. Any component (usually a Behaviour, such
// as the game's on-screen stick) takes part by also deriving from one or more of the handler
// interfaces below; the event system finds them on the object hit and then up its parents.

#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class GameObject;

struct PointerEventData {
    // 0 is the mouse; touches are 1 and up (see Input).
    int pointerId = 0;
    // Window pixels, origin at the top left, as Input gives them.
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};          // since this pointer's previous event
    glm::vec2 pressPosition{0.0f};  // where it went down
    // The same in units of the canvas that took the press (y up from the canvas' bottom left).
    glm::vec2 canvasPosition{0.0f};
    glm::vec2 canvasDelta{0.0f};
    glm::vec2 canvasPressPosition{0.0f};
    Canvas* canvas = nullptr;
    GameObject* hit = nullptr;           // topmost raycast target under the pointer now (may be null)
    GameObject* pointerPress = nullptr;  // the object that took the down
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

// A drag starts once the pointer has moved (at once for an object that also took the down, after a
// few pixels otherwise, which also cancels the click) and ends when the pointer goes up.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// Keyboard focus for text entry: the selected object gets these when it gains and loses selection.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
