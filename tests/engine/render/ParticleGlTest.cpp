// Particles and lines through the GL renderer on a hidden window: a burst changes the picture where it
// is, behind a wall it does not, each blend mode is one draw call, and Low quality draws fewer.
// Skipped without a display; CTest runs them under Xvfb.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/engine/render/GlTestSupport.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace {

using namespace engine;

// Renders particles and lines in a real GL context and judges them by the pixels and the
// renderer's counters. A test takes a frame as its baseline, adds a burst or a line, takes another
// frame and sums the colour difference in a small square around the projected world point. The
// helper that adds a burst also runs one simulation step, so its particles are alive before the
// next frame is drawn. The camera is created in the set-up, so projecting a point needs a test
// that was not skipped.
class ParticleGlTest : public rendertest::RendererSuite<ParticleGlTest> {
protected:
    void SetUp() override {
        RendererSuite::SetUp();
        // A skip in the base set-up only returns from that function, so without this check the
        // camera would be added with no renderer ready.
        if (IsSkipped()) return;
        camera = AddCamera({0, 2, -25}, {0, 2, 0});
    }

    // Summed colour difference of the pixels within `radius` of a world point.
    int Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const glm::vec3& world,
                   int radius) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world, SIZE);
        int sum = 0;
        for (int y = int(s.y) - radius; y <= int(s.y) + radius; ++y)
            for (int x = int(s.x) - radius; x <= int(s.x) + radius; ++x) {
                // A point near the edge has part of its square off the screen; those pixels are
                // left out rather than read outside the buffer.
                if (x < 0 || y < 0 || x >= SIZE.x || y >= SIZE.y) continue;
                const size_t i = (static_cast<size_t>(y) * SIZE.x + static_cast<size_t>(x)) * 4;
                // Three of the four bytes per pixel are compared; alpha does not count.
                for (int c = 0; c < 3; ++c) sum += std::abs(int(a[i + c]) - int(b[i + c]));
            }
        return sum;
    }

    ParticleSystem* AddBurst(const glm::vec3& at, bool additive, int count = 60) {
        GameObject* go = scene().CreateObject(additive ? "Fireball" : "Smoke");
        go->transform().SetLocalPosition(at);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->bursts = {{0.0f, count}};
        ps->rate = 0.0f;
        ps->maxParticles = count;
        ps->lifetime = {3.0f, 3.0f};
        ps->radius = 1.5f;
        ps->startSpeed = {0.0f, 0.0f};
        ps->startSize = {1.5f, 1.5f};
        ps->additive = additive;
        ps->colorOverLife.keys = {{0.0f, additive ? Color{1, 0.6f, 0.1f, 1} : Color{0.2f, 0.2f, 0.2f, 1}}};
        // Adding the component already started it with default settings. Restart begins again with
        // these, and the single step after it releases the burst due at time 0.
        ps->Restart();
        ps->Simulate(Time::LOGIC_FRAME);
        return ps;
    }

    Camera* camera = nullptr;
};

TEST_F(ParticleGlTest, ABurstChangesThePictureWhereItIsAndAWallHidesIt) {
    const std::vector<uint8_t> empty = Frame();
    EXPECT_EQ(renderer->stats().particleDrawCalls, 0u);

    AddBurst({-5, 2, 0}, false);
    AddBurst({5, 2, 0}, true);
    // A wall between the camera and a third burst: particles are depth-tested against it.
    AddRenderer("Wall", "box", {0, 2, -8}, {3, 3, 0.5f});
    // A second baseline with the wall in place, so the comparison at the centre sees the third
    // burst alone.
    const std::vector<uint8_t> withWall = Frame();
    ParticleSystem* hidden = AddBurst({0, 2, 0}, false);
    const std::vector<uint8_t> burst = Frame();

    // Radius 4 covers 9 x 9 = 81 pixels of 3 channels, so the limit is an average change of 40 per
    // channel.
    EXPECT_GT(Difference(empty, burst, {-5, 2, 0}, 4), 81 * 3 * 40) << "dark smoke over the sky";
    EXPECT_GT(Difference(empty, burst, {5, 2, 0}, 4), 81 * 3 * 20) << "an orange glow added to the sky";
    EXPECT_EQ(Difference(withWall, burst, {0, 2, 0}, 3), 0) << "the wall hides the smoke behind it";
    EXPECT_EQ(renderer->stats().particleDrawCalls, 2u) << "one draw per blend mode";
    // Three bursts of 60: the hidden one is still submitted, and only the depth test keeps it off
    // the picture.
    EXPECT_EQ(renderer->stats().particlesDrawn, 180u);
    EXPECT_EQ(renderer->stats().particlesThinned, 0u);

    // Smoke and glow stay alive, so the alpha and additive draws remain and the mesh draw makes
    // three.
    hidden->Clear();
    GameObject* go = scene().CreateObject("Debris");
    auto* debris = go->AddComponent<ParticleSystem>();
    debris->mesh = "box";
    debris->bursts = {{0.0f, 10}};
    debris->Restart();
    debris->Simulate(Time::LOGIC_FRAME);
    Frame();
    EXPECT_EQ(renderer->stats().particleDrawCalls, 3u) << "mesh particles add one draw per mesh";
}

TEST_F(ParticleGlTest, LowQualityDrawsFewerParticlesAndALineIsOneMoreDraw) {
    AddBurst({0, 2, 0}, false, 2000);
    Frame();
    EXPECT_EQ(renderer->stats().particlesDrawn, 2000u);
    renderer->SetQuality(QualitySettings::LOW);
    Frame();
    EXPECT_LT(renderer->stats().particlesDrawn, 700u);
    EXPECT_GT(renderer->stats().particlesThinned, 1300u);

    // Taken after the quality change, so the thinned particles are in both pictures and the line
    // makes the difference. The 3 x 3 square sits at the line's midpoint.
    const std::vector<uint8_t> before = Frame();
    auto* line = scene().CreateObject("Tracer")->AddComponent<LineRenderer>();
    line->points = {{-6, 6, 0}, {6, 6, 0}};
    line->width = 0.5f;
    line->color = Color{1, 0.9f, 0.2f, 1};
    const std::vector<uint8_t> after = Frame();
    EXPECT_EQ(renderer->stats().lineDrawCalls, 1u);
    EXPECT_GT(Difference(before, after, {0, 6, 0}, 1), 9 * 3 * 30);
}

}  // namespace
