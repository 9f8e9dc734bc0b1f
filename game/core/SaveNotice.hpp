#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"

namespace engine {
class PrefStore;
class Text;
}  // namespace engine

namespace game {

// Tells the player that progress is not reaching the disk: one line in the log and one banner across the top
// of the screen, each time the store's writes start failing (a full disk, a read-only save file, another
// program holding it). The game goes on; the store keeps the progress in memory and tries again at the next
// save, and the banner goes once a save succeeds or after a few seconds.
class SaveNotice : public engine::Behaviour {
public:
    static constexpr float SHOW_SECONDS = 6.0f;  // real time
    static constexpr const char* PREFIX = "Progress is not being saved: ";

    // Routes the store's failure reports here.
    static void Install(engine::PrefStore& store);
    // Logs and shows "Progress is not being saved: <reason>".
    static void Report(const std::string& reason, const std::string& detail);
    // The banner's text while it is shown, else empty (tests, the bot's report).
    static std::string Shown();

    void Update() override;

private:
    static inline engine::Handle<SaveNotice> instance_;
    engine::Text* text_ = nullptr;
    double shownAt_ = 0.0;
};

}  // namespace game
