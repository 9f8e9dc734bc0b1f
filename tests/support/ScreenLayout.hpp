#pragma once
// Layout checks for the UI tests: a widget shown inside the screen, widgets that do not cover each other.
// Half a pixel of rounding is allowed at the screen's edges.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiRect.hpp"

namespace testsupport {

// `go` is there, shown, and lies inside a screen of `screen` pixels; `what` names it in a failure.
inline void ExpectOnScreen(const engine::GameObject* go, const std::string& what, glm::ivec2 screen) {
    ASSERT_NE(go, nullptr) << what << " is not there";
    EXPECT_TRUE(go->activeInHierarchy()) << what << " is not shown";
    const engine::UiRect r = go->GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= screen.x + 0.5f && r.max.y <= screen.y + 0.5f)
        << what << " runs off the screen: " << r.min.x << "," << r.min.y << " - " << r.max.x << "," << r.max.y;
}

// Each widget (a name for the failure, and the object) is on the screen as above, and none covers another.
inline void ExpectOnScreenAndApart(const std::vector<std::pair<std::string, const engine::GameObject*>>& widgets,
                                   glm::ivec2 screen) {
    std::vector<std::pair<std::string, engine::UiRect>> seen;
    for (const auto& [name, go] : widgets) {
        ExpectOnScreen(go, name, screen);
        if (go == nullptr) continue;
        const engine::UiRect r = go->GetComponent<engine::RectTransform>()->screenRect();
        for (const auto& [other, o] : seen) EXPECT_FALSE(r.Overlaps(o)) << name << " overlaps " << other;
        seen.emplace_back(name, r);
    }
}

}  // namespace testsupport
