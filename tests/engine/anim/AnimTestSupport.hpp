#pragma once
// A small rig built in code and clip sets written inline, for the animation tests.
//
//   Dino (carries Animation, Animator)
//   └─ Hips          rest rotation y = 30°
//      ├─ LegL
//      └─ LegR

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

namespace animtest {

// Parses clip-set text that the test means to be valid.
inline std::shared_ptr<const engine::ClipSet> Clips(const std::string& text, const std::string& name = "test") {
    auto set = std::make_shared<engine::ClipSet>();
    set->name = name;
    std::vector<std::string> errors;
    const bool ok = engine::ParseClipSet(text, "anim/" + name + ".json", *set, errors);
    EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors.front());
    return set;
}

inline std::shared_ptr<const engine::AnimatorController> Controller(const std::string& text) {
    auto c = std::make_shared<engine::AnimatorController>();
    std::vector<std::string> errors;
    const bool ok = engine::ParseAnimatorController(text, "anim/controllers/test.json", *c, errors);
    EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors.front());
    return c;
}

// Angle in degrees between two rotations (0 when equal, whatever the quaternions' signs).
inline float AngleBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

inline glm::quat Euler(float x, float y, float z) { return glm::quat(glm::radians(glm::vec3(x, y, z))); }

// Three clips over the rig: a looping swing of LegL, a held "die" that tips the hips, and a still
// "pose" that bends both legs (for blends).
inline const char* RIG_CLIPS = R"({"clips":[
  {"name":"walk","length":1.0,"loop":true,"rootMotion":[0,0,1.5],
   "tracks":[{"joint":"Hips/LegL","rotation":[[0,20,0,0],[0.5,-20,0,0],[1.0,20,0,0]]}]},
  {"name":"die","length":0.5,
   "tracks":[{"joint":"Hips","rotation":[[0,0,30,0],[0.5,90,30,0]]}]},
  {"name":"pose","length":1.0,"loop":true,
   "tracks":[{"joint":"Hips/LegL","rotation":[[0,-40,0,0]]},{"joint":"Hips/LegR","rotation":[[0,40,0,0]]}]}
]})";

// Starts each test from an empty world at time 0 and an empty clip library.
class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::ClipLibrary::Clear();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::ClipLibrary::Clear();
    }

    static engine::Scene& scene() { return engine::World::Get().activeScene(); }

    // Builds the rig as a root of the active scene.
    engine::GameObject* MakeRig(const std::string& name = "Dino") {
        engine::GameObject* root = scene().CreateObject(name);
        engine::GameObject* hips = AddChild(root, "Hips");
        hips->transform().SetLocalRotation(Euler(0, 30, 0));
        AddChild(hips, "LegL");
        AddChild(hips, "LegR");
        return root;
    }

    static engine::GameObject* AddChild(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* go = scene().CreateObject(name);
        go->SetParent(parent, false);
        return go;
    }

    // An Animation with the rig's clips, no auto play and no blend unless a test asks for them.
    engine::Animation* Animate(engine::GameObject* rig) {
        auto* a = rig->AddComponent<engine::Animation>();
        a->SetClipSet(Clips(RIG_CLIPS));
        a->playAutomatically = false;
        a->crossFade = 0.0f;
        return a;
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step();
    }

    static glm::quat Local(engine::GameObject* rig, const char* path) {
        return rig->FindChild(path)->transform().localRotation();
    }
};

}  // namespace animtest
