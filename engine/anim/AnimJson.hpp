#pragma once
// Pieces the clip-set and controller readers share (not part of the engine's public API).
#include <fmt/format.h>

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine::animjson {

using Json = nlohmann::json;

// Collects "<file>: <where>: <what>" lines into the caller's error list.
struct Problems {
    const std::string& file;
    std::vector<std::string>& out;
    size_t start = out.size();
    void Add(const std::string& where, const std::string& what) {
        out.push_back(fmt::format("{}: {}: {}", file, where, what));
    }
    bool any() const { return out.size() > start; }
};

// "a number", "text", ... for messages that say what was found instead.
std::string TypeName(const Json& j);

// A number that a float holds without overflowing (no NaN, no infinity, nothing beyond FLT_MAX).
bool FitsFloat(const Json& j);
// A whole number within int's range.
bool FitsInt(const Json& j);

// Parses `text`; on failure adds "line L, column C: not valid JSON: <the parser's words>" and returns false.
bool Parse(const std::string& text, Json& out, Problems& p);

}  // namespace engine::animjson
