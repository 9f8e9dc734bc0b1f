/*
 * Sets up the online side of a run: the HTTP system, remote settings, the link opener and the ad
 * network factory. Read settles the choices first; the constructor then installs them in global
 * hooks, which the destructor clears again. The world is held by reference and used in the
 * destructor, so it must outlive this object.
 */
#include "app/OnlineServices.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/net/LinkOpener.hpp"
#include "game/services/AdsManager.hpp"
#include "game/services/HouseAdNetwork.hpp"
#include "game/services/RemoteSetting.hpp"
#include "game/services/ServicesStats.hpp"

OnlineServices::Settings OnlineServices::Read(const std::filesystem::path& contentRoot, const std::string& flagUrl,
                                              const std::string& ads, bool headless) {
    Settings s;
    s.ads = ads;
    s.headless = headless;
    s.remoteConfigUrl = flagUrl;
    // A URL from the flag wins, and settings.json is then not even opened.
    if (!s.remoteConfigUrl.empty()) return s;
    const auto file = contentRoot / "services" / "settings.json";
    std::ifstream in(file);
    if (!in) return s;
    std::stringstream text;
    text << in.rdbuf();
    try {
        const auto doc = nlohmann::json::parse(text.str());
        // A missing or non-string value leaves the URL empty without a message; only a JSON
        // exception is logged.
        if (doc.is_object() && doc.contains("remoteConfigUrl") && doc["remoteConfigUrl"].is_string())
            s.remoteConfigUrl = doc["remoteConfigUrl"].get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error("{}: {}; remote settings are off", file.string(), e.what());
    }
    return s;
}

OnlineServices::OnlineServices(engine::World& world, const Settings& s) : world_(world) {
    game::ServicesStats::Reset();
    world_.AddSystem(&net_);
    if (!s.remoteConfigUrl.empty()) {
        remote_ = std::make_unique<engine::HttpRemoteConfig>(net_.http(), s.remoteConfigUrl);
        // Only a raw pointer is handed over; remote_ keeps ownership, so the destructor resets it
        // before the members go.
        engine::RemoteConfig::Use(remote_.get());
    }
    if (s.headless)
        engine::LinkOpener::UseLogOnly();
    else
        engine::LinkOpener::UseDesktopOpener();
    game::RemoteSetting::appVersion = STOMPOLIS_VERSION_NAME;
    if (s.ads == "off") {
        game::AdsManager::networkFactory = nullptr;
    } else {
        game::HouseAdNetwork::Options o;
        o.failLoads = s.ads == "fail";
        // Captures `o` by value because the factory is called after this constructor's locals are
        // gone.
        game::AdsManager::networkFactory = [o] { return std::make_unique<game::HouseAdNetwork>(o); };
    }
}

OnlineServices::~OnlineServices() {
    game::AdsManager::networkFactory = nullptr;
    engine::RemoteConfig::Use(nullptr);
    world_.RemoveSystem(&net_);
}

void OnlineServices::KeepPaceWhileWaiting(double gameSeconds, double wallSeconds) const {
    if (net_.pending() == 0 || gameSeconds <= wallSeconds) return;
    // Lets real time catch up while requests are pending: 10.02 game against 10.00 wall seconds
    // sleeps 0.02, and a lead of 3 sleeps 0.05.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(gameSeconds - wallSeconds, 0.05)));
}
