/*
 * Checks JSON values before they are converted, so that a wrong type or an oversized number can be
 * reported as a problem, and turns parser failures into located messages.
 */
#include "engine/anim/AnimJson.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.hpp"

namespace engine::animjson {

std::string TypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "true/false";
        case Json::value_t::string:
            return "text";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

bool FitsFloat(const Json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Compared as double, before any cast: 1e39 is finite here but above float's limit of about
    // 3.4e38, so it is refused.
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool FitsInt(const Json& j) { return engine::FitsInt(j); }

bool Parse(const std::string& text, Json& out, Problems& p) {
    JsonProblem problem;
    if (ParseJson(text, out, problem)) return true;
    p.Add(problem.line != 0 ? fmt::format("line {}, column {}", problem.line, problem.column) : "the file",
          problem.what);
    return false;
}

}  // namespace engine::animjson
