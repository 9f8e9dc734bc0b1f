#pragma once

namespace game {

// Preference-store keys that several parts of the game share.
struct StringData {
    static constexpr const char* KEY_DAILY_REWARD = "daily_reward";
    static constexpr const char* KEY_DATE_OF_REWARD = "date_reward";
    static constexpr const char* KEY_EXP = "key_exp";
    static constexpr const char* KEY_TIME_REWARD = "time_reward";
    static constexpr const char* KEY_COUNTDOWN_REMAIN = "countdown_remain";
    static constexpr const char* KEY_LEVEL_UNLOCK = "level_unlock";
    static constexpr const char* KEY_FIRST_TIME = "first_time";
};

}  // namespace game
