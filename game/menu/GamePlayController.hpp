#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

// The main menu's controller: the experience as last read, the dinosaur roster and its lock rule, the
// play entries (level list or start button), the sandbox set-up, the camera fly-in, and the timed and
// video rewards. It lives in the menu scene only; what must outlast it lives in DataManager and the store.
class GamePlayController : public engine::Behaviour {
public:
    static inline engine::Handle<GamePlayController> Instance;
    static GamePlayController* Get() { return Instance.Get(); }

    static constexpr float TIME_REWARD_PERIOD = 180.0f;  // seconds between two timed rewards
    static constexpr float ADS_POLL_PERIOD = 60.0f;      // seconds between two video-readiness polls
    static constexpr float FLY_IN_END_Z = 163.0f;        // camera world z where the fly-in stops

    float maxExpPerLevel = 5000.0f;  // experience per player level; also the bar's range
    // Experience each roster position needs; at least one entry per menu model.
    std::vector<float> lvScore = {0.0f, 10000.0f, 50000.0f, 100000.0f, 500000.0f};
    engine::Handle<engine::GameObject> listLevel;  // one child per city level; its grandparent is the list panel
    std::string clipClick, clipGetReward;
    engine::Handle<engine::InputField> ipfTime, ipfPeople;
    engine::Handle<engine::AudioSource> source;
    float exp = 0.0f;            // the stored experience as last read
    bool isFinishVideo = false;  // a rewarded video paid out; the reward is given on the next frame
    int numOfPlayer = 0;
    engine::Handle<engine::Camera> camera;
    bool isPlay = false;  // the fly-in runs
    uint64_t timeNow = 0;
    int timeRemain = 0;
    int levelUnlock = 1;
    float tmpTime = 0.0f;  // engine time of the next ads-ready poll
    engine::Color curColor = engine::Color::White();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ClickPlay(bool isShowLv);
    // 1 steps back, anything else forward; the roster wraps both ways.
    void ChangePlayer(int typeBtn);
    void ShowCustomMode();
    void ChangeInputPeople();
    void ChangeInputTime();
    void TimeReward();
    void VideoReward();
    void SoundClick(bool isReward);
    void ResetData();
    void ShowReview();

    // The lock rule: whether roster position i may be played with the experience `exp`.
    bool IsUnlocked(int i) const;
    // "Level requirement " and the player level position i needs.
    std::string RequirementText(int i) const;
    // Roster size the arrows step through: eight in the mini game, every model otherwise.
    int RosterSize() const;
    // The last whole amount a reward gave (for the bot and the report), 0 before any.
    int lastReward() const { return lastReward_; }

    static void Describe(engine::TypeBuilder<GamePlayController>& t);

private:
    void SetLook(engine::GameObject* model, bool locked);
    void GiveReward(int amount);
    void ReadSandboxField(const engine::Handle<engine::InputField>& field, const char* key);

    // Each menu model's renderers and their own colours, so the locked look (black) can be undone.
    std::unordered_map<const engine::MeshRenderer*, engine::Color> ownColors_;
    int lastReward_ = 0;
    bool started_ = false;
};

// The text of a float as the menu prints it: at most 7 significant digits, no trailing zeros.
std::string ShortNumber(float v);

}  // namespace game
