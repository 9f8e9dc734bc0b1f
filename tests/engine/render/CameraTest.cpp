// Camera maths the game and the bot rely on: which way the picture faces, screen points to rays and
// back, and which camera is the main one.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/platform/Input.hpp"
#include "engine/render/Camera.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace {

using namespace engine;
using rendertest::ExpectNear;
using rendertest::RenderTest;

// The picture's centre is (640, 360), which the expectations below use as plain numbers.
const glm::vec2 SCREEN{1280, 720};

class CameraTest : public RenderTest {};

TEST_F(CameraTest, PictureLooksAlongForwardWithRightAndUpOfTheTransform) {
    Camera* cam = AddCamera({0, 0, 0}, {0, 0, 1});
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 10}, SCREEN);
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    // The z of a screen point is the depth along the camera's forward, in world units, so it goes
    // negative behind the camera.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // +x is the camera's right; screen y grows downwards.
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}, SCREEN).x, 640.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, 10}, SCREEN).y, 360.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}, SCREEN).z, 0.0f);

    // The top edge of the picture is half the vertical field of view above the axis.
    cam->fieldOfView = 90.0f;
    // Half of 90 degrees is 45, whose tangent is 1, so at depth 10 the top edge lies 10 units up:
    // row 0.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10, 10}, SCREEN).y, 0.0f, 1e-2f);
    ExpectNear(cam->ScreenPointToRay({640, 360}, SCREEN).direction, {0, 0, 1});
}

struct Pose {
    const char* name;
    glm::vec3 position;
    glm::vec3 target;
    float fov;
};
// Lets a failure message show the pose's name.
std::ostream& operator<<(std::ostream& os, const Pose& p) { return os << p.name; }

class CameraRoundTripTest : public CameraTest, public ::testing::WithParamInterface<Pose> {};

// Sends each screen point out as a ray and projects places along that ray back, which must land on
// the point they came from. Both directions therefore have to share one field of view, aspect and
// y direction.
TEST_P(CameraRoundTripTest, ScreenPointToRayAndWorldToScreenPointAgree) {
    const Pose& p = GetParam();
    Camera* cam = AddCamera(p.position, p.target);
    cam->fieldOfView = p.fov;
    const glm::vec3 forward = cam->transform().forward();
    // The centre, two opposite corners and two points off both axes, so a swapped or flipped axis
    // can't cancel out.
    const glm::vec2 points[] = {{640, 360}, {0, 0}, {1279, 719}, {100, 650}, {1200, 40}};
    for (const glm::vec2& point : points) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        const Ray ray = cam->ScreenPointToRay(point, SCREEN);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane, in front of the camera.
        EXPECT_NEAR(glm::dot(ray.origin - p.position, forward), cam->nearClip, 1e-3f);
        for (float distance : {1.0f, 25.0f, 400.0f}) {
            const glm::vec3 world = ray.GetPoint(distance);
            const glm::vec3 screen = cam->WorldToScreenPoint(world, SCREEN);
            EXPECT_NEAR(screen.x, point.x, 0.05f);
            EXPECT_NEAR(screen.y, point.y, 0.05f);
            // Depth is measured along forward from the camera, not along the ray from the near
            // plane, so it differs from `distance`, above all towards the corners.
            EXPECT_NEAR(screen.z, glm::dot(world - p.position, forward), 1e-2f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTripTest,
                         ::testing::Values(Pose{"Level", {0, 0, 0}, {0, 0, 1}, 60},
                                           // Above and behind a dinosaur, looking down at it.
                                           Pose{"ChaseCam", {3, 22, -18}, {0, 8, 6}, 60},
                                           Pose{"WideSideways", {-40, 5, 12}, {10, 0, 12}, 90},
                                           Pose{"NarrowSteep", {0, 80, 0.5f}, {0, 0, 0}, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// The overloads without a size must read it from Input; 800 by 600 has another aspect than SCREEN,
// so a fixed size would show.
TEST_F(CameraTest, ShortFormsUseTheInputScreenSize) {
    Input::Get().SetScreenSize({800, 600});
    Camera* cam = AddCamera({0, 2, -5}, {0, 0, 5});
    const glm::vec3 screen = cam->WorldToScreenPoint({1, 1, 4});
    ExpectNear(screen, cam->WorldToScreenPoint({1, 1, 4}, {800, 600}));
    ExpectNear(cam->ScreenPointToRay({10, 20}).direction, cam->ScreenPointToRay({10, 20}, {800, 600}).direction);
    // Input is shared beyond this test, so the size goes back to SCREEN's.
    Input::Get().SetScreenSize({1280, 720});
}

// Cameras queue in the order they became live. Disabling one or deactivating its object takes it
// out of the queue, and enabling it again puts it at the end.
TEST_F(CameraTest, MainIsTheFirstEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = AddCamera({0, 0, 0}, {0, 0, 1});
    Camera* second = AddCamera({1, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), second) << "re-enabled, it queues behind";
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
}

}  // namespace
