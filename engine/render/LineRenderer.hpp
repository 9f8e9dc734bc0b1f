#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

// A polyline drawn as a camera-facing ribbon (laser beams, tracers). Scene fields:
//   "points"         [[x, y, z], ...] metres
//   "useWorldSpace"  bool, default true: points are world positions; false: in the object's frame
//   "width"          metres across the ribbon
//   "color"          both ends; "startColor" / "endColor" override one end each
//   "loop"           joins the last point back to the first
// Shown while its object is active; it has no lifecycle of its own.
class LineRenderer : public Component {
public:
    LineRenderer() = default;
    LineRenderer(const LineRenderer& o);
    ~LineRenderer() override;

    std::vector<glm::vec3> points;
    bool useWorldSpace = true;
    float width = 0.1f;
    Color color = Color::White();
    std::optional<Color> startColor;
    std::optional<Color> endColor;
    bool loop = false;

    // Grows the point list when i is past its end (new points at the origin).
    void SetPosition(int i, const glm::vec3& p);
    // Keeps the first n points, adding points at the origin when growing; negative reads 0.
    void SetPositionCount(int n);
    int positionCount() const { return static_cast<int>(points.size()); }

    Color StartColor() const { return startColor.value_or(color); }
    Color EndColor() const { return endColor.value_or(color); }
    // World position of point i.
    glm::vec3 WorldPoint(int i) const;

    // Lines on active objects.
    static const std::vector<LineRenderer*>& Live();

    static void Describe(TypeBuilder<LineRenderer>& t);

protected:
    void OnOwnerActivated() override;
    void OnOwnerDeactivated() override;
    void OnOwnerDestroyed() override;

private:
    void ListLive(bool on);
    int32_t liveIndex_ = -1;
};

}  // namespace engine
