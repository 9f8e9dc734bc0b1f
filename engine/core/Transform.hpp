#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A watcher's hold on one Transform (see Transform::AddWatch). Kept inside the watcher's own record,
// so watching allocates nothing; `owner` and `kind` are the watcher's to read back.
struct TransformWatch {
    void* owner = nullptr;
    uint32_t kind = 0;
    Transform* transform = nullptr;  // the watched one, or null
    TransformWatch* prev = nullptr;
    TransformWatch* next = nullptr;
};

// A listed move (Transform::TakeMoved).
struct MovedTransform {
    Transform* transform = nullptr;
    bool reparented = false;  // given a new parent, not only moved
};

// Position, rotation and scale of a GameObject relative to its parent. The hierarchy itself lives on
// GameObject; world values are derived by walking up the parents (trees here are shallow).
//
// The world matrix is kept once worked out, until the object or one of its ancestors is moved or given
// a new parent: a write marks the object and everything below it stale (stopping at what is stale
// already: below a stale object everything is), and the next read works it out again, the same way and
// to the same bits as walking the parents every time would. A drawn frame reads thousands of world
// matrices of which few have moved.
//
// The local values are read through localPosition() / localRotation() / localScale() and written
// only through the setters (SetLocalPosition, SetLocalRotation, SetLocalScale, or the world-space
// SetPosition / SetRotation / Translate / Rotate / LookAt, which end in them), so that whatever depends
// on where an object is (the physics) learns of every move instead of looking at every object.
//
// Watching: a watcher (the physics, for the objects its bodies are built from) adds a TransformWatch to
// each object it keeps state for. Whenever a watched object, or any of its ancestors, is moved or given
// a new parent, the object written to is listed once (until the list is next taken); the watcher takes
// the list each step and walks down from each listed object to the watched ones below it. Objects with
// nothing watched at or below them cost a moving writer one comparison.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Changed();
    }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        Changed();
    }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Changed();
    }
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
        localPosition_ = p;
        localRotation_ = q;
        Changed();
    }

    glm::vec3 localEulerAngles() const;  // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const { return worldMatrix(); }
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    // LocalToWorld without the copy: the reference holds until this object or an ancestor next moves.
    const glm::mat4& worldMatrix() const {
        if (worldStale_) UpdateWorld();
        return world_;
    }
    // Changes whenever the world matrix is worked out anew, and is never the same for two Transforms:
    // something kept from worldMatrix() (a box around a mesh) is still right while this is unchanged.
    uint64_t worldStamp() const {
        if (worldStale_) UpdateWorld();
        return worldStamp_;
    }

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;  // degrees, world
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates about the object's own axes, degrees.
    void Rotate(const glm::vec3& degrees);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = glm::vec3(0, 1, 0));

    // Watching (see above). A watch is on at most one Transform; adding it again elsewhere moves it.
    void AddWatch(TransformWatch& w);
    static void RemoveWatch(TransformWatch& w);
    const TransformWatch* firstWatch() const { return watches_; }
    // True when this object or one below it is watched.
    bool watchedBelow() const { return watchedBelow_ != 0; }
    // Hands over the objects written to since the last call, oldest first (destroyed ones left out),
    // and empties the list.
    static void TakeMoved(std::vector<MovedTransform>& out);

private:
    friend class GameObject;
    friend class Scene;  // they put objects under a parent or at the root directly
    friend class World;

    void Changed() {
        localStale_ = true;
        if (!worldStale_) MarkStale();
        if (watchedBelow_ != 0 && listIndex_ < 0) List();
    }
    void List();
    // This object's kept world matrix and those of everything below it no longer hold.
    void MarkStale();
    void UpdateWorld() const;
    const glm::mat4& KeptLocal() const;
    // GameObject::SetParent, around the move: the counts leave the old ancestors and join the new.
    void LeaveParent();
    void JoinParent();
    void AddBelow(int32_t n);

    GameObject* owner_;
    TransformWatch* watches_ = nullptr;
    uint32_t watchedBelow_ = 0;  // watches on this object and its descendants
    int32_t listIndex_ = -1;     // in the moved list, or -1
    bool reparented_ = false;
    mutable bool worldStale_ = true;
    mutable bool localStale_ = true;
    mutable uint64_t worldStamp_ = 0;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 local_{1.0f};  // LocalMatrix, kept (parents' are read again for each child below)
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace engine
