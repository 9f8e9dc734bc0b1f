#pragma once

namespace game {

// The object tags the game tells things apart by. Scene and template files set them (the content
// generators write the same names); the code compares against these and nothing else.
inline constexpr const char* TAG_PLAYER = "Player";  // the dinosaur's body, in a level and in the runner
inline constexpr const char* TAG_RANGE = "Range";    // the dinosaur's fear range: a trigger round it
inline constexpr const char* TAG_PEOPLE = "People";  // a pedestrian or a soldier
inline constexpr const char* TAG_CAR = "Car";        // a civil car, a police car or an ambulance
inline constexpr const char* TAG_TANK = "Tank";
inline constexpr const char* TAG_ARMY_CAR = "ArmyCar";
inline constexpr const char* TAG_HOUSE = "House";  // the collider object of a building
inline constexpr const char* TAG_TREE = "Tree";
// Loose props the dinosaur knocks away: plain ones, ones worth 5 points, and gas tanks that also burn.
inline constexpr const char* TAG_CAN_DESTROY = "CanDestroy";
inline constexpr const char* TAG_CAN_DESTROY_5_POINT = "Candestroy5Point";
inline constexpr const char* TAG_GAS = "Gas";
inline constexpr const char* TAG_SPELL = "Spell";    // a health pick-up
inline constexpr const char* TAG_GUN = "Gun";        // a weapon pick-up on the ground
inline constexpr const char* TAG_PLACE = "Place";    // a region of the map whose contents show and hide
inline constexpr const char* TAG_FLIGHT = "Flight";  // the helicopter
inline constexpr const char* TAG_BULLET = "Bullet";
inline constexpr const char* TAG_VIEW = "View";

}  // namespace game
