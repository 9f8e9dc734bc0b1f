#pragma once
#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class GameObject;
class ScrollRect;
struct UiNode;

// The layout pass: walks a canvas' active tree top-down, places every rect, and records the canvas'
// draw-ordered node list (Canvas::nodes) that hit testing and drawing read. It is cheap enough to run
// from scratch every frame (the event system runs it before routing pointers, the batcher again
// before drawing, so both see the frame's latest changes).
class UiLayout {
public:
    static void Run(Canvas& canvas, glm::vec2 screenPixels);
    // Every live canvas.
    static void RunAll(glm::vec2 screenPixels);

private:
    static bool Gather(UiNode& n, GameObject& go);
    static void Add(Canvas& c, GameObject& go, int parent, ScrollRect* scroll);
    static void Finish(Canvas& c, UiNode& n);
};

}  // namespace engine
