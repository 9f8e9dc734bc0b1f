#pragma once
#include "engine/physics/Collision.hpp"

namespace engine {

// Behaviours that want solid contacts inherit this next to Behaviour and override what they need:
//
//   class Crate : public engine::Behaviour, public engine::ICollisionHandler {
//       void OnCollisionEnter(const engine::Collision& c) override;
//   };
//
// Collision callbacks need a non-kinematic Rigidbody on at least one side; kinematic against kinematic
// or static gives none. They reach the behaviours on the collider's object and, when that collider
// belongs to a Rigidbody further up, also those on the Rigidbody's object. As in the usual engines they
// reach disabled behaviours too (so a callback can enable one); inactive objects get nothing. A
// behaviour that does not inherit the interface is never looked at for these calls.
class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // Every physics step while touching, except while every body in the pair sleeps.
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    // Also sent, at once, when the other collider is disabled, deactivated or destroyed while touching
    // (its side gets nothing); then `contacts` is empty like every exit's.
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace engine
