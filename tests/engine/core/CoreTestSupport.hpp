#pragma once
// Shared pieces of the engine core tests: a fixture that starts every test from an empty world, a
// behaviour that writes its lifecycle calls to one log ("Name.Awake"), and a few step helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

namespace coretest {

// Every call the recording behaviours (and test routines and systems) saw, in order.
inline std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

inline void Record(std::string line) { CallLog().push_back(std::move(line)); }

// Returns the log so far and starts a new one.
inline std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    out.swap(CallLog());
    return out;
}

// The entries of `log` that start with `prefix` ("Child." keeps only what Child saw).
inline std::vector<std::string> Only(const std::vector<std::string>& log, std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (std::string_view(l).substr(0, prefix.size()) == prefix) out.push_back(l);
    return out;
}

inline bool Contains(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Writes each lifecycle call as "<object name>.<call>". Overrides every per-frame call, so it sits in
// every dispatch list.
class Recorder : public engine::Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const char* call) const { Record(name() + "." + call); }
};

// A behaviour with no per-frame calls, to carry routines in tests that only watch the routines.
class Host : public engine::Behaviour {};

// Writes the frame phases a system sees.
class RecordingSystem : public engine::System {
public:
    void BeginFrame() override { Record("System.BeginFrame"); }
    void FixedStep(float) override { Record("System.FixedStep"); }
    void AfterRoutines() override { Record("System.AfterRoutines"); }
    void Render() override { Record("System.Render"); }
};

// Starts every test from an empty world at time 0, with the real clock and time scale 1.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Clock::Set(std::nullopt);
        CallLog().clear();
    }
    // Tears the world down while the test's objects can still run their OnDisable and OnDestroy.
    void TearDown() override {
        engine::World::Reset();
        engine::Clock::Set(std::nullopt);
        CallLog().clear();
    }

    static engine::World& world() { return engine::World::Get(); }
    static engine::Scene& scene() { return engine::World::Get().activeScene(); }

    static engine::GameObject* Create(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = scene().CreateObject(name);
        if (parent != nullptr) go->SetParent(parent, false);
        return go;
    }

    static void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step();
    }
};

}  // namespace coretest
