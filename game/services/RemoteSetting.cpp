/*
 * Fetches the remote values through a chain of callbacks, then compares versions and shows or
 * hides the update panel. Control runs from Start to OnFetched to CheckVersion, and the values are
 * activated before the check reads them. Separately, MoreApp builds its entries from a remote JSON
 * text and starts a download for each icon. Callbacks reach scene objects through handles, so one
 * that has gone is skipped. Outcomes are also recorded in ServicesStats.
 */
#include "game/services/RemoteSetting.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/net/LinkOpener.hpp"
#include "engine/net/NetSystem.hpp"
#include "engine/net/RemoteConfig.hpp"
#include "engine/net/WebImage.hpp"
#include "engine/platform/Input.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiAtlas.hpp"
#include "game/services/MoreAppContent.hpp"
#include "game/services/MoreAppItem.hpp"
#include "game/services/Rater.hpp"
#include "game/services/ServicesStats.hpp"

namespace game {

using engine::RemoteConfig;

void RemoteSetting::Describe(engine::TypeBuilder<RemoteSetting>& t) {
    t.Field("Android_MoreApp_ID", &RemoteSetting::Android_MoreApp_ID)
        .Field("MoreAppContentContainer", &RemoteSetting::MoreAppContentContainer)
        .Field("MoreAppContentPrefabs", &RemoteSetting::MoreAppContentPrefabs)
        .Field("MoreAppPanel", &RemoteSetting::MoreAppPanel)
        .Field("isSpawnMoreApp", &RemoteSetting::isSpawnMoreApp)
        .Field("UpdatePanel", &RemoteSetting::UpdatePanel)
        .Field("btnUpdate", &RemoteSetting::btnUpdate)
        .Field("AndroidVersionNameConfig", &RemoteSetting::AndroidVersionNameConfig);
}

std::optional<float> RemoteSetting::ParseVersion(const std::string& text) {
    // Digits with at most one point: "1", "1.5", ".5". "1.2.3", "1,5", " 1.5" and "" are not numbers.
    if (text.empty()) return std::nullopt;
    int points = 0;
    // This scan is needed because from_chars alone would also take a minus sign, an exponent,
    // "inf" or "nan"; "1e3" and "-1" are refused here.
    for (const char c : text) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return std::nullopt;
    }
    if (points > 1 || text == ".") return std::nullopt;
    float value = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A long run of digits can pass the scan and still exceed a float's range; ec reports that,
    // and the text counts as no number.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

void RemoteSetting::Start() {
    RemoteConfig* rc = RemoteConfig::Current();
    if (rc == nullptr) {
        engine::Log::Info("Remote settings are not available in this run");
        return;
    }
    engine::Handle<RemoteSetting> self(this);
    rc->CheckDependencies([self, rc](bool available, const std::string& reason) {
        RemoteSetting* me = self.Get();
        if (me == nullptr) return;
        if (!available) {
            engine::Log::Info("Remote Config not available: {}", reason);
            ServicesStats::Get().remoteConfig = ServicesStats::Remote::Off;
            return;
        }
        engine::Log::Info("Remote Config Ready");
        engine::Log::Info("Fetching data...");
        rc->Fetch(0.0, [self](RemoteConfig::FetchOutcome o) {
            // The outcome travels as an int and is cast back in OnFetched, so the header needs no
            // RemoteConfig type.
            if (RemoteSetting* s = self.Get()) s->OnFetched(static_cast<int>(o));
        });
    });
}

void RemoteSetting::OnFetched(int outcome) {
    RemoteConfig* rc = RemoteConfig::Current();
    if (rc == nullptr) return;
    // This switch only logs; the status read below decides whether to go on.
    switch (static_cast<RemoteConfig::FetchOutcome>(outcome)) {
        case RemoteConfig::FetchOutcome::Canceled:
            engine::Log::Info("Fetch canceled.");
            break;
        case RemoteConfig::FetchOutcome::Faulted:
            engine::Log::Info("Fetch encountered an error.");
            break;
        case RemoteConfig::FetchOutcome::Completed:
            engine::Log::Info("Fetch completed successfully!");
            break;
    }
    const RemoteConfig::FetchInfo info = rc->info();
    switch (info.status) {
        case RemoteConfig::FetchStatus::Pending:
            engine::Log::Info("Latest Fetch call still pending.");
            return;
        case RemoteConfig::FetchStatus::Failure:
            ServicesStats::Get().remoteConfig = ServicesStats::Remote::Error;
            if (info.reason == RemoteConfig::FailureReason::Throttled)
                engine::Log::Info("Fetch throttled until {}", info.throttledUntil);
            else
                engine::Log::Info("Fetch failed for unknown reason");
            return;
        case RemoteConfig::FetchStatus::Success:
            break;
    }
    // Comes before CheckVersion, which works on the active values.
    rc->Activate();
    ServicesStats::Get().remoteConfig = ServicesStats::Remote::Ok;
    engine::Log::Info("Remote data loaded and ready (last fetch time {}).", info.fetchTime);
    CheckVersion();
    // However often a fetch succeeds, the flag keeps this to one listener, so one tap opens one
    // page.
    if (engine::Button* b = btnUpdate.Get(); b != nullptr && !updateBound_) {
        updateBound_ = true;
        engine::Handle<RemoteSetting> self(this);
        b->onClick.AddListener([self] {
            if (RemoteSetting* s = self.Get()) s->UpdateGameVersion();
        });
    }
}

void RemoteSetting::CheckVersion() {
    RemoteConfig* rc = RemoteConfig::Current();
    if (rc == nullptr) return;
    engine::Log::Info("***** GOT NEW REMOTE SETTINGS ******");
    const std::optional<float> local = ParseVersion(appVersion);
    if (!local) {
        engine::Log::Warning("the app's version '{}' is not a plain number; no update check", appVersion);
        return;
    }
    const double remote = rc->GetDouble(AndroidVersionNameConfig);
    engine::Log::Info("{}------------{}", *local, remote);
    // A remote 0 counts as no published version and the local one stands in: 1.5 against 0 gives
    // 1.5, so no prompt. The cast to float matters as well: 0.7 held as a float lies slightly
    // below 0.7 as a double, so without it equal versions could look older.
    const float latest = remote != 0.0 ? static_cast<float>(remote) : *local;
    engine::Log::Info("{}------{}", *local, latest);
    ServicesStats::Get().latestVersion = rc->GetString(AndroidVersionNameConfig);
    const bool older = *local < latest;
    // Set here and not cleared by a later check, while the panel follows the result of each check.
    if (older) ServicesStats::Get().updatePrompt = true;
    if (engine::GameObject* panel = UpdatePanel.Get()) panel->SetActive(older);
}

// Gives a web address for any package, unlike Rater::getRateURL, whose link uses a store's own
// scheme and the app's own package.
std::string RemoteSetting::getRateURL(const std::string& AppID) {
    return "https://play.google.com/store/apps/details?id=" + engine::PercentEncode(AppID);
}

// The link comes from Rater, so it leads to the store the build is set for; with no Rater or no
// store set, a tap does nothing.
void RemoteSetting::UpdateGameVersion() {
    if (Rater* r = Rater::Get()) {
        const std::string url = r->getRateURL();
        if (!url.empty()) engine::LinkOpener::Open(url);
    }
}

void RemoteSetting::QuitGame() { engine::Input::Get().RequestQuit(); }

// Shows the panel at once and fills it on the first call that gets a readable list. A failed parse
// returns before isSpawnMoreApp is set, so the next call tries again; once it is set, later calls
// only show the panel.
void RemoteSetting::MoreApp() {
    if (engine::GameObject* panel = MoreAppPanel.Get()) panel->SetActive(true);
    if (isSpawnMoreApp) return;
    RemoteConfig* rc = RemoteConfig::Current();
    const std::string text = rc != nullptr ? rc->GetString(Android_MoreApp_ID) : std::string();
    engine::Log::Info("Android: {}", text);
    // The remote value is a bare array and the parser wants an object, so [] becomes {"items":[]}.
    // With no service the result is {"items":}, which is not JSON, and the method stops at the
    // parse.
    const std::string json = "{\"items\":" + text + "}";
    engine::Log::Info("{}", json);
    ListMoreAppItem list;
    std::string error;
    std::vector<std::string> skipped;
    if (!ParseMoreApps(json, list, error, &skipped)) {
        engine::Log::Warning("{}", error);
        return;
    }
    for (const auto& s : skipped) engine::Log::Warning("more apps: {}", s);
    engine::Log::Info("Number App: {}", list.items.size());
    engine::GameObject* container = MoreAppContentContainer.Get();
    if (MoreAppContentPrefabs && container != nullptr) {
        // Entries stack downwards from the container's top, each at its own height plus a gap.
        float y = 0.0f;
        for (const MoreAppItem& item : list.items) {
            engine::GameObject* entry = engine::Instantiate(*MoreAppContentPrefabs.get(), container);
            entry->SetActive(true);
            if (auto* r = entry->GetComponent<engine::RectTransform>()) {
                // y grows downwards here and the anchored position upwards, hence the minus:
                // entries 100 high land at 0, -110 and -220.
                r->anchoredPosition.y = -y;
                y += r->sizeDelta.y + 10.0f;
            }
            auto* content = entry->GetComponent<MoreAppContent>();
            // Such an entry keeps its place in the stack but is neither filled nor counted.
            if (content == nullptr) continue;
            if (engine::Text* t = content->txtTitle.Get()) t->text = item.name;
            LoadImageFromUrl(content->icon, item.icon);
            content->linkUrlApp = getRateURL(item.packageName);
            ++ServicesStats::Get().moreApps;
        }
    }
    // Also reached when the list is empty or the container or template is missing, so those cases
    // are not tried again.
    isSpawnMoreApp = true;
}

// The picture goes into the shared atlas under "web:" plus its address, and the image is then
// pointed at that name. Until then, and after any failure, the image keeps the sprite it had.
void RemoteSetting::LoadImageFromUrl(engine::Handle<engine::Image> image, const std::string& url) {
    engine::NetSystem* net = engine::NetSystem::Get();
    if (net == nullptr || url.empty()) return;
    engine::WebImageLimits limits;
    limits.maxSide = ICON_MAX_SIDE;
    limits.http.maxBytes = ICON_MAX_BYTES;
    engine::DownloadImage(
        net->http(), url, limits, [image, url](std::shared_ptr<engine::Texture> texture, const std::string& error) {
            if (!texture) {
                engine::Log::Warning("more apps: icon {}", error);
                return;
            }
            engine::Image* target = image.Get();
            if (target == nullptr) return;  // the panel went with its scene
            const std::string name = "web:" + url;
            // Scaled in a copy, four bytes a pixel with alpha last. Adding 127 before the division
            // rounds to the nearest value: a colour of 200 at alpha 128 gives (25600 + 127) / 255
            // = 100.
            std::vector<uint8_t> px = texture->pixels();
            // The atlas keeps premultiplied colours.
            for (size_t i = 0; i + 3 < px.size(); i += 4)
                for (int c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>((px[i + c] * px[i + 3] + 127) / 255);
            auto& atlas = engine::UiAtlas::Shared();
            if (atlas.AddSprite(name, texture->width(), texture->height(), px.data(), glm::vec4(0.0f), 1.0f) ==
                nullptr) {
                engine::Log::Warning("more apps: icon {} does not fit in the UI atlas", url);
                return;
            }
            // Set only after the atlas holds the sprite, so the image does not name one that could
            // not be added.
            target->sprite = name;
        });
}

}  // namespace game
