// Which contacts the physics makes on each stage: per level a list of rules over the names
// of the two game objects (or of the one object touching the level's static shapes) that
// refuse a contact, make it one-way, or take away its bounce or its friction. Rules are
// walked in order; bounce and friction changes add up, the first refusal or one-way
// acceptance ends the walk, and a query that no rule ends is accepted. Before any rule, a
// spear that lies free meets no other object: only the level's static shapes touch it.
#pragma once

#include <cstdint>

namespace Kelvane {
class GameObject;
}

namespace ContactRules {

// What one query comes to.
struct Outcome {
    bool accepted = true;
    bool oneWay = false;  // the other object acts as immovable for this contact
    float restitution = 0.0f;
    float friction = 0.0f;
};

// The rules of the level at `levelIndex` (0, 1, 2 and 5 have rules; any other level
// accepts everything unchanged) for an object named `a` touching one named `b`, or a
// static shape when `b` is null. `restitution` and `friction` are the values the caller
// starts from. Names match whole and case-sensitively.
Outcome Evaluate(std::int32_t levelIndex, const char* a, const char* b, float restitution, float friction);

// The game's contact filter over Evaluate: writes the coefficients, raises the game's
// one-way flag for a one-way contact, and answers whether the contact is made. `b` is
// null for a static shape.
bool Filter(std::int32_t levelIndex, Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution,
            float& friction);

// Whether the physics makes a contact between `a` and `b` (a partner object, not a static
// shape) on the level at `levelIndex`: the filter's answer, without touching the game's
// one-way flag or any coefficient. The character's footing asks it of the sprites it
// stands on.
bool MakesContact(std::int32_t levelIndex, const Kelvane::GameObject& a, const Kelvane::GameObject& b);

// The per-level sets with the filter's signature (Filter picks one by level index).
bool Level0(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction);
bool Level1(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction);
bool Level2(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction);
bool Level5(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction);

} // namespace ContactRules
