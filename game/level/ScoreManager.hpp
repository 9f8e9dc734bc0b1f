#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// The level's score: the open combo's points and the banked total.
class ScoreManager : public engine::Behaviour {
public:
    static inline engine::Handle<ScoreManager> Instance;
    static ScoreManager* Get() { return Instance.Get(); }

    int curScore = 0;    // points gathered in the open combo
    int totalScore = 0;  // the level's banked score

    void OnEnable() override;
    // A hit's points go into the open combo, and the HUD shows the combo and keeps it open.
    void AddToCombo(int points);

    static void Describe(engine::TypeBuilder<ScoreManager>& t);
};

}  // namespace game
