#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/UiNode.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

// The root of a UI tree. Its rect is the whole screen, measured in canvas units: the screen size
// divided by a scale that makes the reference resolution fit, blended between matching the width (0)
// and the height (1) in log space, so a 1280x720 layout keeps its proportions on a 2400x1080 phone.
// Canvases with a higher sortOrder draw on top and see pointers first.
//
// A canvas under another canvas is a root of its own (covering the screen, drawn by its own
// sortOrder), not a part of the outer one.
class Canvas : public Behaviour {
public:
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    Canvas() = default;
    // A copy starts without layout results; they point into the original's tree.
    Canvas(const Canvas& o)
        : Behaviour(o),
          referenceResolution(o.referenceResolution),
          matchWidthOrHeight(o.matchWidthOrHeight),
          sortOrder(o.sortOrder) {}
    ~Canvas() override;

    static float ScaleFor(glm::vec2 screenPixels, glm::vec2 reference, float match);

    // From the last layout pass.
    float scaleFactor() const { return scale_; }
    glm::vec2 size() const { return size_; }  // canvas units
    glm::vec2 screenSize() const { return screen_; }
    glm::vec2 ScreenToCanvas(glm::vec2 px) const { return {px.x / scale_, (screen_.y - px.y) / scale_}; }
    glm::vec2 CanvasToScreen(glm::vec2 c) const { return {c.x * scale_, screen_.y - c.y * scale_}; }
    const std::vector<UiNode>& nodes() const { return nodes_; }
    const std::vector<UiRect>& clips() const { return clips_; }
    // The node of an object of this canvas, or null when the last pass did not see it.
    const UiNode* NodeOf(const GameObject* go) const;
    // How many times the layout pass has placed this canvas' tree, whole or the parts that moved. A
    // pass whose inputs (the screen, the tree's active objects and components, their transforms, rects,
    // labels and widget states) are what the last one read keeps the last results and is not counted.
    uint64_t layoutPasses() const { return layoutPasses_; }

    // The live canvases, in the order they became active.
    static const std::vector<Canvas*>& All();
    // The live canvases sorted by sortOrder, lowest (drawn first) first; ties keep activation order.
    static void Sorted(std::vector<Canvas*>& out);
    // The canvas whose tree holds `go` (the nearest Canvas on it or above it), or null.
    static Canvas* Of(const GameObject* go);

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Canvas>& t);

private:
    friend class UiLayout;
    float scale_ = 1.0f;
    glm::vec2 size_{1280.0f, 720.0f};
    glm::vec2 screen_{1280.0f, 720.0f};
    std::vector<UiNode> nodes_;
    std::vector<UiRect> clips_;
    // What the last pass read, node by node in nodes_ order, and handles to the nodes' objects (so a
    // destroyed one is noticed before its node is read).
    std::vector<uint32_t> inputs_;
    std::vector<HandleBase> nodeObjects_;
    bool inputsKnown_ = false;
    std::vector<int> moved_;  // nodes whose placement changed, found by the last check
    uint64_t layoutPasses_ = 0;
};

}  // namespace engine
