/*
 * Converts the high-score list to and from its stored JSON text. Reading is strict about the outer
 * shape, where a mistake fails the whole load, but tolerant of single entries, which are reset to
 * zero and reported. Callers find scores by position in the list, so reading never drops an entry.
 */
#include "game/core/HighScore.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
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

namespace {

// A whole number, also when written with a fraction of zero (900.0); nothing else.
bool WholeNumber(const nlohmann::json& e, const char* key, int& out) {
    // The object test comes first, so an entry such as a bare number or null is refused before any
    // key lookup.
    if (!e.is_object() || !e.contains(key)) return false;
    const auto& v = e[key];
    if (v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        // Compared at 64 bits before narrowing: 3000000000 is refused instead of turning into some
        // other int.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Infinity and NaN fail the first test and 900.5 the second. The range is checked before
        // the cast because converting a double that int can't hold is undefined behaviour.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

}  // namespace

// Returns false only for unparsable text or a wrong outer shape, and then leaves `out` as it was,
// so the caller keeps its prepared list. Bad entries still return true.
bool ListHighScore::FromJson(const std::string& text, ListHighScore& out, std::string& error,
                             std::vector<std::string>* badEntries) {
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
        int mapID = 0, score = 0;
        // Both values must be good. With a valid mapID but a broken score, the third entry (i = 2)
        // becomes mapID 3 with score 0.
        if (WholeNumber(arr[i], "mapID", mapID) && WholeNumber(arr[i], "score", score)) {
            parsed.highScores.emplace_back(mapID, score);
            continue;
        }
        // Its place is kept, so the entries after it still stand for their own scenes.
        parsed.highScores.emplace_back(static_cast<int>(i) + 1, 0);
        // The reported number counts from 0, so "entry 2" is the one given mapID 3.
        if (badEntries != nullptr)
            badEntries->push_back("entry " + std::to_string(i) + " needs whole numbers \"mapID\" and \"score\"");
    }
    out = std::move(parsed);
    return true;
}

}  // namespace game
