#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/minigame/ListPositions.hpp"

namespace game {

// One 60 m block of the runner's track. Each time the block is moved to the front it lays out its things
// anew on the two opposite arms that now lie along the track: a barrier, a person and a car on each,
// drawn from the block's own pools into random slots. Hard mode may add a second barrier, with a chance
// that grows by one point each time it does.
//
// An arm is one of the block's four directions, numbered like its rotation steps of 90 degrees; the
// position sets are indexed by arm. A layout with an empty pool or an empty position set places nothing
// of that kind.
class Mng_BlockController : public engine::Behaviour {
public:
    using Objects = std::vector<engine::Handle<engine::GameObject>>;
    static constexpr int START_PERCENT = 30;

    Objects barrier;
    std::vector<ListPositions> listBarrierPos;
    Objects people;
    std::vector<ListPositions> listPeoplePos;
    Objects car;
    std::vector<ListPositions> listCarPos;
    Objects listCar, listPeople, listBarrier;  // taken from the pools during the current layout
    Objects listPos;                           // slots taken from a position set during one placement
    int percent = START_PERCENT;               // chance (%) of a second barrier in hard mode
    int other = 0;                             // the arm opposite the one being laid

    // Lays out arm `id` and its opposite arm.
    void SetBranch(int id, bool difficult);
    void SetupBarrier(int id, bool difficult) { SetBranch(id, difficult); }

    // Moves a random element of `from` to the end of `to` and returns it (null when `from` is empty).
    static engine::GameObject* GetObject(Objects& from, Objects& to);
    // Appends every element of `from` to `to`, in order, and empties `from`.
    static void ReturnObject(Objects& from, Objects& to);

    void Awake() override;

    static void Describe(engine::TypeBuilder<Mng_BlockController>& t);

private:
    void SetBarrier(int a, bool dif);
    void SetPeople(int a);
    void SetCar(int a);
    // Takes a slot of set `a` of `sets` and puts `thing` there at local zero; false when there is none.
    bool Place(engine::GameObject& thing, std::vector<ListPositions>& sets, int a);
    void PlaceBarrier(int a, float yawOffset);
};

}  // namespace game
