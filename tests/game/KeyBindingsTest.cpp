// The keyboard's bindings as the store keeps them: read back, changed without a key doing two things,
// and a bad stored binding falling back to its default with a message that names it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/KeyNames.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/core/KeyBindings.hpp"

namespace {

using engine::Key;
using game::KeyAction;
using game::KeyBindings;

class KeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PrefStore::OpenInMemory();
        engine::Prefs::Use(store.get());
        KeyBindings::Reload();
    }
    void TearDown() override {
        engine::Prefs::Use(nullptr);
        KeyBindings::Reload();
    }
    std::unique_ptr<engine::PrefStore> store;
};

TEST(KeyNames, EveryKeyHasANameThatReadsBackAsThatKey) {
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        const auto key = static_cast<Key>(k);
        const std::string_view name = engine::KeyName(key);
        EXPECT_NE(name, "?") << k;
        EXPECT_EQ(engine::KeyFromName(name), key) << name;
    }
    EXPECT_EQ(engine::KeyFromName("left SHIFT"), Key::LeftShift);
    EXPECT_EQ(engine::KeyFromName(""), std::nullopt);
    EXPECT_EQ(engine::KeyFromName("?"), std::nullopt);
}

TEST_F(KeyBindingsTest, WithNothingStoredEachActionHasItsOwnDefault) {
    EXPECT_EQ(KeyBindings::Get(KeyAction::Up), Key::W);
    EXPECT_EQ(KeyBindings::Get(KeyAction::Attack), Key::Space);
    EXPECT_EQ(KeyBindings::Get(KeyAction::Pause), Key::P);
    for (size_t i = 0; i < KeyBindings::COUNT; ++i)
        for (size_t j = i + 1; j < KeyBindings::COUNT; ++j)
            EXPECT_NE(KeyBindings::Get(static_cast<KeyAction>(i)), KeyBindings::Get(static_cast<KeyAction>(j)));
}

TEST_F(KeyBindingsTest, ARebindIsStoredAndTheActionThatHadTheKeyTakesTheOldOne) {
    ASSERT_TRUE(KeyBindings::Rebind(KeyAction::Attack, Key::E));
    EXPECT_EQ(KeyBindings::Get(KeyAction::Attack), Key::E);
    EXPECT_EQ(engine::Prefs::GetString("key_attack"), "E");
    // W is Up's: Attack takes it, Up takes E.
    ASSERT_TRUE(KeyBindings::Rebind(KeyAction::Attack, Key::W));
    EXPECT_EQ(KeyBindings::Get(KeyAction::Attack), Key::W);
    EXPECT_EQ(KeyBindings::Get(KeyAction::Up), Key::E);
    // Read again from the store, as the next run does.
    KeyBindings::Reload();
    EXPECT_EQ(KeyBindings::Get(KeyAction::Attack), Key::W);
    EXPECT_EQ(KeyBindings::Get(KeyAction::Up), Key::E);
    // Keys with a fixed use are refused and change nothing.
    for (Key fixed : {Key::Escape, Key::Enter, Key::Left, Key::Tab, Key::Num2, Key::Unknown}) {
        EXPECT_FALSE(KeyBindings::Rebind(KeyAction::Pause, fixed)) << engine::KeyName(fixed);
        EXPECT_EQ(KeyBindings::Get(KeyAction::Pause), Key::P);
    }
    KeyBindings::ResetDefaults();
    EXPECT_EQ(KeyBindings::Get(KeyAction::Attack), Key::Space);
    EXPECT_FALSE(engine::Prefs::HasKey("key_attack"));
}

TEST_F(KeyBindingsTest, ABadStoredBindingFallsBackToItsDefaultWithAMessageNamingIt) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> stored;
        KeyAction action;     // the action whose binding is bad
        Key expected;         // what it gets
        const char* message;  // part of the one warning
    };
    const Case cases[] = {
        {"not a key", {{"key_pause", "Banana"}}, KeyAction::Pause, Key::P, "'Banana' is not the name of a key"},
        {"a fixed key", {{"key_attack", "Escape"}}, KeyAction::Attack, Key::Space, "is a key with a fixed use"},
        {"two actions on one key",
         {{"key_up", "Q"}, {"key_down", "Q"}},
         KeyAction::Down,
         Key::S,
         "already bound to another action"},
        {"another action's default", {{"key_up", "S"}}, KeyAction::Up, Key::W, "is the key of \"Move down\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::DeleteAll();
        for (const auto& [key, value] : c.stored) engine::Prefs::SetString(key, value);
        KeyBindings::Reload();
        engine::LogCapture log;
        EXPECT_EQ(KeyBindings::Get(c.action), c.expected);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(c.message, engine::LogLevel::Warning));
        EXPECT_TRUE(log.Contains(KeyBindings::StoreKey(c.action), engine::LogLevel::Warning));
        for (size_t i = 0; i < KeyBindings::COUNT; ++i)
            for (size_t j = i + 1; j < KeyBindings::COUNT; ++j)
                EXPECT_NE(KeyBindings::Get(static_cast<KeyAction>(i)), KeyBindings::Get(static_cast<KeyAction>(j)))
                    << "no key does two things";
        // Told once, not every frame the key is read.
        KeyBindings::Reload();
        KeyBindings::Get(c.action);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    }
    // A good one in any case reads as its key.
    engine::Prefs::SetString("key_pause", "q");
    KeyBindings::Reload();
    EXPECT_EQ(KeyBindings::Get(KeyAction::Pause), Key::Q);
}

}  // namespace
