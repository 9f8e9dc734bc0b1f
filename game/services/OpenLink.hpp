#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// The maker's pages: the social network (its app first, the browser when no app took the link) and
// the video channel.
class OpenLink : public engine::Behaviour {
public:
    static inline engine::Handle<OpenLink> Instance;

    std::string urlFacebook;     // the maker's page in the browser
    std::string urlYoutube;      // the channel's path on the video site
    std::string facebookPageId;  // the page in the social network's own app (a setting)
    std::string youtubeBase = "https://www.youtube.com/";
    bool isLeftApp = false;  // the app lost or regained focus since the last check

    void Awake() override;
    void Update() override;
    void Facebook();
    void Youtube();
    // The window lost or regained focus (the app went to another program, or came back).
    static void NotifyAppPausedOrResumed();

    static void Describe(engine::TypeBuilder<OpenLink>& t);

private:
    engine::Routine FacebookRoutine();
};

}  // namespace game
