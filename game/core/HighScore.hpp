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
    // Parses such a text. A text that is no such list at all returns false, sets `error` and leaves `out`
    // unchanged. Otherwise every good entry is kept in its place; a bad one keeps its place with score 0
    // and its build index (position + 1), and is described in `badEntries` when given. A whole number
    // written with a fraction (900.0) reads as that number.
    static bool FromJson(const std::string& text, ListHighScore& out, std::string& error,
                         std::vector<std::string>* badEntries = nullptr);
};

}  // namespace game
