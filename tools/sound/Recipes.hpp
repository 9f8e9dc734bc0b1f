#pragma once
// The recipe functions behind Catalogue(), one family per source file. Each returns a rendered,
// unfinished Sound (Finish normalises and trims it).
#include <string_view>

#include "tools/sound/Sound.hpp"

namespace sound {

// Effects.cpp: destruction, traffic, weapons, the helicopter, footsteps, the UI.
Sound Explosion(Rng& rng);
Sound CrashConcrete(Rng& rng);
Sound CrashMetal(Rng& rng);
Sound CrashGlass(Rng& rng);
Sound CrashThud(Rng& rng);
Sound CrashCar(Rng& rng);
Sound SirenWail(Rng& rng);
Sound SirenYelp(Rng& rng);
// `variant` 1..3 picks the burst length, rate and tone of a soldier's rifle.
Sound RifleBurst(Rng& rng, int variant);
Sound VehicleGun(Rng& rng);
Sound TankShot(Rng& rng);
Sound HelicopterGun(Rng& rng);
Sound HelicopterRotor(Rng& rng);
Sound FootstepsLoop(Rng& rng, bool heavy);
Sound Laser(Rng& rng);
Sound RocketLaunch(Rng& rng);
Sound Fireball(Rng& rng);
Sound GunShot(Rng& rng);
Sound Flamethrower(Rng& rng);
Sound UiClick(Rng& rng);

// Voices.cpp: people and dinosaurs. `variant` 1..4 picks the scream.
Sound Scream(Rng& rng, int variant);
// `dinosaur` is one of the eight roster names (trex, triceratops, ...); unknown names give an empty sound.
Sound Roar(Rng& rng, const char* dinosaur);
Sound DeathCry(Rng& rng, const char* dinosaur);

// Music.cpp: jingles and the background loops. `index` 1..3 picks the loop.
Sound Coin(Rng& rng);
Sound WinJingle(Rng& rng);
Sound LoseJingle(Rng& rng);
Sound MusicLoop(Rng& rng, int index);
// MIDI note number of a name such as "C4" (60), "F#5" or "Bb3"; -1 when the name is not a note.
int NoteNumber(std::string_view name);

}  // namespace sound
