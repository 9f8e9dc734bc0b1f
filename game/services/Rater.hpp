#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// The rating prompt: counts launches, shows its panel once the count runs out while the machine is
// online, and opens the app's page in the store this build is made for. Survives scene loads.
class Rater : public engine::Behaviour {
public:
    static inline engine::Handle<Rater> Instance;
    static Rater* Get() { return Instance.Get(); }

    // Which store the build is for; the first one set wins, in this order.
    bool isCHPlay = false;
    bool isAmazonStore = false;
    bool isSumsungStore = false;
    int initialLaunchCount = 2;                   // launches counted before the first prompt
    int remindLaterLaunchCount = 2;               // launches counted after "remind me later"
    engine::Handle<engine::GameObject> raterObj;  // the rating panel
    // The app's package identifier in the store (a setting of the build).
    std::string packageName;

    static constexpr const char* KEY_FIRST_TIME = "FirstTimeRater";
    static constexpr const char* KEY_COUNTER = "CounterRater";
    // The counter of a player who rated or refused: far beyond any launch count.
    static constexpr const char* COUNTER_DONE = "100000";

    void Awake() override;

    // The store link of this app; empty when the build names no store.
    std::string getRateURL() const;
    void btnRatingRateIt();
    void btnNeverRate();
    void btnRatingRemindMeLater();
    // Hides the panel and runs the prompt check.
    void showAPIRaterFinalX();
    // The launch count: true when the prompt is due now.
    bool CountLaunch();

    static void Describe(engine::TypeBuilder<Rater>& t);

private:
    void HidePanel();
};

}  // namespace game
