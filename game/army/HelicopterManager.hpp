#pragma once
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

class BulletController;

// The army's helicopter: it flies at a fixed height (nine tenths of the main camera's) toward the
// dinosaur, `speed` metres a step every 0.2 s, and within RANGE checks every 5 s; one check in four
// fires a volley of all its bullets, the last first, 0.1 s apart. It has no health of its own.
class HelicopterManager : public engine::Behaviour {
public:
    static constexpr float RANGE = 40.0f;
    static constexpr float CHECK_PERIOD = 5.0f;
    static constexpr float STEP_PERIOD = 0.2f;
    static constexpr float VOLLEY_GAP = 0.1f;

    void OnEnable() override;
    void Start() override;

    float flightHeight() const { return heightFly; }
    int bulletCount() const { return static_cast<int>(bullets.size()); }
    BulletController* Bullet(int i) const;

    static void Describe(engine::TypeBuilder<HelicopterManager>& t);

private:
    engine::Routine Movement();
    engine::Routine Shoot();
    void Sound(const std::string& clip);

    float speed = 1.6f;  // metres a move step
    engine::Handle<engine::GameObject> player;
    float heightFly = 15.0f;
    float timeUpdate = 5.0f;
    engine::Handle<engine::AudioSource> audioSource;
    int count = 0;
    std::vector<engine::Handle<BulletController>> bullets;
    bool started_ = false;
};

}  // namespace game
