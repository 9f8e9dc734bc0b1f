#include "game/core/HighScore.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.hpp"

namespace game {

std::string ListHighScore::ToJson() const {
    // ordered_json keeps members in declaration order, as the stored format requires.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& h : highScores) {
        nlohmann::ordered_json e;
        e["mapID"] = h.mapID;
        e["score"] = h.score;
        list.push_back(std::move(e));
    }
    nlohmann::ordered_json root;
    root["highScores"] = std::move(list);
    return root.dump();
}

bool ListHighScore::FromJson(const std::string& text, ListHighScore& out, std::string& error) {
    nlohmann::json j;
    engine::JsonProblem problem;
    if (!engine::ParseJson(text, j, problem)) {
        error = problem.Text();
        return false;
    }
    if (!j.is_object() || !j.contains("highScores") || !j["highScores"].is_array()) {
        error = "expected an object with a \"highScores\" array";
        return false;
    }
    ListHighScore parsed;
    const auto& arr = j["highScores"];
    for (size_t i = 0; i < arr.size(); ++i) {
        const auto& e = arr[i];
        // Only whole numbers an int holds: a larger one would wrap.
        const auto isInt = [&](const char* k) { return e.is_object() && e.contains(k) && engine::FitsInt(e[k]); };
        if (!isInt("mapID") || !isInt("score")) {
            error = "entry " + std::to_string(i) + " needs whole numbers \"mapID\" and \"score\"";
            return false;
        }
        parsed.highScores.emplace_back(e["mapID"].get<int>(), e["score"].get<int>());
    }
    out = std::move(parsed);
    return true;
}

}  // namespace game
