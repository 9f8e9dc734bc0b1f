#pragma once
#include <string>
#include <vector>

namespace game {

// One entry of the remote more-apps list, as the remote document writes it.
struct MoreAppItem {
    std::string icon;         // web address of the app's icon
    std::string name;         // the app's title
    std::string packageName;  // the app's store package id
    std::string appId;        // another store id; carried, not used
};

struct ListMoreAppItem {
    std::vector<MoreAppItem> items;
};

// Reads {"items": [...]}; false with the reason (line and column for text that is not JSON) when the
// text is not such an object. Entries that are not objects, or whose members are not texts, are
// skipped with a reason each in `skipped`.
bool ParseMoreApps(const std::string& json, ListMoreAppItem& out, std::string& error,
                   std::vector<std::string>* skipped = nullptr);

}  // namespace game
