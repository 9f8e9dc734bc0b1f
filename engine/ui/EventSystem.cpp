/*
 * Turns the frame's pointer events and key presses into calls on UI handlers. BeginFrame runs the
 * layout first, because hit tests and navigation read the canvases' node lists, then passes each
 * event to Down, Move or Up, and handles keyboard and gamepad focus last. Down records in a
 * Pointer which objects take the press, the click and the drag, and later events with the same id
 * go back to those objects. They are held as handles, since a handler may destroy them between
 * events.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiLayout.hpp"
#include "engine/ui/UiNode.hpp"

namespace engine {

namespace {
EventSystem* currentSystem = nullptr;

// The first component implementing I on `from` or above it (a live one, for behaviours).
template <class I>
I* FindHandler(GameObject* from, GameObject** owner = nullptr) {
    // Climbing from the hit object lets a press on a label or icon inside a button reach the
    // button's own handler.
    for (GameObject* go = from; go != nullptr; go = go->parent()) {
        for (const auto& c : go->components()) {
            I* h = dynamic_cast<I*>(c.get());
            if (h == nullptr) continue;
            // A disabled behaviour does not end the search; a handler further up can still take
            // the event. Components that are not behaviours skip this test.
            if (const auto* b = dynamic_cast<const Behaviour*>(c.get()); b != nullptr && !b->isActiveAndEnabled())
                continue;
            if (owner != nullptr) *owner = go;
            return h;
        }
    }
    if (owner != nullptr) *owner = nullptr;
    return nullptr;
}

// The handler on exactly this object (ups and drags go back to the object that took the press).
template <class I>
I* HandlerOn(GameObject* go) {
    if (go == nullptr || !go->activeInHierarchy()) return nullptr;
    GameObject* owner = nullptr;
    // The search may climb to a parent, so the owner is compared with go to reject a handler that
    // sits higher up.
    I* h = FindHandler<I>(go, &owner);
    return owner == go ? h : nullptr;
}

bool IsRaycastTarget(const UiNode& n) {
    return (n.image != nullptr && n.image->raycastTarget) || (n.text != nullptr && n.text->raycastTarget);
}
}  // namespace

EventSystem::EventSystem() { currentSystem = this; }

EventSystem::~EventSystem() {
    // An older system that is destroyed after a newer one was constructed must not unset the newer
    // one.
    if (currentSystem == this) currentSystem = nullptr;
}

EventSystem* EventSystem::current() { return currentSystem; }

GameObject* EventSystem::Raycast(glm::vec2 px, Canvas** canvasOut) const {
    Canvas::Sorted(sorted_);
    // Canvases and nodes are both walked backwards: what is drawn last lies on top, so the first
    // match is the front one.
    for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
        Canvas* c = *it;
        const glm::vec2 p = c->ScreenToCanvas(px);
        const auto& nodes = c->nodes();
        for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
            if (!n->blocksRaycasts || !IsRaycastTarget(*n) || !n->world.Contains(p)) continue;
            // A handler earlier this frame may have hidden it since the layout pass.
            if (!n->object->activeInHierarchy()) continue;
            // A negative index means the node is not clipped. Otherwise the point must also lie
            // inside the clip rect, so the cut-off part of a node takes no presses.
            if (n->clip >= 0 && !c->clips()[static_cast<size_t>(n->clip)].Contains(p)) continue;
            if (canvasOut != nullptr) *canvasOut = c;
            return n->object;
        }
    }
    if (canvasOut != nullptr) *canvasOut = nullptr;
    return nullptr;
}

GameObject* EventSystem::PressedBy(int id) const {
    for (const Pointer& p : pointers_)
        if (p.id == id) return p.press.Get();
    return nullptr;
}

void EventSystem::SetSelected(GameObject* go) {
    GameObject* old = selected_.Get();
    if (old == go) return;
    // Stored before the callbacks run, so a handler that selects the same object again returns at
    // the check above instead of recursing.
    selected_ = go;
    if (auto* h = HandlerOn<IDeselectHandler>(old)) h->OnDeselect();
    if (auto* h = HandlerOn<ISelectHandler>(go)) h->OnSelect();
}

Button* EventSystem::focused() const { return focused_.Get(); }
void EventSystem::SetFocused(Button* b) { focused_ = b; }

EventSystem::Pointer* EventSystem::Find(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

PointerEventData EventSystem::MakeData(const Pointer& p, glm::vec2 delta, GameObject* hit) const {
    PointerEventData e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.hit = hit;
    e.pointerPress = p.press.Get();
    e.dragging = p.dragging;
    Canvas* c = p.canvas.Get();
    // A press that hit nothing has no canvas; the topmost one then supplies the canvas
    // coordinates. With no canvas at all, pixels are used at scale 1.
    if (c == nullptr) {
        Canvas::Sorted(sorted_);
        if (!sorted_.empty()) c = sorted_.back();
    }
    e.canvas = c;
    const float scale = c != nullptr ? c->scaleFactor() : 1.0f;
    e.canvasPosition = c != nullptr ? c->ScreenToCanvas(p.position) : p.position;
    e.canvasPressPosition = c != nullptr ? c->ScreenToCanvas(p.pressPosition) : p.pressPosition;
    // Screen y grows downwards and canvas y upwards, so y changes sign: at scale 2 a move of (10,
    // 6) pixels becomes (5, -3) canvas units.
    e.canvasDelta = glm::vec2(delta.x, -delta.y) / scale;
    return e;
}

void EventSystem::Down(int id, glm::vec2 pos) {
    if (Find(id) != nullptr) return;  // already down: a frame's events seen twice
    Pointer p;
    p.id = id;
    p.position = p.pressPosition = pos;
    Canvas* canvas = nullptr;
    GameObject* hit = Raycast(pos, &canvas);
    p.canvas = canvas;

    GameObject *downOwner = nullptr, *clickOwner = nullptr, *dragOwner = nullptr, *selectOwner = nullptr;
    IPointerDownHandler* down = FindHandler<IPointerDownHandler>(hit, &downOwner);
    FindHandler<IPointerClickHandler>(hit, &clickOwner);
    FindHandler<IDragHandler>(hit, &dragOwner);
    FindHandler<ISelectHandler>(hit, &selectOwner);
    // Without a down handler the click owner stands in, so PressedBy and pointerPress still name
    // the pressed object.
    p.press = downOwner != nullptr ? downOwner : clickOwner;
    p.click = clickOwner;
    p.drag = dragOwner;
    // Added before any handler runs, so one that calls PressedBy already finds this press.
    pointers_.push_back(p);

    // A tap anywhere else ends text entry; keyboard focus gives way to the pointer.
    if (selected_.Get() != nullptr && selected_.Get() != selectOwner) SetSelected(nullptr);
    focused_ = nullptr;
    if (down != nullptr) down->OnPointerDown(MakeData(p, glm::vec2(0.0f), hit));
}

void EventSystem::Move(int id, glm::vec2 pos) {
    Pointer* p = Find(id);
    if (p == nullptr) return;  // hovering, or a pointer that went down before this system existed
    const glm::vec2 delta = pos - p->position;
    if (delta == glm::vec2(0.0f)) return;
    p->position = pos;
    GameObject* drag = p->drag.Get();
    if (drag == nullptr || !drag->activeInHierarchy()) return;
    if (!p->dragging) {
        const bool own = drag == p->press.Get();
        // When the drag belongs to another object than the press, the pointer must first travel
        // dragThreshold screen pixels from where it went down. With a threshold of 10, an offset
        // of (6, 7), about 9.2, is still a press, while (6, 8), exactly 10, starts the drag. An
        // object that takes both starts dragging at the first movement.
        if (!own && glm::length(pos - p->pressPosition) < dragThreshold) return;
        p->dragging = true;
        if (!own) {
            // The drag belongs to a parent (a list behind a button): the button lets go, no click.
            GameObject* press = p->press.Get();
            // Cleared before the up call below, so that the later Up has neither a press nor a
            // click left to deliver.
            p->press = nullptr;
            p->click = nullptr;
            if (auto* h = HandlerOn<IPointerUpHandler>(press)) h->OnPointerUp(MakeData(*p, delta, nullptr));
        }
        if (auto* h = HandlerOn<IBeginDragHandler>(drag)) h->OnBeginDrag(MakeData(*p, delta, nullptr));
    }
    // The handler may have deactivated or destroyed things; look it up again.
    if (auto* h = HandlerOn<IDragHandler>(p->drag.Get())) h->OnDrag(MakeData(*p, delta, nullptr));
}

void EventSystem::Up(int id, glm::vec2 pos) {
    Pointer* found = Find(id);
    if (found == nullptr) return;
    // Copied and taken off the list before any handler runs, so changes to pointers_ cannot
    // disturb this release and the id is free for a new press.
    Pointer p = *found;
    pointers_.erase(pointers_.begin() + (found - pointers_.data()));
    const glm::vec2 delta = pos - p.position;
    p.position = pos;
    GameObject* hit = Raycast(pos);
    const PointerEventData e = MakeData(p, delta, hit);
    // The up comes before the click, so a button has already dropped its pressed count when its
    // listeners run.
    if (auto* h = HandlerOn<IPointerUpHandler>(p.press.Get())) h->OnPointerUp(e);
    if (p.dragging)
        if (auto* h = HandlerOn<IEndDragHandler>(p.drag.Get())) h->OnEndDrag(e);
    // A click needs the release to find the same owner as the press: sliding from a button's label
    // to its icon still clicks, sliding off the button does not.
    if (GameObject* click = p.click.Get()) {
        GameObject* over = nullptr;
        IPointerClickHandler* h = FindHandler<IPointerClickHandler>(hit, &over);
        if (h != nullptr && over == click) h->OnPointerClick(e);
    }
}

// The order of the result is also the Tab order: topmost canvas first, then node order within it.
// The node's flags date from the last layout pass, so IsInteractable is asked as well to catch
// changes made since.
std::vector<Button*> EventSystem::NavigableButtons() const {
    std::vector<Button*> out;
    Canvas::Sorted(sorted_);
    for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it)
        for (const UiNode& n : (*it)->nodes())
            if (n.button != nullptr && n.interactable && n.alpha > 0.01f && n.world.width() > 0.0f &&
                n.world.height() > 0.0f && n.button->IsInteractable())
                out.push_back(n.button);
    return out;
}

Button* EventSystem::FirstOfTopPanel() const {
    Canvas::Sorted(sorted_);
    for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
        const auto& nodes = (*it)->nodes();
        if (nodes.empty()) continue;
        // The root's children are its panels; later ones lie on top.
        int best = -1;
        // A node's end is the index just past its subtree, so this hops from one child of the root
        // to the next: if node 1 ends at 4, the next panel is node 4. Later panels overwrite best,
        // which leaves the first usable button of the last panel that has one.
        for (int i = 1; i < static_cast<int>(nodes.size()); i = nodes[static_cast<size_t>(i)].end) {
            const UiNode& panel = nodes[static_cast<size_t>(i)];
            for (int k = i; k < panel.end; ++k) {
                const UiNode& n = nodes[static_cast<size_t>(k)];
                if (n.button != nullptr && n.interactable && n.alpha > 0.01f && n.button->IsInteractable()) {
                    best = k;
                    break;
                }
            }
        }
        if (best >= 0) return nodes[static_cast<size_t>(best)].button;
    }
    return nullptr;
}

void EventSystem::Navigate() {
    const Input& in = Input::Get();
    // Built only when something has focus. After the check below, a focused button is known to be
    // in this list, so the Tab code can rely on finding it and on a size above zero.
    const std::vector<Button*> buttons = focused_.Get() != nullptr ? NavigableButtons() : std::vector<Button*>{};
    if (Button* f = focused_.Get(); f != nullptr && std::find(buttons.begin(), buttons.end(), f) == buttons.end())
        focused_ = nullptr;

    // While a text field has the keyboard, keys belong to it.
    if (GameObject* sel = selected_.Get(); sel != nullptr && sel->activeInHierarchy()) return;

    const bool tab = in.GetKeyDown(Key::Tab);
    glm::vec2 dir(0.0f);
    // Directions are in screen space, with y pointing down, to match the centres compared below.
    // If two are pressed in one frame, the later test wins.
    if (in.GetPadButtonDown(PadButton::DPadUp)) dir = {0.0f, -1.0f};
    if (in.GetPadButtonDown(PadButton::DPadDown)) dir = {0.0f, 1.0f};
    if (in.GetPadButtonDown(PadButton::DPadLeft)) dir = {-1.0f, 0.0f};
    if (in.GetPadButtonDown(PadButton::DPadRight)) dir = {1.0f, 0.0f};
    if (tab || dir != glm::vec2(0.0f)) {
        Button* f = focused_.Get();
        if (f == nullptr) {
            focused_ = FirstOfTopPanel();
        } else if (tab) {
            const auto& list = buttons;
            const auto at = std::find(list.begin(), list.end(), f) - list.begin();
            const auto n = static_cast<long>(list.size());
            // Adding n keeps the remainder from going negative when stepping back from the first
            // button: with five buttons, (0 - 1 + 5) % 5 is 4, the last one.
            const long next = in.GetKey(Key::LeftShift) ? (at - 1 + n) % n : (at + 1) % n;
            focused_ = list[static_cast<size_t>(next)];
        } else {
            // The nearest button in the pressed direction, favouring ones straight ahead.
            auto centre = [](const Button* b) {
                const Canvas* c = Canvas::Of(b->gameObject());
                const UiNode* n = c != nullptr ? c->NodeOf(b->gameObject()) : nullptr;
                // Centres are compared in screen pixels because the buttons may lie on canvases
                // with different scales.
                return n != nullptr ? c->CanvasToScreen(n->world.center()) : glm::vec2(0.0f);
            };
            const glm::vec2 from = centre(f);
            Button* best = nullptr;
            float bestScore = 1e30f;
            for (Button* b : buttons) {
                if (b == f) continue;
                const glm::vec2 v = centre(b) - from;
                const float along = glm::dot(v, dir);
                // Leaves out buttons behind the focused one or level with it, so pressing right
                // cannot move to the left.
                if (along <= 1.0f) continue;
                const float across = std::abs(v.x * dir.y - v.y * dir.x);
                // Sideways distance counts double and the lowest score wins: going right, a button
                // 100 ahead and 10 aside scores 120 and beats one 60 ahead and 40 aside, which
                // scores 140.
                const float score = along + 2.0f * across;
                if (score < bestScore) {
                    bestScore = score;
                    best = b;
                }
            }
            if (best != nullptr) focused_ = best;
        }
    }
    // Focus is read again, so Enter in the same frame as Tab presses the newly focused button.
    // Pulse goes before Press because the listeners may destroy the button.
    if (Button* f = focused_.Get(); f != nullptr && (in.GetKeyDown(Key::Enter) || in.GetPadButtonDown(PadButton::A))) {
        f->Pulse();
        f->Press();
    }
}

void EventSystem::BeginFrame() {
    const Input& in = Input::Get();
    UiLayout::RunAll(glm::vec2(in.screenSize()));
    // By index: a handler that feeds Input (a test, the bot) may add to the list while we walk it.
    for (size_t i = 0; i < in.pointerEvents().size(); ++i) {
        // Copied, because an event added by a handler may move the list's storage.
        const PointerEvent ev = in.pointerEvents()[i];
        switch (ev.type) {
            case PointerEvent::Type::Down:
                Down(ev.id, ev.position);
                break;
            case PointerEvent::Type::Move:
                Move(ev.id, ev.position);
                break;
            case PointerEvent::Type::Up:
                Up(ev.id, ev.position);
                break;
        }
    }
    // Runs after the pointer events because a press clears the focus: a Tab in the same frame then
    // starts from the top panel.
    if (navigation) Navigate();
}

}  // namespace engine
