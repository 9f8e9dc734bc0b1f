/*
 * Holds the table of clips and turns an entry into finished sound. The table is built on first use
 * and shared from then on; lookup by name returns a pointer into it. Rendering seeds a fresh
 * generator from the caller's seed and the clip's name, runs the entry's function and passes the
 * result to Finish. The length bounds and loop flag are only carried along as data here and do not
 * affect rendering.
 */
#include "tools/sound/Catalogue.hpp"

#include <string_view>

#include "tools/sound/Recipes.hpp"

namespace sound {

namespace {

// The roster, in the order the game lists its dinosaurs (tools/content/roster.json, the list every
// content generator reads).
constexpr const char* DINOSAURS[] = {
#include "tools/sound/Roster.inc"
};

std::vector<ClipRecipe> Build() {
    std::vector<ClipRecipe> c;
    // Takes the name and function by value and moves them into the entry, which then owns both.
    auto add = [&](std::string name, double lo, double hi, bool loop, std::function<Sound(Rng&)> f) {
        c.push_back({std::move(name), lo, hi, loop, std::move(f)});
    };
    // Destruction: the game plays these as a list whose entry 0 is the pooled explosion.
    add("explosion_0", 2.3, 2.7, false, Explosion);
    add("crash_1", 0.6, 1.6, false, CrashConcrete);
    add("crash_2", 0.6, 1.6, false, CrashMetal);
    add("crash_3", 0.6, 1.6, false, CrashGlass);
    add("crash_4", 0.6, 1.6, false, CrashThud);
    add("crash_5", 0.6, 1.6, false, CrashCar);
    // `i` is captured by value because the function runs long after this loop has ended.
    for (int i = 1; i <= 4; ++i)
        add("scream_" + std::to_string(i), 0.6, 1.25, false, [i](Rng& r) { return Scream(r, i); });
    add("siren_1", 2.0, 3.0, true, SirenWail);
    add("siren_2", 2.0, 3.0, true, SirenYelp);
    for (int i = 1; i <= 3; ++i)
        add("gun_machine_" + std::to_string(i), 0.4, 0.8, false, [i](Rng& r) { return RifleBurst(r, i); });
    add("gun_vehicle", 0.6, 1.2, false, VehicleGun);
    add("tank_shot", 1.2, 2.2, false, TankShot);
    add("gun_helicopter", 0.5, 1.0, false, HelicopterGun);
    add("helicopter", 1.0, 2.0, true, HelicopterRotor);
    add("coin", 0.3, 0.7, false, Coin);
    add("win_game", 2.0, 3.0, false, WinJingle);
    add("lose_game", 2.0, 3.0, false, LoseJingle);
    add("footsteps_heavy", 0.9, 1.1, true, [](Rng& r) { return FootstepsLoop(r, true); });
    add("footsteps_light", 0.9, 1.1, true, [](Rng& r) { return FootstepsLoop(r, false); });
    // Each roster entry yields two clips. The lambdas copy only the pointer `d`, which stays valid
    // because the names have static storage.
    for (const char* d : DINOSAURS) {
        add(std::string("roar_") + d, 1.0, 2.0, false, [d](Rng& r) { return Roar(r, d); });
        add(std::string("death_") + d, 1.5, 2.5, false, [d](Rng& r) { return DeathCry(r, d); });
    }
    for (int i = 1; i <= 3; ++i)
        add("music/loop_" + std::to_string(i), 16.0, 30.0, true, [i](Rng& r) { return MusicLoop(r, i); });
    add("laser", 0.5, 2.0, true, Laser);
    add("rocket_launch", 0.8, 2.0, false, RocketLaunch);
    add("fireball", 0.6, 1.6, false, Fireball);
    add("gun_shot", 0.3, 1.0, false, GunShot);
    add("flamethrower", 0.5, 2.0, true, Flamethrower);
    add("ui_click", 0.02, 0.15, false, UiClick);
    return c;
}

// FNV-1a: a stable hash of the clip's name to derive its own seed.
uint64_t HashName(std::string_view name) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (char ch : name) {
        // The cast gives the same hash whether plain char is signed or not. Since the hash feeds
        // the seed, renaming a clip also changes its random draws.
        h ^= static_cast<uint8_t>(ch);
        h *= 0x100000001B3ull;
    }
    return h;
}

}  // namespace

const std::vector<ClipRecipe>& Catalogue() {
    // Initialised once, even if threads race to the first call, and not changed afterwards, so
    // pointers from FindRecipe last for the rest of the program.
    static const std::vector<ClipRecipe> recipes = Build();
    return recipes;
}

const ClipRecipe* FindRecipe(const std::string& name) {
    // Matches the full name exactly, including any "music/" prefix; if two entries shared a name,
    // the first would win.
    for (const ClipRecipe& r : Catalogue())
        if (r.name == name) return &r;
    return nullptr;
}

Sound Render(const ClipRecipe& recipe, uint64_t seed) {
    // The same seed and name repeat the same draws, in whatever order clips are rendered.
    Rng rng(seed ^ HashName(recipe.name));
    Sound s = recipe.render(rng);
    Finish(s);
    return s;
}

}  // namespace sound
