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
    // Not sent when the other side is deactivated or destroyed.
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine
