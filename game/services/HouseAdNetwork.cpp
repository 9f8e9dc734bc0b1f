/*
 * Plays posters for the game's own modes in place of a real ad network. A load call only puts a
 * slot into Loading; Tick runs its timer, and Finish marks it loaded or failed and raises the
 * event. Showing a loaded slot goes through Open, which saves the time scale and audio pause,
 * freezes both and builds the overlay. Tick then runs the countdown and the reward, until Close
 * restores the saved values and frees the slot. Tick needs real seconds, since scaled time stands
 * still under an ad.
 */
#include "game/services/HouseAdNetwork.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/audio/AudioListener.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace game {

namespace {

struct Poster {
    const char* title;
    const char* line;
    engine::Color colour;
};
// Our own game modes, one a show.
const Poster POSTERS[] = {
    {"ENDLESS RUN",
     "Three lanes, one hungry dinosaur.\nDodge the tanks, knock everything else flying.",
     {0.95f, 0.45f, 0.15f, 1}},
    {"SANDBOX CITY",
     "Your city, your rules.\nPick the time and the crowd, then wreck it all.",
     {0.20f, 0.62f, 0.35f, 1}},
    {"EIGHT GIANTS", "Earn experience in the city\nand unlock every dinosaur.", {0.30f, 0.40f, 0.85f, 1}},
};

// Gives every child a RectTransform, so callers can fetch it and use it without a check.
engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    auto* go = engine::World::Get().activeScene().CreateObject(name);
    go->SetParent(parent, false);
    go->AddComponent<engine::RectTransform>();
    return go;
}

// Places text relative to the parent's centre: `at` is the offset from there and `box` the size of
// the text area.
engine::Text* Label(engine::GameObject* parent, const char* name, const std::string& text, int size, glm::vec2 at,
                    glm::vec2 box, bool bold) {
    auto* go = Child(parent, name);
    go->GetComponent<engine::RectTransform>()->Pin({0.5f, 0.5f}, box, at);
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = engine::Color::White();
    return t;
}

}  // namespace

HouseAdNetwork::HouseAdNetwork(Options o) : options_(o) {}

// The overlay is an object of the world and goes with it.
HouseAdNetwork::~HouseAdNetwork() = default;

void HouseAdNetwork::Initialize(const std::string&) {}

void HouseAdNetwork::LoadInterstitial(const std::string& unitId, const AdRequest&) {
    // A slot on screen is left alone until Close has dealt with it.
    if (interstitial_.state == State::Showing) return;
    // The timer starts from zero again even if a load was running or done. The loaded-once mark is
    // taken from the slot or from the copy that DestroyInterstitial keeps.
    interstitial_ = Slot{State::Loading, 0, unitId, interstitial_.loadedOnce || interstitialLoadedOnce_};
}

void HouseAdNetwork::DestroyInterstitial() {
    if (interstitial_.state == State::Showing) return;
    // Clearing the slot would also clear its loaded-once mark, and with firstLoadAtOnce each
    // request would then count as a first load and skip the wait.
    interstitialLoadedOnce_ = interstitialLoadedOnce_ || interstitial_.loadedOnce;
    interstitial_ = Slot{};
}

void HouseAdNetwork::LoadRewardedVideo(const std::string& unitId) {
    // A request while one loads or is loaded changes nothing, as with a real network's single video.
    if (video_.state != State::Idle) return;
    video_ = Slot{State::Loading, 0, unitId, video_.loadedOnce};
}

// No banner is drawn here; the slot only goes through the load timing and its events.
void HouseAdNetwork::LoadBanner(const std::string& unitId, const AdRequest&, AdPosition) {
    banner_ = Slot{State::Loading, 0, unitId, banner_.loadedOnce};
}

void HouseAdNetwork::DestroyBanner() { banner_ = Slot{}; }

// The state is set before the event goes out, because a listener may ask for a new load from
// inside it. Setting it afterwards would overwrite that load's Loading state.
void HouseAdNetwork::Finish(Slot& slot, AdKind kind) {
    slot.loadedOnce = true;  // answered once: later loads (and retries after a failure) take their time
    if (options_.failLoads) {
        slot.state = State::Idle;
        if (onEvent) onEvent(kind, AdEvent::FailedToLoad, "No fill (house ads are set to fail)");
        return;
    }
    slot.state = State::Loaded;
    if (onEvent) onEvent(kind, AdEvent::Loaded, {});
}

// Load timers run first, even while an ad is up; the rest is only for an ad on screen.
void HouseAdNetwork::Tick(float dt) {
    for (auto [slot, kind] : {std::pair{&interstitial_, AdKind::Interstitial},
                              std::pair{&video_, AdKind::RewardedVideo}, std::pair{&banner_, AdKind::Banner}}) {
        if (slot->state != State::Loading) continue;
        slot->timer += dt;
        // With firstLoadAtOnce a slot's first load is answered on the next Tick; after any answer,
        // failures included, the full loadSeconds apply.
        const bool atOnce = options_.firstLoadAtOnce && !slot->loadedOnce;
        if (atOnce || slot->timer >= options_.loadSeconds) Finish(*slot, kind);
    }
    if (!isShowing()) return;
    shownFor_ += dt;
    // The ad holds the game: anything that set the time running again while it is up is undone.
    engine::Time::SetTimeScale(0.0f);
    engine::AudioListener::pause = true;
    if (showing_ == AdKind::RewardedVideo) {
        const float left = options_.videoSeconds - shownFor_;
        // paid_ lets the reward out once per showing. The video stays up after paying until the
        // player closes it.
        if (!paid_ && left <= 0) {
            paid_ = true;
            if (onEvent) onEvent(AdKind::RewardedVideo, AdEvent::Rewarded, {});
        }
        if (engine::Text* t = countdown_.Get())
            t->text = paid_ ? "Reward earned!" : fmt::format("Reward in {} s", static_cast<int>(std::ceil(left)));
        if (engine::Text* l = closeLabel_.Get()) l->text = paid_ ? "CLOSE" : "SKIP";
    } else {
        const float left = options_.interstitialCloseAfter - shownFor_;
        if (engine::Text* t = countdown_.Get())
            t->text = left > 0 ? fmt::format("You can close this in {}", static_cast<int>(std::ceil(left))) : "";
    }
    // Checked each frame, so an interstitial's button appears in the frame its wait runs out.
    if (engine::GameObject* b = closeButton_.Get()) b->SetActive(canClose());
    const auto& in = engine::Input::Get();
    if (canClose() && (in.GetKeyDown(engine::Key::Enter) || in.GetPadButtonDown(engine::PadButton::A) ||
                       in.GetPadButtonDown(engine::PadButton::B)))
        Close();
}

bool HouseAdNetwork::canClose() const {
    if (!isShowing()) return false;
    // A video may be skipped at once (losing its reward); an interstitial after a few seconds.
    return showing_ == AdKind::RewardedVideo || shownFor_ >= options_.interstitialCloseAfter;
}

void HouseAdNetwork::ShowInterstitial() {
    // Only one ad may be up: a second Open would save the frozen time scale as the one to restore,
    // and the game would stay stopped after closing.
    if (interstitial_.state != State::Loaded || isShowing()) return;
    interstitial_.state = State::Showing;
    Open(AdKind::Interstitial);
}

void HouseAdNetwork::ShowRewardedVideo() {
    if (video_.state != State::Loaded || isShowing()) return;
    video_.state = State::Showing;
    Open(AdKind::RewardedVideo);
    // Follows the Opening event, which Open has already raised.
    if (onEvent) onEvent(AdKind::RewardedVideo, AdEvent::Started, {});
}

void HouseAdNetwork::Open(AdKind kind) {
    showing_ = kind;
    shownFor_ = 0;
    paid_ = false;
    // Saved before the freeze below, so an ad opened over a paused game returns to that pause.
    savedTimeScale_ = engine::Time::timeScale();
    savedAudioPause_ = engine::AudioListener::pause;
    engine::Time::SetTimeScale(0.0f);
    engine::AudioListener::pause = true;
    BuildOverlay(kind);
    // Moves on after the overlay has used the current poster; with three posters, index 2 is
    // followed by 0.
    poster_ = (poster_ + 1) % static_cast<int>(std::size(POSTERS));
    if (onEvent) onEvent(kind, AdEvent::Opening, {});
}

// Reached from the button and from the keys in Tick, and refuses while the ad may not be closed
// yet. A video closed before it has paid simply raises no Rewarded event.
void HouseAdNetwork::Close() {
    if (!canClose()) return;
    engine::Destroy(overlay_.Get());
    overlay_ = nullptr;
    engine::Time::SetTimeScale(savedTimeScale_);
    engine::AudioListener::pause = savedAudioPause_;
    Slot& slot = showing_ == AdKind::RewardedVideo ? video_ : interstitial_;
    slot = Slot{State::Idle, 0, slot.unit, true};  // shown once per load
    // Raised last, with time, sound and slot already restored: the front answers an interstitial's
    // close by requesting the next one, which LoadInterstitial would ignore if the slot were still
    // Showing.
    if (onEvent) onEvent(showing_, AdEvent::Closed, {});
}

void HouseAdNetwork::BuildOverlay(AdKind kind) {
    auto* root = engine::World::Get().activeScene().CreateObject("HouseAd");
    // Keeps the ad up across a scene load; losing the overlay would take away the button that ends
    // the freeze.
    engine::DontDestroyOnLoad(root);
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->sortOrder = 10000;  // above every screen of the game
    overlay_ = root;

    auto* back = Child(root, "Backdrop");
    back->GetComponent<engine::RectTransform>()->Stretch();
    back->AddComponent<engine::Image>()->color = {0.04f, 0.05f, 0.09f, 0.97f};

    const Poster& p = POSTERS[poster_];
    auto* card = Child(root, "Poster");
    card->GetComponent<engine::RectTransform>()->Pin({0.5f, 0.5f}, {860, 500}, {0, 10});
    auto* cardImage = card->AddComponent<engine::Image>();
    cardImage->color = p.colour;
    cardImage->sprite = "rounded";
    cardImage->type = engine::ImageType::Sliced;
    Label(card, "Title", p.title, 84, {0, 110}, {820, 120}, true);
    Label(card, "Line", p.line, 34, {0, -30}, {820, 140}, false);
    Label(card, "Badge", kind == AdKind::RewardedVideo ? "VIDEO  -  STOMPOLIS" : "AD  -  STOMPOLIS", 22, {0, -200},
          {820, 40}, true);
    countdown_ = Label(root, "Countdown", "", 30, {0, -300}, {900, 50}, false);

    auto* close = Child(root, "Close");
    close->GetComponent<engine::RectTransform>()->Pin({1.0f, 1.0f}, {170, 70}, {-110, -60});
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->color = {0.1f, 0.1f, 0.12f, 0.9f};
    closeImage->sprite = "rounded";
    closeImage->type = engine::ImageType::Sliced;
    auto* button = close->AddComponent<engine::Button>();
    button->onClick.AddListener([this] { Close(); });
    closeLabel_ = Label(close, "Label", kind == AdKind::RewardedVideo ? "SKIP" : "CLOSE", 28, {0, 0}, {170, 70}, true);
    closeButton_ = close;
    // canClose reads the kind and the elapsed time, so Open must set both before it builds the
    // overlay.
    close->SetActive(canClose());
}

}  // namespace game
