#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

class Button;
class CanvasGroup;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class UiAnimation;

// One active object of a canvas as the last layout pass saw it. A canvas keeps its nodes in draw
// order (parents before children, earlier siblings first), so a node's subtree is the index range
// [its index, end).
struct UiNode {
    GameObject* object = nullptr;
    // The object's UI components, any of which may be absent.
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    ScrollRect* scroll = nullptr;
    InputField* input = nullptr;
    UiAnimation* anim = nullptr;

    int parent = -1;
    int end = 0;

    // The rect in the parent's layout space, and where it lands on the canvas: a point p of this
    // node's layout space is drawn at offset + scale * p (canvas units).
    UiRect local;
    UiRect world;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};

    float alpha = 1.0f;  // every CanvasGroup and fade above and on this node
    bool blocksRaycasts = true;
    bool interactable = true;
    int clip = -1;                    // index into the canvas' clip rects that limits this node, or -1
    int childClip = -1;               // the same for the children (a ScrollRect adds its viewport)
    Color textTint = Color::White();  // disabled buttons dim the labels below them

    glm::vec2 ToCanvas(glm::vec2 layoutPoint) const { return offset + scale * layoutPoint; }
};

}  // namespace engine
