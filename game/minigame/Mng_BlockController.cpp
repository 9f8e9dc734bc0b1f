#include "game/minigame/Mng_BlockController.hpp"

#include "engine/core/Random.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/scene/Fields.hpp"
#include "game/minigame/MnG_ThingCollision.hpp"

namespace game {

namespace {
void DeactivateAll(const Mng_BlockController::Objects& list) {
    for (const auto& h : list)
        if (h) h->SetActive(false);
}
}  // namespace

engine::GameObject* Mng_BlockController::GetObject(Objects& from, Objects& to) {
    if (from.empty()) return nullptr;
    const auto i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(from.size())));
    engine::Handle<engine::GameObject> picked = from[i];
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
    to.push_back(picked);
    return picked.Get();
}

void Mng_BlockController::Awake() {
    // Things and slots only move between these lists and parents, so with room for all of them up
    // front laying out a block again allocates nothing.
    size_t slots = 0;
    for (auto* sets : {&listBarrierPos, &listPeoplePos, &listCarPos})
        for (const ListPositions& set : *sets) {
            slots += set.listPos.size();
            for (const auto& h : set.listPos)
                if (engine::GameObject* g = h.Get()) g->ReserveChildren(barrier.size() + people.size() + car.size());
        }
    for (auto* sets : {&listBarrierPos, &listPeoplePos, &listCarPos})
        for (ListPositions& set : *sets) set.listPos.reserve(slots);
    listPos.reserve(slots);
    const size_t things = barrier.size() + people.size() + car.size();
    for (Objects* list : {&barrier, &people, &car, &listBarrier, &listPeople, &listCar}) list->reserve(things);
    // Every thing may be knocked flying and put back (its body turning dynamic and kinematic again, a
    // routine waiting for its return), and the resting ones come into play as the block is laid out:
    // their bodies and routine lists are made ready now.
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Current();
    for (const Objects* list : {&barrier, &people, &car})
        for (const auto& h : *list) {
            const engine::GameObject* g = h.Get();
            if (g == nullptr) continue;
            if (physics != nullptr) physics->Reserve(*g, true);
            if (auto* thing = g->GetComponent<MnG_ThingCollision>()) thing->ReserveRoutines(4);
        }
}

void Mng_BlockController::ReturnObject(Objects& from, Objects& to) {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
}

void Mng_BlockController::SetBranch(int id, bool difficult) {
    other = id < 2 ? id + 2 : id - 2;
    for (int a : {id, other}) {
        SetBarrier(a, difficult);
        SetPeople(a);
        SetCar(a);
    }
    // The placed things stay where they are; they are only free again for the next layout.
    ReturnObject(listBarrier, barrier);
    ReturnObject(listPeople, people);
    ReturnObject(listCar, car);
}

bool Mng_BlockController::Place(engine::GameObject& thing, std::vector<ListPositions>& sets, int a) {
    if (a < 0 || a >= static_cast<int>(sets.size())) return false;
    engine::GameObject* slot = GetObject(sets[static_cast<size_t>(a)].listPos, listPos);
    if (slot == nullptr) return false;
    thing.SetParent(slot, false);
    thing.transform().SetLocalPosition(glm::vec3(0.0f));
    return true;
}

void Mng_BlockController::PlaceBarrier(int a, float yawOffset) {
    engine::GameObject* t = GetObject(barrier, listBarrier);
    if (t == nullptr || !Place(*t, listBarrierPos, a)) return;
    glm::vec3 angles = transform().eulerAngles();
    if (a % 2 == 1) angles.y += yawOffset;
    t->transform().SetLocalEulerAngles(angles);
    t->SetActive(true);
}

void Mng_BlockController::SetBarrier(int a, bool dif) {
    DeactivateAll(barrier);
    PlaceBarrier(a, -90.0f);
    if (dif) {
        const int d = engine::Random::Range(0, 100);
        if (d < percent) {
            percent += 1;
            // Another slot of the same set (the first is out of it until the set is given back).
            PlaceBarrier(a, 90.0f);
        }
    }
    if (a >= 0 && a < static_cast<int>(listBarrierPos.size()))
        ReturnObject(listPos, listBarrierPos[static_cast<size_t>(a)].listPos);
}

void Mng_BlockController::SetPeople(int a) {
    DeactivateAll(people);
    engine::GameObject* t = GetObject(people, listPeople);
    if (t == nullptr) return;
    if (Place(*t, listPeoplePos, a)) {
        const float yaw = 90.0f + 180.0f * static_cast<float>(engine::Random::Range(0, 2));
        t->transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
        t->SetActive(true);
        ReturnObject(listPos, listPeoplePos[static_cast<size_t>(a)].listPos);
    }
}

void Mng_BlockController::SetCar(int a) {
    for (const auto& h : car) {
        if (!h) continue;
        if (h->childCount() > 0) h->GetChild(0)->SetActive(false);  // the burning effect
        h->SetActive(false);
    }
    engine::GameObject* t = GetObject(car, listCar);
    if (t == nullptr) return;
    if (Place(*t, listCarPos, a)) {
        t->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t->SetActive(true);
        ReturnObject(listPos, listCarPos[static_cast<size_t>(a)].listPos);
    }
}

void Mng_BlockController::Describe(engine::TypeBuilder<Mng_BlockController>& t) {
    t.Field("barrier", &Mng_BlockController::barrier)
        .Field("listBarrierPos", &Mng_BlockController::listBarrierPos)
        .Field("people", &Mng_BlockController::people)
        .Field("listPeoplePos", &Mng_BlockController::listPeoplePos)
        .Field("car", &Mng_BlockController::car)
        .Field("listCarPos", &Mng_BlockController::listCarPos)
        .Field("percent", &Mng_BlockController::percent);
}

}  // namespace game
