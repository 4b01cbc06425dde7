// The 2D physics in scripts: mass properties, the three forces, the joints, contacts and
// the engine, each with the script constructor and method table of its class.
#include "bindings/LuaBinding.h"

#include "physics/Contact.h"
#include "physics/Forces.h"
#include "physics/Joint.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"

namespace {
const ScriptClassRegistration<Physics2D::MassProperties> s_MassProperties(BindingSlot::MassProperties);
const ScriptClassRegistration<Physics2D::GravityForce> s_GravityForce(BindingSlot::GravityForce);
const ScriptClassRegistration<Physics2D::ConstantForce> s_ConstantForce(BindingSlot::ConstantForce);
const ScriptClassRegistration<Physics2D::DragForce> s_DragForce(BindingSlot::DragForce);
const ScriptClassRegistration<Physics2D::JointNail> s_JointNail(BindingSlot::JointNail);
const ScriptClassRegistration<Physics2D::JointHinge> s_JointHinge(BindingSlot::JointHinge);
const ScriptClassRegistration<Physics2D::JointSpring> s_JointSpring(BindingSlot::JointSpring);
const ScriptClassRegistration<Physics2D::JointSlider> s_JointSlider(BindingSlot::JointSlider);
const ScriptClassRegistration<Physics2D::JointFixed> s_JointFixed(BindingSlot::JointFixed);
const ScriptClassRegistration<Physics2D::JointAngularMotor> s_JointAngularMotor(BindingSlot::JointAngularMotor);
const ScriptClassRegistration<Physics2D::Contact> s_Contact(BindingSlot::Contact);
const ScriptClassRegistration<Physics2D::PhysicsEngine> s_PhysicsEngine(BindingSlot::PhysicsEngine);
} // namespace
