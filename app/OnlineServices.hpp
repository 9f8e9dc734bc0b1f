#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.hpp"
#include "engine/net/NetSystem.hpp"
#include "engine/net/RemoteConfig.hpp"

// The run's online services, made before the first scene wakes and gone before the world is: the web
// client, the remote settings provider, the ad network the ad front takes, and where links go.
class OnlineServices {
public:
    struct Settings {
        std::string remoteConfigUrl;  // empty: remote settings are off
        std::string ads = "house";    // house, fail or off
        bool headless = false;        // links are only logged; nothing leaves the game
    };
    // Reads the address of the remote settings from content/services/settings.json when `flagUrl` is
    // empty; a broken settings file is reported and leaves remote settings off.
    static Settings Read(const std::filesystem::path& contentRoot, const std::string& flagUrl, const std::string& ads,
                         bool headless);

    OnlineServices(engine::World& world, const Settings& s);
    ~OnlineServices();
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

    // A headless run plays faster than real time; while an answer from the web is awaited it keeps
    // game time from running ahead of the wall clock, so N seconds of a run give the web the N seconds
    // a player's would. Nothing is awaited: a run with nothing in flight is not slowed at all.
    void KeepPaceWhileWaiting(double gameSeconds, double wallSeconds) const;

private:
    engine::World& world_;
    engine::NetSystem net_;
    std::unique_ptr<engine::HttpRemoteConfig> remote_;
};
