#pragma once
// One run of the game from start-up to shut-down: the app, the benchmarks and the test fixtures all
// start the game through this and nothing else, so the boot order, the frame and the teardown are
// written once.
//
// Boot order (Open, then Start):
//   1. every global the last run may have left is reset (ResetGlobals)
//   2. the content root is found (--content or the usual places) and the build list read; every
//      content library (scenes, templates, clips, sounds, textures, sprites, stored navigation meshes)
//      reads from that one root. A first scene outside the build fails here, before any saved data
//      is touched
//   3. the preference store is put in use and the player's saved settings applied
//   4. the random generator is seeded and the game's component types registered
//   5. the engine's systems join the world in frame order: physics, navigation, sound, UI events
//      (the caller's own systems, added with AddSystem, come after them)
//   6. Start: the managers that outlive scenes, then the first scene
// Teardown (the destructor) runs the same steps backwards and ends with ResetGlobals.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/prefs/PrefStore.hpp"

namespace engine {
class AudioSystem;
class EventSystem;
class NavSystem;
class PhysicsSystem;
class SceneLoader;
class System;
class World;
}  // namespace engine

namespace game {

struct SessionSetup {
    // The --content folder; empty finds the content the usual way (engine::FindContentRoot).
    std::filesystem::path contentDir;
    // Off: no content at all; the caller lays scenes out in code or gives the world its own scene source.
    bool content = true;
    // The player's store, already opened the way the caller wants; null runs on an in-memory one.
    std::unique_ptr<engine::PrefStore> store;
    // Or: opens the store once the content is found (so that a wrong --content touches no saved data).
    std::function<std::unique_ptr<engine::PrefStore>()> openStore;
    // The build index the run starts at (-1: the boot screen); one outside the build list fails Open
    // before the store is touched.
    int firstScene = -1;
    uint64_t seed = 1;
    bool physics = true;
    bool navigation = true;
    bool audio = true;
    // On: sound through the machine's device (a window run); off: the null device, no OpenAL calls.
    bool audioDevice = false;
    bool events = true;
    // A navigation bake of a level with a stored mesh writes it back (the content tools).
    bool storeNavBakes = false;
};

class GameSession {
public:
    enum class OpenProblem { None, Content, SceneOutsideBuild };
    // Steps 1 to 5 of the boot order. Null with `error` set (and `problem`, when given) when the
    // content cannot be found, its build list read, or the first scene is not in it.
    static std::unique_ptr<GameSession> Open(SessionSetup setup, std::string& error, OpenProblem* problem = nullptr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Step 6 in two halves, for callers that act between them (the app chooses the ads network once
    // the managers are up). A content session only.
    void BootManagers();
    // The setup's firstScene: a build index starts as the menu's choice would; -1 the boot screen, or
    // the menu when the boot screen cannot be had. False with `error` set when no scene could be loaded.
    bool LoadFirstScene(std::string& error);
    // Makes build index `scene` the active scene now, as the menu's choice of it would (tests open the
    // levels this way). False with `error` set when it cannot be loaded.
    bool OpenScene(int scene, std::string& error);
    bool Start(std::string& error) {
        BootManagers();
        return LoadFirstScene(error);
    }

    // One frame: the world's frame (systems' frame start with input and UI events, physics steps,
    // Start/Update, routines and tweens, LateUpdate, deferred destroys and the scene switch, and with
    // `draw` the systems' draw), then the input frame ends: the frame's pointer events, key and button
    // edges and typed text are spent. Input given before a Step (a device, the bot, a test) belongs to
    // that frame and to no other.
    void Step(bool draw = true, float unscaledDt = engine::Time::LOGIC_FRAME);
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Frames until `seconds` of game time have passed.
    void RunFor(float seconds);
    // Only the systems' draw, for a frame whose logic ran undrawn (a window run that ends part-way
    // through catching up).
    void Draw();

    // A system of the caller's, after the session's own in frame order; taken out of the world at
    // teardown before anything else. It must outlive the session.
    void AddSystem(engine::System* system);

    engine::World& world();
    // A content session only.
    engine::SceneLoader& loader() { return *loader_; }
    bool hasContent() const { return loader_ != nullptr; }
    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    engine::PrefStore& store() { return *store_; }
    engine::PhysicsSystem* physics() { return physics_.get(); }
    engine::NavSystem* nav() { return nav_.get(); }
    engine::AudioSystem* audio() { return audio_.get(); }
    engine::EventSystem* events() { return events_.get(); }

    // Puts every process-wide piece of state the game keeps back as a fresh process has it: the world
    // and its time, input, the store in use, the content libraries' caches, the game's run figures and
    // the app's hooks into the settings. Open and the destructor call it; so may a test between runs.
    static void ResetGlobals();

private:
    GameSession() = default;

    std::unique_ptr<engine::PrefStore> store_;
    std::filesystem::path contentRoot_;
    int firstScene_ = -1;
    std::unique_ptr<engine::SceneLoader> loader_;
    std::unique_ptr<engine::PhysicsSystem> physics_;
    std::unique_ptr<engine::NavSystem> nav_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::EventSystem> events_;
    std::vector<engine::System*> added_;
};

}  // namespace game
