// The sun's shadow square: it covers every piece of the scene the camera sees within the shadow
// distance, and for a camera looking down at a city it is much smaller than the view's whole slice.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/Renderer.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace {

using namespace engine;
using rendertest::RenderTest;

class ShadowFitTest : public RenderTest {};

TEST_F(ShadowFitTest, CoversWhatTheViewSeesOfTheSceneAndLittleElse) {
    constexpr float ASPECT = 16.0f / 9.0f, DISTANCE = 120.0f;
    const glm::vec2 screen(1280, 720);
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -1.0f, 0.3f));
    const Bounds city = Bounds::FromMinMax({-300, 0, -300}, {300, 40, 300});
    struct View {
        glm::vec3 eye, target;
    };
    // A follow camera looking down, one looking along the street, one from low at a tower.
    for (const View& v : {View{{0, 30, -25}, {0, 0, 10}}, View{{0, 8, 0}, {0, 4, 60}}, View{{5, 2, 5}, {40, 35, 60}}}) {
        Camera* camera = AddCamera(v.eye, v.target);
        const ShadowFit fit = Renderer::FitShadow(*camera, ASPECT, sun, DISTANCE, 2048, city);
        const ShadowFit whole = Renderer::FitShadow(*camera, ASPECT, sun, DISTANCE, 2048);
        EXPECT_LE(fit.radius, whole.radius);
        // Every point of the scene's height band seen on screen within the distance is in the square.
        int seen = 0;
        for (float sx = 0; sx <= screen.x; sx += screen.x / 16)
            for (float sy = 0; sy <= screen.y; sy += screen.y / 9)
                for (float y : {0.0f, 20.0f, 40.0f}) {
                    const Ray ray = camera->ScreenPointToRay({sx, sy}, screen);
                    if (std::abs(ray.direction.y) < 1e-4f) continue;
                    const float t = (y - ray.origin.y) / ray.direction.y;
                    if (t <= 0) continue;
                    const glm::vec3 p = ray.origin + ray.direction * t;
                    if (glm::dot(p - v.eye, camera->transform().forward()) > DISTANCE) continue;
                    const glm::vec4 c = fit.viewProjection * glm::vec4(p, 1.0f);
                    EXPECT_LE(std::abs(c.x / c.w), 1.0f) << "x of " << p.x << "," << p.y << "," << p.z;
                    EXPECT_LE(std::abs(c.y / c.w), 1.0f) << "y of " << p.x << "," << p.y << "," << p.z;
                    EXPECT_LE(std::abs(c.z / c.w), 1.0f) << "depth of " << p.x << "," << p.y << "," << p.z;
                    ++seen;
                }
        EXPECT_GT(seen, 50);
        camera->gameObject()->SetActive(false);
    }
    // Looking down at the street, the band is a fraction of the slice.
    Camera* down = AddCamera({0, 30, -25}, {0, 0, 10});
    EXPECT_LT(Renderer::FitShadow(*down, ASPECT, sun, DISTANCE, 2048, city).radius,
              0.8f * Renderer::FitShadow(*down, ASPECT, sun, DISTANCE, 2048).radius);
}

TEST_F(ShadowFitTest, AWidenedFitKeepsCoveringAViewThatMovesALittle) {
    constexpr float ASPECT = 16.0f / 9.0f, DISTANCE = 120.0f;
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -1.0f, 0.3f));
    const Bounds city = Bounds::FromMinMax({-300, 0, -300}, {300, 40, 300});
    Camera* camera = AddCamera({0, 30, -25}, {0, 0, 10});
    auto need = [&](const glm::vec3& sunDir, int mapSize) {
        return Renderer::FitShadow(*camera, ASPECT, sunDir, DISTANCE, mapSize, city);
    };
    const ShadowFit first = need(sun, 2048);
    const ShadowFit kept = Renderer::WidenShadow(first);
    EXPECT_TRUE(Renderer::ShadowCovers(kept, first));
    EXPECT_GT(kept.radius, first.radius);
    EXPECT_LE(kept.radius, first.radius * 1.25f + 8.0f);
    EXPECT_FLOAT_EQ(kept.texelWorldSize, 2.0f * kept.radius / 2048.0f);

    struct Case {
        const char* what;
        glm::vec3 eye, target;
        glm::vec3 sun;
        int mapSize;
        bool covered;
    };
    const Case cases[] = {
        {"a step forward", {0, 30, -23}, {0, 0, 12}, sun, 2048, true},
        {"a step aside", {2, 30, -25}, {2, 0, 10}, sun, 2048, true},
        {"a street further on", {0, 30, 60}, {0, 0, 95}, sun, 2048, false},
        {"down close", {0, 6, -2}, {0, 0, 4}, sun, 2048, false},  // its texels would show
        {"another sun", {0, 30, -25}, {0, 0, 10}, glm::normalize(glm::vec3(0.41f, -1.0f, 0.3f)), 2048, false},
        {"another map size", {0, 30, -25}, {0, 0, 10}, sun, 1024, false},
    };
    for (const Case& c : cases) {
        camera->transform().SetPosition(c.eye);
        camera->transform().LookAt(c.target);
        EXPECT_EQ(Renderer::ShadowCovers(kept, need(c.sun, c.mapSize)), c.covered) << c.what;
    }
}

}  // namespace
