#include "engine/core/Transform.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.hpp"

namespace engine {

namespace {
// Objects written to since the watcher last took the list; a destroyed one leaves a null.
std::vector<MovedTransform> moved;
// Transforms with a watch on them or below them: the most the list can hold at once.
size_t watchedTransforms = 0;
// The last world stamp handed out.
uint64_t worldStamps = 0;

}  // namespace

Transform::~Transform() {
    if (listIndex_ >= 0) moved[static_cast<size_t>(listIndex_)].transform = nullptr;
    if (watchedBelow_ != 0) --watchedTransforms;
    // A watcher normally lets go first; if not, its watches simply stop pointing here.
    for (TransformWatch* w = watches_; w != nullptr;) {
        TransformWatch* next = w->next;
        w->transform = nullptr;
        w->prev = w->next = nullptr;
        w = next;
    }
}

void Transform::AddBelow(int32_t n) {
    for (Transform* t = this; t != nullptr; t = t->parent()) {
        const bool was = t->watchedBelow_ != 0;
        t->watchedBelow_ = static_cast<uint32_t>(static_cast<int32_t>(t->watchedBelow_) + n);
        if (was && t->watchedBelow_ == 0) --watchedTransforms;
        if (!was && t->watchedBelow_ != 0) ++watchedTransforms;
    }
    // Room for every one of them to move in one frame, made as watches are added (bodies built, mostly
    // at load) rather than in the frame where more of them move than ever before.
    if (moved.capacity() < watchedTransforms) moved.reserve(std::max(watchedTransforms, 2 * moved.capacity()));
}

void Transform::AddWatch(TransformWatch& w) {
    if (w.transform == this) return;
    RemoveWatch(w);
    w.transform = this;
    w.prev = nullptr;
    w.next = watches_;
    if (watches_ != nullptr) watches_->prev = &w;
    watches_ = &w;
    AddBelow(1);
}

void Transform::RemoveWatch(TransformWatch& w) {
    Transform* t = w.transform;
    if (t == nullptr) return;
    if (w.prev != nullptr)
        w.prev->next = w.next;
    else
        t->watches_ = w.next;
    if (w.next != nullptr) w.next->prev = w.prev;
    w.transform = nullptr;
    w.prev = w.next = nullptr;
    t->AddBelow(-1);
}

void Transform::List() {
    listIndex_ = static_cast<int32_t>(moved.size());
    moved.push_back({this, false});
}

void Transform::TakeMoved(std::vector<MovedTransform>& out) {
    out.clear();
    if (out.capacity() < moved.capacity()) out.reserve(moved.capacity());
    for (MovedTransform& m : moved) {
        if (m.transform == nullptr) continue;
        m.reparented = m.transform->reparented_;
        m.transform->reparented_ = false;
        m.transform->listIndex_ = -1;
        out.push_back(m);
    }
    moved.clear();
}

void Transform::LeaveParent() {
    if (watchedBelow_ == 0) return;
    if (Transform* p = parent()) p->AddBelow(-static_cast<int32_t>(watchedBelow_));
}

void Transform::JoinParent() {
    if (!worldStale_) MarkStale();
    if (watchedBelow_ == 0) return;
    if (Transform* p = parent()) p->AddBelow(static_cast<int32_t>(watchedBelow_));
    reparented_ = true;
    Changed();
}

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p != nullptr ? &p->transform() : nullptr;
}

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(glm::quat(glm::radians(d))); }

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::toMat4(localRotation_);
    return glm::scale(m, localScale_);
}

void Transform::MarkStale() {
    worldStale_ = true;
    for (const auto& child : owner_->children()) {
        Transform& t = child->transform();
        if (!t.worldStale_) t.MarkStale();
    }
}

const glm::mat4& Transform::KeptLocal() const {
    if (localStale_) {
        local_ = LocalMatrix();
        localStale_ = false;
    }
    return local_;
}

void Transform::UpdateWorld() const {
    // The parents are brought up to date first: a kept matrix below a stale one would be missed by the
    // next write to it, which stops where it finds stale ones.
    if (const Transform* p = parent()) p->worldMatrix();
    // Leaf first, each parent's matrix multiplied in on the left, as it always was: the kept matrix is
    // bit for bit what a walk of the parents gives.
    glm::mat4 m = KeptLocal();
    for (const Transform* p = parent(); p != nullptr; p = p->parent()) m = p->KeptLocal() * m;
    world_ = m;
    worldStamp_ = ++worldStamps;
    worldStale_ = false;
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p != nullptr ? glm::vec3(p->LocalToWorld() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    SetLocalPosition(p != nullptr ? glm::vec3(p->WorldToLocal() * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (const Transform* p = parent(); p != nullptr; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    SetLocalRotation(p != nullptr ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(glm::quat(glm::radians(d))); }

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent(); p != nullptr; p = p->parent()) s *= p->localScale_;
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::Rotate(const glm::vec3& degrees) {
    SetLocalRotation(localRotation_ * glm::quat(glm::radians(degrees)));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

}  // namespace engine
