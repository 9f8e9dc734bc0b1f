/*
 * Burns along a line from the weapon towards the aim marker while the aiming area is pressed.
 * Shoot arms it, and from then on Update picks the aim point and calls Burn, which draws the line,
 * collects the hits and lets PlaceMarks turn them into marks and the target list. Marks follow the
 * hits every frame, but damage falls only when the countdown in timeDelay has run out.
 */
#include "game/dinosaur/Flame.hpp"

#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"
#include "game/effects/ParticlesFactory.hpp"

namespace game {

void Flame::Awake() {
    line = gameObject()->GetComponent<engine::LineRenderer>();
    // Keeps the scene's interval, because timeDelay itself is counted down and refilled from here.
    tmp = timeDelay;
    listTarget.clear();
}

void Flame::Shoot(engine::Handle<engine::GameObject> target) {
    isShoot = true;
    if (target) Face(target->transform().position());
}

void Flame::Update() {
    const SensitivityWeapon* aim = SensitivityWeapon::Get();
    if (aim == nullptr || !aim->isClicking || !isShoot) return;
    // The marker's last place when it has none yet is straight ahead.
    const glm::vec3 at =
        aim->target ? aim->target->transform().position() : transform().position() + transform().forward() * range;
    Burn(at);
}

void Flame::Burn(const glm::vec3& aimAt) {
    Face(aimAt);
    const glm::vec3 from = transform().position();
    const glm::vec3 tip = from + transform().forward() * range;
    if (headEffect) headEffect->transform().SetPosition(tip);
    if (line) {
        line->useWorldSpace = true;
        line->SetPositionCount(2);
        line->SetPosition(0, from);
        line->SetPosition(1, tip);
    }
    // Takes everything along the line, so a near target does not shield those behind it.
    hit = engine::Physics::RaycastAll(from, transform().forward(), range);
    // The flame starts at the dinosaur's back: its own body is no target.
    std::erase_if(hit, [](const engine::RaycastHit& h) { return h.gameObject == nullptr || IsShooter(*h.gameObject); });
    count = static_cast<int>(hit.size());
    listTarget.clear();
    // Fills listTarget, so it must run before the damage below; without a tip object the list
    // stays empty and nothing is damaged.
    PlaceMarks();

    // With an interval of 0.25 and frames of 0.125 s the countdown goes 0.125, 0, -0.125, and the
    // fourth call hits. It stands still while the flame is not burning.
    if (timeDelay < 0.0f) {
        // Handles: a hit may switch later targets off.
        const auto targets = listTarget;
        for (const auto& t : targets)
            if (t) Hit(t.Get());
        timeDelay = tmp;
    } else {
        timeDelay -= engine::Time::deltaTime();
    }
}

void Flame::PlaceMarks() {
    if (!headEffect) return;
    engine::GameObject& head = *headEffect;
    const int c = head.childCount();
    for (int i = 0; i < c; ++i) {
        engine::GameObject* mark = head.GetChild(i);
        if (i < count) {
            mark->SetActive(true);
            mark->transform().SetPosition(hit[static_cast<size_t>(i)].point);
            listTarget.emplace_back(hit[static_cast<size_t>(i)].gameObject);
        } else {
            mark->SetActive(false);
        }
    }
    ParticlesFactory* factory = ParticlesFactory::Get();
    // Goes on from the first hit without a mark: with 2 marks and 5 hits, hits 0 and 1 reuse marks
    // and 2 to 4 spawn new ones. A hit is listed as a target even when no mark can be spawned.
    for (int i = c; i < count; ++i) {
        const engine::RaycastHit& h = hit[static_cast<size_t>(i)];
        if (factory != nullptr && eff) factory->SpawnObjectPool(eff, &head, h.point);
        listTarget.emplace_back(h.gameObject);
    }
}

void Flame::Describe(engine::TypeBuilder<Flame>& t) {
    t.Base<BulletWeapon>()
        .Field("range", &Flame::range)
        .Field("headEffect", &Flame::headEffect)
        .Field("eff", &Flame::eff)
        .Field("timeDelay", &Flame::timeDelay);
}

}  // namespace game
