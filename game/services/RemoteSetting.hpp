#pragma once
#include <optional>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Template.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

// Remote settings in the menu: on its first frame it fetches them, compares the app's version with
// the latest one published and shows the update prompt when the app is older; on demand it builds the
// more-apps panel from the remote list, icons downloaded as they arrive. Without a service or a
// network nothing is shown and the game goes on.
class RemoteSetting : public engine::Behaviour {
public:
    std::string Android_MoreApp_ID;  // remote key of the more-apps list
    engine::Handle<engine::GameObject> MoreAppContentContainer;
    engine::Template MoreAppContentPrefabs;
    engine::Handle<engine::GameObject> MoreAppPanel;
    bool isSpawnMoreApp = false;
    engine::Handle<engine::GameObject> UpdatePanel;
    engine::Handle<engine::Button> btnUpdate;
    std::string AndroidVersionNameConfig;  // remote key of the latest version number

    // The app's version text, as the menu shows it; the app sets it at start-up.
    static inline std::string appVersion = "0.1";
    // Largest icon accepted, pixels a side; the bytes are capped too.
    static constexpr int ICON_MAX_SIDE = 128;
    static constexpr size_t ICON_MAX_BYTES = 256 * 1024;

    void Start() override;
    void MoreApp();
    void UpdateGameVersion();
    void QuitGame();
    // The store page of package `AppID` (the id percent-encoded as the query value).
    static std::string getRateURL(const std::string& AppID);
    void LoadImageFromUrl(engine::Handle<engine::Image> image, const std::string& url);

    // The version check on the values now active; public for tests.
    void CheckVersion();
    // "1.5" reads as 1.5; anything but a plain decimal number reads as nothing.
    static std::optional<float> ParseVersion(const std::string& text);

    static void Describe(engine::TypeBuilder<RemoteSetting>& t);

private:
    void OnFetched(int outcome);
    bool updateBound_ = false;
};

}  // namespace game
