#pragma once
// Shared pieces of the renderer tests: a fixture that starts from an empty world and the built-in
// mesh library, and helpers to place renderers and cameras.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderLists.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/render/TextureLibrary.hpp"

namespace rendertest {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copying objects (Instantiate) needs the component types registered.
        engine::RegisterRenderComponents();
        engine::World::Reset();
        engine::MeshLibrary::Get().Reset();
        engine::TextureLibrary::Get().Clear();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::MeshLibrary::Get().Reset();
        engine::TextureLibrary::Get().Clear();
    }

    static engine::Scene& scene() { return engine::World::Get().activeScene(); }

    static engine::MeshRenderer* AddRenderer(const std::string& name, const std::string& mesh,
                                             const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f)) {
        engine::GameObject* go = scene().CreateObject(name);
        go->transform().SetLocalPosition(position);
        go->transform().SetLocalScale(scale);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetMesh(mesh);
        return r;
    }

    // A camera at `position` looking at `target`.
    static engine::Camera* AddCamera(const glm::vec3& position, const glm::vec3& target) {
        engine::GameObject* go = scene().CreateObject("Camera");
        go->transform().SetLocalPosition(position);
        go->transform().LookAt(target);
        return go->AddComponent<engine::Camera>();
    }
};

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace rendertest
