#pragma once
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

class GameObject;

// Objects drawn with a soft glowing outline on top of their usual look (HighlightPass). Whoever asks
// for an outline takes it away again; an object that is destroyed (or whose scene is unloaded) drops out
// by itself. The outline covers every mesh renderer under the object that is drawn at the time.
class Highlights {
public:
    struct Entry {
        Handle<GameObject> object;
        Color color;        // sRGB; its alpha is the glow's strength at the object's edge
        float widthPixels;  // how far the glow reaches out from the silhouette, in screen pixels
    };

    static constexpr float DEFAULT_WIDTH = 6.0f;

    static Highlights& Get();

    // Outlines `go` (or changes its outline). A null object is ignored.
    void Set(GameObject* go, Color color, float widthPixels = DEFAULT_WIDTH);
    void Remove(const GameObject* go);
    void Clear() { entries_.clear(); }
    bool Has(const GameObject* go) const;

    // The live entries; entries whose object has gone are dropped first.
    const std::vector<Entry>& entries();

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
