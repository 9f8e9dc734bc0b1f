#include "game/services/Rater.hpp"

#include <charconv>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/net/LinkOpener.hpp"
#include "engine/net/Reachability.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

namespace {
// A whole number written in decimal and nothing else ("12"; not "12a", "" or "1.5").
bool ReadWhole(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}
}  // namespace

void Rater::Describe(engine::TypeBuilder<Rater>& t) {
    t.Field("isCHPlay", &Rater::isCHPlay)
        .Field("isAmazonStore", &Rater::isAmazonStore)
        .Field("isSumsungStore", &Rater::isSumsungStore)
        .Field("initialLaunchCount", &Rater::initialLaunchCount)
        .Field("remindLaterLaunchCount", &Rater::remindLaterLaunchCount)
        .Field("raterObj", &Rater::raterObj)
        .Field("packageName", &Rater::packageName);
}

void Rater::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
    } else {
        Instance = this;
    }
    engine::DontDestroyOnLoad(gameObject());
    // The store's own scheme may be opened besides the web.
    std::vector<std::string> schemes{"https"};
    const std::string store = engine::SchemeOf(getRateURL());
    if (!store.empty() && store != "https") schemes.push_back(store);
    engine::LinkOpener::SetAllowedSchemes(std::move(schemes));
    showAPIRaterFinalX();
}

std::string Rater::getRateURL() const {
    // The package id is one path segment or one query value, whatever it holds.
    const std::string id = engine::PercentEncode(packageName);
    if (isCHPlay) return "market://details?id=" + id;
    if (isAmazonStore) return "amzn://apps/android?p=" + id;
    if (isSumsungStore) return "samsungapps://ProductDetail/" + id;
    return {};
}

void Rater::HidePanel() {
    if (engine::GameObject* panel = raterObj.Get()) panel->SetActive(false);
}

void Rater::btnRatingRateIt() {
    engine::Prefs::SetString(KEY_COUNTER, COUNTER_DONE);
    const std::string url = getRateURL();
    if (!url.empty()) engine::LinkOpener::Open(url);
    HidePanel();
}

void Rater::btnNeverRate() {
    engine::Prefs::SetString(KEY_COUNTER, COUNTER_DONE);
    HidePanel();
}

void Rater::btnRatingRemindMeLater() {
    engine::Prefs::SetString(KEY_COUNTER, std::to_string(remindLaterLaunchCount));
    HidePanel();
}

bool Rater::CountLaunch() {
    if (engine::Prefs::GetString(KEY_FIRST_TIME) != "no") {
        engine::Prefs::SetString(KEY_FIRST_TIME, "no");
        engine::Prefs::SetString(KEY_COUNTER, std::to_string(initialLaunchCount));
        return false;
    }
    long long stored = 0;
    if (!ReadWhole(engine::Prefs::GetString(KEY_COUNTER), stored)) {
        // A counter that is not a number starts again from the first count.
        engine::Prefs::SetString(KEY_FIRST_TIME, "no");
        engine::Prefs::SetString(KEY_COUNTER, std::to_string(initialLaunchCount));
        stored = initialLaunchCount;
    }
    const long long c = stored - 1;
    if (c < 1) return true;  // due; asked again at every check until the player answers
    engine::Prefs::SetString(KEY_COUNTER, std::to_string(c));
    return false;
}

void Rater::showAPIRaterFinalX() {
    HidePanel();
    // The launch counts even offline; the panel only shows online.
    if (!CountLaunch()) return;
    if (engine::InternetReachability() == engine::Reachability::NotReachable) return;
    if (engine::GameObject* panel = raterObj.Get()) panel->SetActive(true);
}

}  // namespace game
