#include "game/services/OpenLink.hpp"

#include "engine/net/LinkOpener.hpp"
#include "engine/platform/Input.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

void OpenLink::Describe(engine::TypeBuilder<OpenLink>& t) {
    t.Field("urlFacebook", &OpenLink::urlFacebook)
        .Field("urlYoutube", &OpenLink::urlYoutube)
        .Field("facebookPageId", &OpenLink::facebookPageId)
        .Field("youtubeBase", &OpenLink::youtubeBase);
}

void OpenLink::Awake() { Instance = this; }

// Leaving the window for the program a link opened (or coming back from it) is the app's pause notice.
void OpenLink::Update() {
    const auto& in = engine::Input::Get();
    if (in.focusLost() || in.focusGained()) isLeftApp = true;
}

void OpenLink::NotifyAppPausedOrResumed() {
    if (OpenLink* o = Instance.Get()) o->isLeftApp = true;
}

void OpenLink::Facebook() { StartRoutine(FacebookRoutine()); }

engine::Routine OpenLink::FacebookRoutine() {
    // The app link is refused on a desktop (its scheme is not one we open), so the browser follows.
    if (!facebookPageId.empty()) engine::LinkOpener::Open("fb://page/" + engine::PercentEncode(facebookPageId));
    co_await engine::WaitRealtime{1.0f};
    if (isLeftApp) {
        isLeftApp = false;
        co_return;
    }
    if (!urlFacebook.empty()) engine::LinkOpener::Open(urlFacebook);
}

void OpenLink::Youtube() { engine::LinkOpener::Open(youtubeBase + urlYoutube); }

}  // namespace game
