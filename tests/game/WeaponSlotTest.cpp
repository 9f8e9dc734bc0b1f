// The HUD's weapon slots: which slot a picked-up weapon lands in, and what the slot then shows.

#include <gtest/gtest.h>

#include "GameFixture.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/dinosaur/WeaponItem.hpp"

namespace gametest {
namespace {

class WeaponSlotTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MakeDataManager();
        MakeLevel({.buildIndex = 1, .seconds = 60});
        auto* row = AddObject(hud->mainGame.Get(), "Weapons");
        MakeWeaponSlots(row);
        Frames(1);
        auto* store = world().activeScene().CreateObject("Pickups");
        for (int i = 0; i < 8; ++i) {
            auto* item = AddObject(store, "Gun" + std::to_string(i))->AddComponent<game::WeaponItem>();
            item->id = 10 + i;
            item->icon = "gun" + std::to_string(i);
            item->bulletMagazine = 5 + i;
            items.push_back(item);
        }
    }
    std::vector<int> SlotIds() const {
        std::vector<int> ids;
        for (const auto& s : hud->weapons) ids.push_back(s->id);
        return ids;
    }
    std::vector<game::WeaponItem*> items;
};

TEST_F(WeaponSlotTest, EmptySlotsFillInOrderThenReplacementsGoRoundFromSlotZero) {
    EXPECT_EQ(SlotIds(), (std::vector<int>{-1, -1, -1, -1}));
    for (int i = 0; i < 4; ++i) hud->SetUIWeaponHolding(items[static_cast<size_t>(i)]);
    EXPECT_EQ(SlotIds(), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(hud->indexChange, 0);

    // Every slot is full: the next three go to slots 0, 1 and 2.
    for (int i = 4; i < 7; ++i) hud->SetUIWeaponHolding(items[static_cast<size_t>(i)]);
    EXPECT_EQ(SlotIds(), (std::vector<int>{14, 15, 16, 13}));
    EXPECT_EQ(hud->indexChange, 3);

    // The fourth replacement takes slot 3; after that the turn starts again at slot 0.
    hud->SetUIWeaponHolding(items[7]);
    hud->SetUIWeaponHolding(items[0]);
    EXPECT_EQ(SlotIds(), (std::vector<int>{10, 15, 16, 17}));
    EXPECT_EQ(hud->indexChange, 1);
}

TEST_F(WeaponSlotTest, AnEmptiedSlotIsTakenFirstAndLeavesTheTurnAlone) {
    for (int i = 0; i < 5; ++i) hud->SetUIWeaponHolding(items[static_cast<size_t>(i)]);
    ASSERT_EQ(hud->indexChange, 1);
    hud->weapons[2]->UnSet();
    hud->SetUIWeaponHolding(items[5]);
    EXPECT_EQ(SlotIds(), (std::vector<int>{14, 11, 15, 13}));
    EXPECT_EQ(hud->indexChange, 1);
}

// A pick-up whose turn falls on the slot of the weapon in hand puts that weapon away first: left in
// hand with no slot holding it, it could be neither fired nor put back, and the dinosaur stood aiming
// for good.
TEST_F(WeaponSlotTest, ReplacingTheSlotOfTheWeaponInHandPutsThatWeaponAway) {
    auto* player = game::PlayerController::Get();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 4; ++i) hud->SetUIWeaponHolding(items[static_cast<size_t>(i)]);
    ASSERT_TRUE(hud->weapons[0]->TakeInHand());
    ASSERT_EQ(player->Gun(), items[0]);
    hud->SetUIWeaponHolding(items[4]);  // the turn is at slot 0
    EXPECT_EQ(SlotIds(), (std::vector<int>{14, 11, 12, 13}));
    EXPECT_EQ(player->Gun(), nullptr);
    EXPECT_EQ(hud->weapons[0]->bg->color, game::WeaponHolding::STORED_BG);
    // The new one can be taken in hand and put back as any other.
    ASSERT_TRUE(hud->weapons[0]->TakeInHand());
    EXPECT_EQ(player->Gun(), items[4]);
    hud->weapons[0]->PutBack();
    EXPECT_EQ(player->Gun(), nullptr);

    // The turn on a slot not in hand leaves the weapon in hand alone.
    ASSERT_TRUE(hud->weapons[2]->TakeInHand());
    hud->SetUIWeaponHolding(items[5]);  // slot 1
    EXPECT_EQ(player->Gun(), items[2]);
}

TEST_F(WeaponSlotTest, SlotShowsTheStoredWeaponAndClearsOnUnSet) {
    game::WeaponHolding& slot = *hud->weapons[0];
    EXPECT_EQ(slot.bg->color, game::WeaponHolding::EMPTY_BG);

    hud->SetUIWeaponHolding(items[3]);
    EXPECT_EQ(slot.bg->color, game::WeaponHolding::STORED_BG);
    EXPECT_EQ(slot.icon->sprite, "gun3");
    EXPECT_EQ(slot.icon->color, game::WeaponHolding::STORED_ICON);
    EXPECT_EQ(slot.txtMag->text, "8");
    EXPECT_FALSE(slot.sliderEnergy->gameObject()->parent()->activeSelf());

    items[1]->isLaser = true;
    hud->SetUIWeaponHolding(items[1]);
    game::WeaponHolding& beam = *hud->weapons[1];
    EXPECT_EQ(beam.txtMag->text, "");
    EXPECT_TRUE(beam.sliderEnergy->gameObject()->parent()->activeSelf());
    EXPECT_FLOAT_EQ(beam.sliderEnergy->fillAmount, 1.0f);

    beam.UnSet();
    EXPECT_EQ(beam.id, -1);
    EXPECT_EQ(beam.icon->sprite, "");
    EXPECT_EQ(beam.icon->color, (engine::Color{1, 1, 1, 0}));
    EXPECT_EQ(beam.bg->color, game::WeaponHolding::EMPTY_BG);
    EXPECT_FALSE(beam.sliderEnergy->gameObject()->parent()->activeSelf());
}

}  // namespace
}  // namespace gametest
