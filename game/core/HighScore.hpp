#pragma once
#include <string>
#include <vector>

namespace game {

// Best total score reached in one scene (by build index).
struct HighScore {
    int mapID = 0;
    int score = 0;
    HighScore() = default;
    HighScore(int mapID_, int score_) : mapID(mapID_), score(score_) {}
    bool operator==(const HighScore&) const = default;
};

// The per-scene high-score list. Entry for build index b sits at position b - 1 (the menu has none).
struct ListHighScore {
    std::vector<HighScore> highScores;

    // Compact JSON, members in declaration order: {"highScores":[{"mapID":1,"score":0},...]}
    std::string ToJson() const;
    // Parses such a text. On failure returns false, sets `error` and leaves `out` unchanged.
    static bool FromJson(const std::string& text, ListHighScore& out, std::string& error);
};

}  // namespace game
