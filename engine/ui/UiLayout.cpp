#include "engine/ui/UiLayout.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <typeinfo>

#include "engine/core/ComponentCast.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "engine/ui/UiNode.hpp"

namespace engine {

namespace {
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Sinks for the Feed functions below. The recorder keeps what a pass read. The checker walks the
// record against the present: a difference in a node's structure (its components, their enabled
// flags, its active children) ends the check, since the node's gathered pointers may be stale; a
// difference in its placement (transform, rect, label, widget state) marks the node as moved and
// takes the new value into the record, so the record stays current when only moved subtrees are
// placed again.
struct Recorder {
    std::vector<uint32_t>& out;
    bool placing = false;
    bool ok() const { return true; }
    void operator()(uint32_t v) { out.push_back(v); }
};
struct Checker {
    std::vector<uint32_t>& record;
    size_t at = 0;
    bool placing = false;
    bool same = true;    // the structure so far
    bool moved = false;  // the node being fed has a new placement
    bool ok() const { return same; }
    void operator()(uint32_t v) {
        if (!same) return;
        if (at >= record.size()) {
            same = false;
            return;
        }
        if (record[at] != v) {
            if (!placing) {
                same = false;
                return;
            }
            record[at] = v;
            moved = true;
        }
        ++at;
    }
};

template <class Sink>
void Put(Sink& s, float f) {
    s(std::bit_cast<uint32_t>(f));
}
template <class Sink>
void Put(Sink& s, glm::vec2 v) {
    Put(s, v.x);
    Put(s, v.y);
}
template <class Sink>
void Put(Sink& s, bool b) {
    s(b ? 1u : 0u);
}
template <class Sink>
void Put(Sink& s, const void* p) {
    const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    s(static_cast<uint32_t>(v));
    s(static_cast<uint32_t>(v >> 32));
}

// Everything the pass reads of one node, in a fixed order: first its structure, then its placement.
// The component pointers gathered last time are only followed once the object's component list is
// known to be the same; returns false as soon as the structure differs. A node's placement takes the
// same number of values whatever they are, so a placement record can be rewritten in place.
template <class Sink>
bool FeedInputs(const UiNode& n, Sink& s) {
    const GameObject& go = *n.object;
    s.placing = false;
    s(static_cast<uint32_t>(go.components().size()));
    for (const auto& owned : go.components()) {
        const Component* c = owned.get();
        Put(s, static_cast<const void*>(c));
        Put(s, static_cast<const void*>(&typeid(*c)));
        if (const auto* b = ComponentCast<Behaviour>(c)) Put(s, b->enabled());
    }
    if (!s.ok()) return false;
    uint32_t active = 0;
    for (const auto& child : go.children())
        if (child->activeInHierarchy()) {
            Put(s, static_cast<const void*>(child.get()));
            ++active;
        }
    s(active);
    if (!s.ok()) return false;
    s.placing = true;
    const Transform& tr = go.transform();
    Put(s, glm::vec2(tr.localPosition().x, tr.localPosition().y));
    Put(s, glm::vec2(tr.localScale().x, tr.localScale().y));
    if (n.rect != nullptr) {
        Put(s, n.rect->anchorMin);
        Put(s, n.rect->anchorMax);
        Put(s, n.rect->pivot);
        Put(s, n.rect->sizeDelta);
        Put(s, n.rect->anchoredPosition);
    }
    if (n.text != nullptr) {
        const size_t h = std::hash<std::string>{}(n.text->text);
        s(static_cast<uint32_t>(h));
        s(static_cast<uint32_t>(static_cast<uint64_t>(h) >> 32));
    }
    if (n.group != nullptr) {
        Put(s, n.group->alpha);
        Put(s, n.group->interactable);
        Put(s, n.group->blocksRaycasts);
    }
    if (n.anim != nullptr) {
        Put(s, n.anim->offset());
        Put(s, n.anim->alpha());
        Put(s, n.anim->hidden());
    }
    if (n.button != nullptr) {
        Put(s, n.button->visualScale());
        Put(s, n.button->disabledAmount());
        const Color& d = n.button->disabledColor;
        for (float f : {d.r, d.g, d.b, d.a}) Put(s, f);
    }
    if (n.slider != nullptr) {
        Put(s, n.slider->normalizedValue());
        s(static_cast<uint32_t>(n.slider->direction));
    }
    if (n.scroll != nullptr) {
        Put(s, static_cast<const void*>(n.scroll->content.Get()));
        Put(s, n.scroll->normalizedPosition());
    }
    s.placing = false;
    return s.ok();
}

template <class Sink>
void FeedCanvas(const Canvas& c, glm::vec2 screen, Sink& s) {
    s.placing = false;
    Put(s, screen);
    Put(s, c.referenceResolution);
    Put(s, c.matchWidthOrHeight);
    const GameObject* go = c.gameObject();
    Put(s, go != nullptr && go->activeInHierarchy());
}
}  // namespace

// One pass over the components; returns true when the object holds a Canvas of its own.
bool UiLayout::Gather(UiNode& n, GameObject& go) {
    bool canvas = false;
    n.object = &go;
    for (const auto& owned : go.components()) {
        Component* c = owned.get();
        if (auto* rt = ComponentCast<RectTransform>(c)) {
            n.rect = rt;
        } else if (auto* img = ComponentCast<Image>(c)) {
            n.image = img;
        } else if (auto* txt = ComponentCast<Text>(c)) {
            n.text = txt;
        } else if (auto* grp = ComponentCast<CanvasGroup>(c)) {
            n.group = grp;
        } else if (auto* b = ComponentCast<Behaviour>(c)) {
            if (ComponentCast<Canvas>(b) != nullptr) canvas = true;
            if (!b->enabled()) continue;
            if (auto* btn = ComponentCast<Button>(b))
                n.button = btn;
            else if (auto* sl = ComponentCast<Slider>(b))
                n.slider = sl;
            else if (auto* sc = ComponentCast<ScrollRect>(b))
                n.scroll = sc;
            else if (auto* in = ComponentCast<InputField>(b))
                n.input = in;
            else if (auto* an = ComponentCast<UiAnimation>(b))
                n.anim = an;
        }
    }
    return canvas;
}

// What every node gets once its rect is known: fades, interaction, clipping, label tint, results.
void UiLayout::Finish(Canvas& c, UiNode& n, int keepClip) {
    const glm::vec2 a = n.ToCanvas(n.local.min), b = n.ToCanvas(n.local.max);
    n.world = {glm::min(a, b), glm::max(a, b)};
    if (n.group != nullptr) {
        n.alpha *= std::clamp(n.group->alpha, 0.0f, 1.0f);
        n.interactable = n.interactable && n.group->interactable;
        n.blocksRaycasts = n.blocksRaycasts && n.group->blocksRaycasts;
    }
    if (n.anim != nullptr) {
        n.alpha *= std::clamp(n.anim->alpha(), 0.0f, 1.0f);
        if (n.anim->hidden()) n.blocksRaycasts = false;
    }
    n.childClip = n.clip;
    if (n.scroll != nullptr) {
        const UiRect view = n.clip >= 0 ? n.world.Intersect(c.clips_[static_cast<size_t>(n.clip)]) : n.world;
        if (keepClip >= 0) {
            c.clips_[static_cast<size_t>(keepClip)] = view;
            n.childClip = keepClip;
        } else {
            c.clips_.push_back(view);
            n.childClip = static_cast<int>(c.clips_.size()) - 1;
        }
    }
    if (n.button != nullptr && n.button->disabledAmount() > 0.0f)
        n.textTint = Mul(n.textTint, Lerp(Color::White(), n.button->disabledColor, n.button->disabledAmount()));
    if (n.text != nullptr) n.text->rectSize_ = n.local.size();
    if (n.rect != nullptr) {
        n.rect->local_ = n.local;
        n.rect->world_ = n.world;
        const float s = c.scale_;
        n.rect->screen_ = {{n.world.min.x * s, c.screen_.y - n.world.max.y * s},
                           {n.world.max.x * s, c.screen_.y - n.world.min.y * s}};
        n.rect->laidOut_ = true;
    }
    // The fill and handle are below the slider: placing them now means they show this frame's value.
    if (n.slider != nullptr) n.slider->UpdateVisuals();
}

void UiLayout::PlaceNode(Canvas& c, UiNode& n, const UiNode& p, ScrollRect* scroll, int keepClip) {
    GameObject& go = *n.object;
    const UiRect parent = p.local;
    if (scroll != nullptr && n.rect != nullptr && scroll->content.Get() == &go) scroll->PlaceContent(*n.rect, parent);

    const Transform& tr = go.transform();
    glm::vec2 move(tr.localPosition().x, tr.localPosition().y);
    if (n.anim != nullptr) move += n.anim->offset();
    glm::vec2 pivot(0.5f);
    if (n.rect != nullptr) {
        const RectTransform& rt = *n.rect;
        const glm::vec2 aMin = parent.min + rt.anchorMin * parent.size();
        const glm::vec2 aMax = parent.min + rt.anchorMax * parent.size();
        const glm::vec2 size = aMax - aMin + rt.sizeDelta;
        const glm::vec2 pivotAt = aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition + move;
        n.local = UiRect::FromPosSize(pivotAt - size * rt.pivot, size);
        pivot = rt.pivot;
    } else {
        n.local = {parent.min + move, parent.max + move};
    }
    const glm::vec2 pivotPoint = n.local.min + n.local.size() * pivot;
    glm::vec2 s(tr.localScale().x, tr.localScale().y);
    if (n.button != nullptr) s *= n.button->visualScale();
    // Scaling about the pivot: a point q of this node's space lands at p.offset + p.scale * (pivot +
    // (q - pivot) * s).
    n.scale = p.scale * s;
    n.offset = p.offset + p.scale * pivotPoint * (glm::vec2(1.0f) - s);
    n.alpha = p.alpha;
    n.interactable = p.interactable;
    n.blocksRaycasts = p.blocksRaycasts;
    n.clip = p.childClip;
    n.textTint = p.textTint;
    Finish(c, n, keepClip);
}

void UiLayout::Add(Canvas& c, GameObject& go, int parentIndex, ScrollRect* scroll) {
    UiNode n;
    if (Gather(n, go)) return;  // a nested canvas is laid out as a root of its own
    n.parent = parentIndex;
    PlaceNode(c, n, c.nodes_[static_cast<size_t>(parentIndex)], scroll, -1);

    const int index = static_cast<int>(c.nodes_.size());
    ScrollRect* inner = n.scroll != nullptr ? n.scroll : scroll;
    c.nodes_.push_back(n);
    for (const auto& child : go.children())
        if (child->activeInHierarchy()) Add(c, *child, index, inner);
    c.nodes_[static_cast<size_t>(index)].end = static_cast<int>(c.nodes_.size());
}

// Places node `first` and its subtree again against the unchanged nodes above it, in draw order, so
// every parent is placed before its children.
void UiLayout::PlaceAgain(Canvas& c, int first) {
    const int end = c.nodes_[static_cast<size_t>(first)].end;
    for (int k = first; k < end; ++k) {
        UiNode& n = c.nodes_[static_cast<size_t>(k)];
        ScrollRect* scroll = nullptr;  // the nearest scroll view above, as Add passes it down
        for (int a = n.parent; a >= 0 && scroll == nullptr; a = c.nodes_[static_cast<size_t>(a)].parent)
            scroll = c.nodes_[static_cast<size_t>(a)].scroll;
        PlaceNode(c, n, c.nodes_[static_cast<size_t>(n.parent)], scroll, n.scroll != nullptr ? n.childClip : -1);
    }
}

void UiLayout::Run(Canvas& c, glm::vec2 screen) {
    screen = glm::max(screen, glm::vec2(1.0f));
    switch (Check(c, screen)) {
        case Change::None:
            return;
        case Change::Moved:
            // Only placements changed: the moved subtrees again, the rest as it stands.
            for (size_t i = 0, covered = 0; i < c.moved_.size(); ++i) {
                const auto at = static_cast<size_t>(c.moved_[i]);
                if (at < covered) continue;  // inside a subtree already placed again
                PlaceAgain(c, c.moved_[i]);
                covered = static_cast<size_t>(c.nodes_[at].end);
            }
            break;
        case Change::Structure:
            Place(c, screen);
            Record(c, screen);
            break;
    }
    ++c.layoutPasses_;
}

UiLayout::Change UiLayout::Check(Canvas& c, glm::vec2 screen) {
    c.moved_.clear();
    if (!c.inputsKnown_) return Change::Structure;
    Checker s{c.inputs_};
    FeedCanvas(c, screen, s);
    if (!s.ok()) return Change::Structure;
    for (size_t i = 0; i < c.nodes_.size(); ++i) {
        if (c.nodeObjects_[i].GetObject() == nullptr) return Change::Structure;  // destroyed since
        s.moved = false;
        if (!FeedInputs(c.nodes_[i], s)) return Change::Structure;
        if (s.moved) c.moved_.push_back(static_cast<int>(i));
    }
    if (s.at != c.inputs_.size()) return Change::Structure;
    if (c.moved_.empty()) return Change::None;
    // The root's placement is the canvas itself: any change there is a full pass.
    return c.moved_.front() == 0 ? Change::Structure : Change::Moved;
}

void UiLayout::Record(Canvas& c, glm::vec2 screen) {
    c.inputs_.clear();
    c.nodeObjects_.clear();
    Recorder s{c.inputs_};
    FeedCanvas(c, screen, s);
    for (const UiNode& n : c.nodes_) {
        c.nodeObjects_.emplace_back(n.object);
        FeedInputs(n, s);
    }
    c.inputsKnown_ = true;
}

void UiLayout::Place(Canvas& c, glm::vec2 screen) {
    c.screen_ = screen;
    c.scale_ = Canvas::ScaleFor(screen, c.referenceResolution, c.matchWidthOrHeight);
    c.size_ = screen / c.scale_;
    c.nodes_.clear();
    c.clips_.clear();
    GameObject* go = c.gameObject();
    if (go == nullptr || !go->activeInHierarchy()) return;

    UiNode root;
    Gather(root, *go);
    root.local = {glm::vec2(0.0f), c.size_};
    Finish(c, root, -1);
    c.nodes_.push_back(root);
    ScrollRect* scroll = root.scroll;
    for (const auto& child : go->children())
        if (child->activeInHierarchy()) Add(c, *child, 0, scroll);
    c.nodes_[0].end = static_cast<int>(c.nodes_.size());
}

void UiLayout::RunAll(glm::vec2 screen) {
    for (Canvas* c : Canvas::All()) Run(*c, screen);
}

}  // namespace engine
