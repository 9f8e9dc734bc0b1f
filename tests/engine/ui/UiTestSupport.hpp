#pragma once
// A headless UI world for the toolkit's tests: a fresh World with an EventSystem, a 1280x720 screen,
// and helpers that build canvases and widgets in code and feed pointers through Input the way the
// platform's event pump does (push, step one frame, start the next input frame).

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Widgets.hpp"

namespace uitest {

using engine::GameObject;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Input::Get().Reset();
        engine::Input::Get().SetScreenSize({1280, 720});
        engine::World::Get().AddSystem(&events);
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Input::Get().Reset();
        engine::Input::Get().SetScreenSize({1280, 720});
    }

    static engine::Scene& scene() { return engine::World::Get().activeScene(); }

    static GameObject* MakeCanvas(int sortOrder = 0, const std::string& name = "Canvas") {
        GameObject* go = scene().CreateObject(name);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
        return go;
    }

    // A child with a rect pinned at `anchor` (also its pivot), or stretched between two anchors.
    static GameObject* Widget(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                              glm::vec2 position = glm::vec2(0.0f)) {
        GameObject* go = scene().CreateObject(name);
        go->SetParent(parent, false);
        go->AddComponent<engine::RectTransform>()->Pin(anchor, size, position);
        return go;
    }
    static GameObject* Stretched(GameObject* parent, const std::string& name, float inset = 0.0f) {
        GameObject* go = scene().CreateObject(name);
        go->SetParent(parent, false);
        go->AddComponent<engine::RectTransform>()->Stretch(inset);
        return go;
    }
    static engine::Image* AddImage(GameObject* go, engine::Color c = engine::Color::White()) {
        auto* img = go->AddComponent<engine::Image>();
        img->color = c;
        return img;
    }
    // A button with an Image to be hit, counting its clicks.
    engine::Button* MakeButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 size,
                               int* clicks, glm::vec2 position = glm::vec2(0.0f)) {
        GameObject* go = Widget(parent, name, anchor, size, position);
        AddImage(go);
        auto* b = go->AddComponent<engine::Button>();
        if (clicks != nullptr) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    // One frame with the given pointer events, then a fresh input frame.
    static void Frame() {
        engine::World::Get().Step();
        engine::Input::Get().BeginFrame();
    }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    static void Push(engine::PointerEvent::Type t, glm::vec2 px, int id = 0) {
        engine::Input::Get().PushPointer(t, id, px);
    }
    static void Tap(glm::vec2 px, int id = 0) {
        Push(engine::PointerEvent::Type::Down, px, id);
        Push(engine::PointerEvent::Type::Up, px, id);
        Frame();
    }
    static void Key(engine::Key k, bool shift = false) {
        if (shift) engine::Input::Get().SetKey(engine::Key::LeftShift, true);
        engine::Input::Get().SetKey(k, true);
        Frame();
        engine::Input::Get().SetKey(k, false);
        if (shift) engine::Input::Get().SetKey(engine::Key::LeftShift, false);
    }
    // Centre of a laid-out widget in window pixels.
    static glm::vec2 CentreOf(const GameObject* go) {
        return go->GetComponent<engine::RectTransform>()->screenRect().center();
    }

    engine::EventSystem events;
};

}  // namespace uitest
