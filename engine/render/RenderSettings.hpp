#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {

// Sky, fog and ambient light of a frame, as the renderer reads them. Colours are sRGB as authored.
struct RenderEnvironment {
    Color skyTop{0.36f, 0.62f, 0.93f, 1.0f};
    Color skyHorizon{0.80f, 0.90f, 0.98f, 1.0f};
    Color groundColor{0.62f, 0.66f, 0.62f, 1.0f};  // the sky gradient below the horizon
    Color fogColor{0.80f, 0.90f, 0.98f, 1.0f};     // matches skyHorizon so far objects melt into it
    float fogStart = 70.0f;                        // metres from the camera, linear fog
    float fogEnd = 420.0f;
    Color ambientColor{0.56f, 0.64f, 0.76f, 1.0f};  // sky light on up-facing surfaces
    float shadowDistance = 120.0f;                  // metres of the view that get sun shadows
};

// One per scene: the scene-file form of RenderEnvironment, fields "skyTop", "skyHorizon",
// "groundColor", "fogColor", "fogStart", "fogEnd", "ambientColor", "shadowDistance". Without one the
// renderer uses RenderEnvironment's defaults; with several, the first enabled wins.
class RenderSettings : public Behaviour {
public:
    RenderSettings();
    ~RenderSettings() override;

    Color skyTop;
    Color skyHorizon;
    Color groundColor;
    Color fogColor;
    float fogStart;
    float fogEnd;
    Color ambientColor;
    float shadowDistance;

    RenderEnvironment environment() const;
    static RenderSettings* active();
    // The active settings' environment, or the defaults.
    static RenderEnvironment Current();

    static void Describe(TypeBuilder<RenderSettings>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
