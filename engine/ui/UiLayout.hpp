#pragma once
#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class GameObject;
class ScrollRect;
struct UiNode;

// The layout pass: walks a canvas' active tree top-down, places every rect, and records the canvas'
// draw-ordered node list (Canvas::nodes) that hit testing and drawing read. The event system runs it
// before routing pointers, the batcher again before drawing, so both see the frame's latest changes.
// Most frames change nothing the layout reads, so a pass first compares what the last one read (a
// flat record per node, no lookups) and keeps the last results when all of it is the same; when only
// placements changed (a moved arrow, a new label, a pressed button), only those subtrees are placed
// again. A change of structure (objects shown, hidden, added or destroyed, components added,
// widgets enabled) or of the screen lays the whole canvas out again.
class UiLayout {
public:
    static void Run(Canvas& canvas, glm::vec2 screenPixels);
    // Every live canvas.
    static void RunAll(glm::vec2 screenPixels);

private:
    enum class Change { None, Moved, Structure };
    static Change Check(Canvas& canvas, glm::vec2 screen);
    static void Place(Canvas& canvas, glm::vec2 screen);
    static void PlaceAgain(Canvas& canvas, int first);
    static void Record(Canvas& canvas, glm::vec2 screen);
    static bool Gather(UiNode& n, GameObject& go);
    static void Add(Canvas& c, GameObject& go, int parent, ScrollRect* scroll);
    static void PlaceNode(Canvas& c, UiNode& n, const UiNode& parent, ScrollRect* scroll, int keepClip);
    // keepClip: the clip slot a scroll view's node had (placing again), or -1 to add one.
    static void Finish(Canvas& c, UiNode& n, int keepClip);
};

}  // namespace engine
