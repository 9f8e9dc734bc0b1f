#pragma once
// Turns the canvases into one vertex list for the GPU: canvases in sortOrder, each tree in draw
// order, quads in window pixels (origin top left) with atlas-pixel texture coordinates and RGBA8
// colours. Consecutive quads that share the texture and clip rect merge into one batch; with the one
// atlas that is normally a single batch, and each scroll viewport (drawn with a scissor) adds one or
// two. Needs no GL: tests read the vertices and batches.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <utility>
#include <vector>

#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

class Button;
class Canvas;
class Image;
class Text;
struct Sprite;
struct UiNode;

struct UiVertex {
    glm::vec2 position;  // window pixels, origin top left
    glm::vec2 uv;        // atlas pixels
    uint8_t color[4];    // straight alpha
    // [0] 255 for a distance-field glyph, 0 for a plain texel; [1] the distance value of the edge
    // (128 is the glyph's outline; lower values grow it, for outlines); [2] extra edge softness.
    uint8_t params[4];
};
static_assert(sizeof(UiVertex) == 24, "the renderer's vertex layout expects 24 bytes");

struct UiBatch {
    int texture = 0;  // 0: the UI atlas
    bool scissor = false;
    UiRect clip;  // window pixels, origin top left, when scissor is set
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiBatchStats {
    int batches = 0;
    int quads = 0;  // triangles / 2
    int vertices = 0;
    int canvases = 0;
};

class UiBatcher {
public:
    // Lays out every live canvas for this screen and builds the lists. Reuses its buffers.
    void Build(glm::vec2 screenPixels);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    const UiBatchStats& stats() const { return stats_; }
    glm::vec2 screenSize() const { return screen_; }

    // Colour of the focus ring drawn around the focused button.
    Color focusColor{1.0f, 0.82f, 0.25f, 1.0f};

private:
    struct Mapper;
    void BuildCanvas(Canvas& c);
    void EmitImage(const Mapper& m, const UiNode& n, const Image& img, Color color);
    void EmitText(const Mapper& m, const UiNode& n, const Text& t);
    void EmitCaret(const Canvas& c, const UiNode& inputNode);
    void EmitFocus(const Mapper& m, const UiNode& n);
    void EmitSliced(const Mapper& m, const UiRect& r, const Sprite& s, uint32_t color);
    void EmitRadial(const Mapper& m, const UiRect& r, glm::vec4 uv, const Image& img, uint32_t color);

    void Begin(bool scissor, const UiRect& clip);
    // A quad from its corners in layout space (bl, br, tr, tl) with uv (min = top left texel).
    void Quad(const Mapper& m, glm::vec2 bl, glm::vec2 br, glm::vec2 tr, glm::vec2 tl, glm::vec2 uvMin, glm::vec2 uvMax,
              uint32_t color, const uint8_t* params = nullptr);
    void Rect(const Mapper& m, const UiRect& r, glm::vec2 uvMin, glm::vec2 uvMax, uint32_t color);
    void Triangle(const Mapper& m, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
                  uint32_t color);

    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiBatch> batches_;
    UiBatchStats stats_;
    glm::vec2 screen_{0.0f};
    glm::vec2 white_{0.0f};
    std::vector<Canvas*> sorted_;
    std::vector<int> after_;
    std::vector<std::pair<const Image*, const Button*>>
        graphics_;  // nodes whose extras (caret, focus ring) follow their subtree
    int triangles_ = 0;
};

}  // namespace engine
