#pragma once
// Reading JSON text from outside the program (content files, saved values, answers from the network)
// without ever throwing: every error of the JSON library comes back as a line, a column and the library's
// own words, and text nested deeper than a limit is refused before the parser builds it, so nothing that
// later walks the value recursively can run out of stack.

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

// Arrays and objects inside one another. Scenes nest two levels per object (the node and its
// "children" array), so this allows objects 128 deep, far beyond any real level.
constexpr int JSON_MAX_DEPTH = 256;

struct JsonProblem {
    size_t line = 0;    // 1-based; 0 when the problem has no place in the text
    size_t column = 0;  // 1-based, in bytes
    std::string what;   // "not valid JSON: ...", "number out of range: ...", "nested deeper than ..."
    // "line:column: what", or just what without a place.
    std::string Text() const;
};

// Parses `text` into `out`. On failure returns false, leaves `out` unchanged and fills `problem`.
bool ParseJson(std::string_view text, nlohmann::json& out, JsonProblem& problem, int maxDepth = JSON_MAX_DEPTH);

// A JSON whole number that an int holds (integers only; 2.0 is not one).
bool FitsInt(const nlohmann::json& j);

// Line and column (both 1-based) of the byte at `offset` in `text`.
void LineColumnOf(std::string_view text, size_t offset, size_t& line, size_t& column);

}  // namespace engine
