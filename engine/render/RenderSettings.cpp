/*
 * Turns the enabled settings component into the plain values a frame uses. Enabling lists the
 * component in RenderLists, and disabling or destroying it takes it off. Current copies from the
 * front of that list on each call, so field edits show at the next call.
 */
#include "engine/render/RenderSettings.hpp"

#include "engine/render/RenderLists.hpp"
#include "engine/scene/Fields.hpp"

namespace engine {

// The fields have no initialisers of their own, so one added to RenderEnvironment must be copied
// here and in environment().
RenderSettings::RenderSettings() {
    const RenderEnvironment d;
    skyTop = d.skyTop;
    skyHorizon = d.skyHorizon;
    groundColor = d.groundColor;
    fogColor = d.fogColor;
    fogStart = d.fogStart;
    fogEnd = d.fogEnd;
    ambientColor = d.ambientColor;
    shadowDistance = d.shadowDistance;
}

RenderSettings::~RenderSettings() {
    // Freed without being disabled (a fixture, a template store): must not stay listed.
    RenderLists::Get().Remove(this);
}

RenderEnvironment RenderSettings::environment() const {
    RenderEnvironment e;
    e.skyTop = skyTop;
    e.skyHorizon = skyHorizon;
    e.groundColor = groundColor;
    e.fogColor = fogColor;
    e.fogStart = fogStart;
    e.fogEnd = fogEnd;
    e.ambientColor = ambientColor;
    e.shadowDistance = shadowDistance;
    return e;
}

RenderSettings* RenderSettings::active() {
    const auto& s = RenderLists::Get().settings();
    // If A is enabled before B, A is active; disabling and re-enabling A puts it behind B, and B
    // takes over.
    return s.empty() ? nullptr : s.front();
}

RenderEnvironment RenderSettings::Current() {
    const RenderSettings* s = active();
    return s != nullptr ? s->environment() : RenderEnvironment{};
}

void RenderSettings::OnEnable() { RenderLists::Get().Add(this); }

void RenderSettings::OnDisable() { RenderLists::Get().Remove(this); }

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
    t.Field("skyTop", &RenderSettings::skyTop)
        .Field("skyHorizon", &RenderSettings::skyHorizon)
        .Field("groundColor", &RenderSettings::groundColor)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd)
        .Field("ambientColor", &RenderSettings::ambientColor)
        .Field("shadowDistance", &RenderSettings::shadowDistance);
}

}  // namespace engine
