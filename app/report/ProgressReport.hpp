#pragma once
// The report's "scenes" (every scene entered, in order) and "progress" (experience, open levels and the
// chosen dinosaur as stored when the run ends).

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/World.hpp"

// Watches scene switches: the first frame after a switch records the scene now active.
class SceneTrail : public engine::System {
public:
    void BeginFrame() override;
    void OnSceneUnloading(engine::Scene& s) override;
    const std::vector<std::string>& scenes() const { return scenes_; }

private:
    std::vector<std::string> scenes_;
    bool pending_ = true;  // the first scene counts too
};

void AddProgressReport(nlohmann::ordered_json& report, const SceneTrail& trail);
