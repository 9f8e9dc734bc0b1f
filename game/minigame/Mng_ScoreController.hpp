#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Text.hpp"

namespace game {

// The mini game's run score: one point per thing knocked. Kept across a continue, reset by a new scene.
class Mng_ScoreController : public engine::Behaviour {
public:
    static inline engine::Handle<Mng_ScoreController> Instance;
    static Mng_ScoreController* Get() { return Instance.Get(); }

    engine::Handle<engine::Text> txtScore;
    int score = 0;

    void Start() override { Instance = this; }

    int Score() const { return score; }
    // Stores the value and shows it in plain decimal.
    void SetScore(int value);

    static void Describe(engine::TypeBuilder<Mng_ScoreController>& t);
};

}  // namespace game
