#include "engine/ui/UiLayout.hpp"

#include <algorithm>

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
}  // namespace

// One pass over the components; returns true when the object holds a Canvas of its own.
bool UiLayout::Gather(UiNode& n, GameObject& go) {
    bool canvas = false;
    n.object = &go;
    for (const auto& owned : go.components()) {
        Component* c = owned.get();
        if (auto* rt = dynamic_cast<RectTransform*>(c)) {
            n.rect = rt;
        } else if (auto* img = dynamic_cast<Image*>(c)) {
            n.image = img;
        } else if (auto* txt = dynamic_cast<Text*>(c)) {
            n.text = txt;
        } else if (auto* grp = dynamic_cast<CanvasGroup*>(c)) {
            n.group = grp;
        } else if (auto* b = dynamic_cast<Behaviour*>(c)) {
            if (dynamic_cast<Canvas*>(b) != nullptr) canvas = true;
            if (!b->enabled()) continue;
            if (auto* btn = dynamic_cast<Button*>(b))
                n.button = btn;
            else if (auto* sl = dynamic_cast<Slider*>(b))
                n.slider = sl;
            else if (auto* sc = dynamic_cast<ScrollRect*>(b))
                n.scroll = sc;
            else if (auto* in = dynamic_cast<InputField*>(b))
                n.input = in;
            else if (auto* an = dynamic_cast<UiAnimation*>(b))
                n.anim = an;
        }
    }
    return canvas;
}

// What every node gets once its rect is known: fades, interaction, clipping, label tint, results.
void UiLayout::Finish(Canvas& c, UiNode& n) {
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
        c.clips_.push_back(view);
        n.childClip = static_cast<int>(c.clips_.size()) - 1;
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

void UiLayout::Add(Canvas& c, GameObject& go, int parentIndex, ScrollRect* scroll) {
    UiNode n;
    if (Gather(n, go)) return;  // a nested canvas is laid out as a root of its own
    const UiNode& p = c.nodes_[static_cast<size_t>(parentIndex)];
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
    n.parent = parentIndex;
    n.alpha = p.alpha;
    n.interactable = p.interactable;
    n.blocksRaycasts = p.blocksRaycasts;
    n.clip = p.childClip;
    n.textTint = p.textTint;
    Finish(c, n);

    const int index = static_cast<int>(c.nodes_.size());
    ScrollRect* inner = n.scroll != nullptr ? n.scroll : scroll;
    c.nodes_.push_back(n);
    for (const auto& child : go.children())
        if (child->activeInHierarchy()) Add(c, *child, index, inner);
    c.nodes_[static_cast<size_t>(index)].end = static_cast<int>(c.nodes_.size());
}

void UiLayout::Run(Canvas& c, glm::vec2 screen) {
    screen = glm::max(screen, glm::vec2(1.0f));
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
    Finish(c, root);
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
