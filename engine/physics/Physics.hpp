#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // of the surface hit, pointing out of it
    float distance = 0.0f;   // metres from the query's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
};

// Scene queries and global settings of the physics world. Queries see the world as of the last physics
// step, plus colliders activated since (a Transform moved since that step is not seen until the next),
// and return nothing while no PhysicsSystem exists. A ray or sweep starting inside a collider does not
// hit that collider. Layer masks have bit n set for GameObject layer n.
class Physics {
public:
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
    static constexpr int LAYER_COUNT = 32;
    // Longest ray or sweep a query makes, in metres; longer (or infinite) distances are cut to it.
    static constexpr float MAX_QUERY_DISTANCE = 100000.0f;

    // The nearest hit along the ray within maxDistance. `direction` need not be unit length; a zero
    // direction hits nothing.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = ALL_LAYERS, QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        uint32_t layerMask = ALL_LAYERS, QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider the ray crosses, once each at its nearest crossing, in no particular order.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                              uint32_t layerMask = ALL_LAYERS,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    // A sphere of `radius` swept along the ray: the first collider it would touch.
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask = ALL_LAYERS,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    // The colliders touching or inside the sphere (triggers included unless asked otherwise), each once,
    // in the order they entered the physics world.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = ALL_LAYERS,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // The same into a list the caller keeps (cleared first), for queries every frame; returns the count.
    static int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                             uint32_t layerMask = ALL_LAYERS, QueryTriggers triggers = QueryTriggers::Collide);

    // Which layers meet. All pairs collide until told otherwise; the matrix is symmetric and global
    // (it outlives World::Reset, as project settings do). Changing it re-pairs everything at the next step.
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true) {
        SetLayerCollision(layerA, layerB, !ignore);
    }
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static bool LayersCollide(int layerA, int layerB);
    static void ResetLayerCollisions();
    static uint32_t layerMatrixVersion();

    // m/s²; -9.81 on y unless set.
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
};

}  // namespace engine
