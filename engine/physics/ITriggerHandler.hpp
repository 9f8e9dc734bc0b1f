#pragma once

namespace engine {

class Collider;

// Behaviours that want trigger overlaps inherit this next to Behaviour (see ICollisionHandler for the
// delivery rules). A trigger pair needs a trigger collider on one side and a Rigidbody, kinematic or
// not, on at least one side; two static colliders never meet.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // Every physics step while overlapping, except while every body in the pair sleeps.
    virtual void OnTriggerStay(Collider& /*other*/) {}
    // Also sent, at once, when the other collider is disabled, deactivated or destroyed while
    // overlapping (its side gets nothing); `other` is still whole during the call.
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine
