/*
 * Turns the JSON text of the more-apps list into items, in their order. A wrong document shape
 * fails the whole read, while a wrong entry is only dropped and, if asked, reported.
 */
#include "game/services/MoreAppItem.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace game {

bool ParseMoreApps(const std::string& json, ListMoreAppItem& out, std::string& error,
                   std::vector<std::string>* skipped) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        error = fmt::format("the more-apps list is not JSON (at byte {})", e.byte);
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = fmt::format("the more-apps list cannot be read: {}", e.what());
        return false;
    }
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
        error = "the more-apps value is not a JSON array";
        return false;
    }
    // Cleared only once the shape is accepted, so a failed read leaves the caller's list as it
    // was.
    out.items.clear();
    size_t index = 0;
    for (const auto& e : doc["items"]) {
        const size_t at = index++;
        auto text = [&](const char* key, std::string& into) {
            if (!e.contains(key)) return true;
            if (!e[key].is_string()) return false;
            into = e[key].get<std::string>();
            return true;
        };
        MoreAppItem item;
        // The object test comes first: contains() is false on a number, so such an entry would
        // otherwise pass as an item with empty texts.
        if (!e.is_object() || !text("icon", item.icon) || !text("name", item.name) ||
            !text("packageName", item.packageName) || !text("appId", item.appId)) {
            if (skipped != nullptr) skipped->push_back(fmt::format("entry {} is not an object of texts", at));
            continue;
        }
        out.items.push_back(std::move(item));
    }
    return true;
}

}  // namespace game
