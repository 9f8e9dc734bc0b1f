#include "engine/core/JsonText.hpp"

#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

namespace {

using Json = nlohmann::json;

// The library's message without its "[json.exception.x.n] " tag and without the "parse error at line L,
// column C: " lead-in, which our own line:column already says.
std::string LibraryWords(const std::string& what) {
    std::string s = what;
    if (s.rfind("[json.exception.", 0) == 0) {
        if (const size_t close = s.find("] "); close != std::string::npos) s = s.substr(close + 2);
    }
    if (s.rfind("parse error", 0) == 0) {
        if (const size_t colon = s.find(": "); colon != std::string::npos) s = s.substr(colon + 2);
    }
    return s;
}

// Builds the value as the library's own DOM reader does, but keeps the place and words of an error
// instead of throwing them.
class Reader : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit Reader(Json& target) : json_sax_dom_parser(target, /*allow_exceptions=*/false) {}
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) {
        failed = true;
        // The library stands after the token it read; a number too large is shown where it starts.
        offset = ex.id == 406 && lastToken.size() < position ? position - lastToken.size() + 1 : position;
        // Out-of-range errors (a number such as 1e400) are as much the file's fault as a syntax error.
        kind = ex.id == 406 ? "number out of range: " : "not valid JSON: ";
        words = LibraryWords(ex.what());
        return false;
    }
    bool failed = false;
    size_t offset = 0;
    std::string kind;
    std::string words;
};

// The byte at which nesting first goes past `maxDepth`, or npos. Brackets inside strings do not count;
// for text that is not valid JSON the answer may be off, but such text fails to parse anyway.
size_t TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string JsonProblem::Text() const {
    return line == 0 ? what : std::to_string(line) + ":" + std::to_string(column) + ": " + what;
}

void LineColumnOf(std::string_view text, size_t offset, size_t& line, size_t& column) {
    line = 1;
    size_t lineStart = 0;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    column = offset - lineStart + 1;
}

bool FitsInt(const Json& j) {
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    if (!j.is_number_integer()) return false;
    const int64_t v = j.get<int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

bool ParseJson(std::string_view text, Json& out, JsonProblem& problem, int maxDepth) {
    problem = JsonProblem();
    if (const size_t at = TooDeepAt(text, maxDepth); at != std::string_view::npos) {
        LineColumnOf(text, at, problem.line, problem.column);
        problem.what = "nested deeper than " + std::to_string(maxDepth) + " arrays and objects";
        return false;
    }
    try {
        Json parsed;
        Reader reader(parsed);
        const bool ok = Json::sax_parse(text, &reader, Json::input_format_t::json, /*strict=*/true);
        if (!ok || reader.failed) {
            // The library gives the count of bytes read, so the byte at fault is the one before it.
            const size_t at = reader.offset > 0 ? reader.offset - 1 : 0;
            LineColumnOf(text, at, problem.line, problem.column);
            problem.what = reader.failed ? reader.kind + reader.words : "not valid JSON";
            return false;
        }
        out = std::move(parsed);
        return true;
    } catch (const std::exception& e) {
        // Not expected from a reader that reports instead of throwing; out of memory is the likely one.
        problem.what = std::string("cannot be read: ") + e.what();
        return false;
    }
}

}  // namespace engine
