// The joints, forces and pause of the vine segments.
#include "game/world/VineChain.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "game/world/WorldObject.h"
#include "physics/Forces.h"
#include "physics/Joint.h"
#include "physics/PhysicsEngine.h"

#include <string>

namespace VineChain {

namespace {

constexpr float kErrorReduction = 0.7f;
constexpr float kSpringStiffness = 20000.0f;
constexpr float kSpringDamping = 200.0f;
// Body id of the world itself: the engine joins a side without a body to its static body.
constexpr int kWorldBody = 0;
constexpr std::uint8_t kClimberZ = 1;

Math::Point2D PlaceOf(const Kelvane::GameObject& object) {
    return Math::Point2D(static_cast<float>(object.GetPositionX()), static_cast<float>(object.GetPositionY()));
}

// Handed to the engine, which keeps it; null (and freed) when the engine refuses it.
Physics2D::Joint* Join(Physics2D::Joint* joint, int body1, int body2) {
    Core::SmartPointer<Physics2D::Joint> held(joint);
    Physics2D::PhysicsEngine* engine = Kelvane::GetPhysicsEngine();
    if (engine == nullptr) return nullptr;
    return engine->AddJoint(body1, body2, joint);
}

} // namespace

Core::String SegmentName(const char* prefix, std::int32_t number) {
    return Core::String((std::string(prefix) + std::to_string(number)).c_str());
}

Physics2D::Joint* Nail(Kelvane::GameObject& top) {
    return Join(ENGINE_NEW Physics2D::JointNail(PlaceOf(top), kErrorReduction), top.GetPhysicsId(), kWorldBody);
}

Physics2D::Joint* Spring(Kelvane::GameObject& upper, Kelvane::GameObject& lower) {
    return Join(ENGINE_NEW Physics2D::JointSpring(PlaceOf(upper), Math::Vector2D(1.0f, 0.0f), kSpringStiffness,
                                                  kSpringDamping, kErrorReduction),
                upper.GetPhysicsId(), lower.GetPhysicsId());
}

void AddHangingForces(Kelvane::GameObject& segment) {
    WorldObject::AddGravity(segment, kGravity);
    std::uint32_t index = 0;
    segment.AddForce(Core::SmartPointer<Physics2D::Force>(ENGINE_NEW Physics2D::DragForce(kLinearDrag, 0.0f)), index);
}

void IgnoreClimber(Kelvane::GameObject& top) {
    if (Collision2D::DynamicObject* collision = top.GetCollisionObject()) collision->SetCanCollid(kClimberZ, false);
}

bool HoldWhilePaused(Kelvane::GameObject& segment, bool& paused) {
    if (WorldObject::IsGamePaused()) {
        if (!paused) segment.RemoveAllForces();
        paused = true;
        segment.SetVelocity(Math::Vector2D(0.0f, 0.0f));
        return true;
    }
    if (paused) {
        // From rest, under fresh forces: the velocity of before the pause is not given back.
        segment.RemoveAllForces();
        AddHangingForces(segment);
        paused = false;
    }
    return false;
}

} // namespace VineChain
