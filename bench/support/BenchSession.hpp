#pragma once
// A headless game session on the game's content, started at one build index, for the whole-frame
// benchmarks and the look tools: the game's own boot order, systems and teardown.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/physics/PhysicsSystem.hpp"
#include "game/GameSession.hpp"
#include "game/level/UIMapManager.hpp"

namespace bench {

// The session at build index `scene` after its first frame, seed 1; null with `error` set when the
// content or the scene cannot be had. `setup` chooses the systems (all of them by default, as the game
// runs). A city level's briefing is closed, so its rules run.
inline std::unique_ptr<game::GameSession> OpenScene(int scene, std::string& error, game::SessionSetup setup = {}) {
    setup.firstScene = scene;
    auto session = game::GameSession::Open(std::move(setup), error);
    if (!session || !session->Start(error)) return nullptr;
    session->Step();
    session->physics()->Prewarm();  // as the game does after a level's first frame
    if (game::UIMapManager* hud = game::UIMapManager::Get()) hud->BackToGame(1);
    return session;
}

}  // namespace bench
