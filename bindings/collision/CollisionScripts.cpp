// The 2D collision classes in scripts, each with the method and property tables and the
// script constructor of its class.
#include "bindings/collision/CollisionScripts.h"

#include "bindings/LuaBinding.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionFrame.h"
#include "collision/DynamicObject.h"
#include "collision/DynamicShapes.h"
#include "collision/KelRect.h"
#include "collision/StaticShapes.h"

namespace {
using namespace Collision2D;
// Constructing each object files its class in the registration list under its slot. Line order
// does not matter here: the list is kept sorted by slot, so a class's place among the bindings is
// changed in BindingSlot.
const ScriptClassRegistration<KelRect> s_KelRect(BindingSlot::KelRect);
const ScriptClassRegistration<CollisionFrame> s_CollisionFrame(BindingSlot::CollisionFrame);
const ScriptClassRegistration<CollisionAnimation> s_CollisionAnimation(BindingSlot::CollisionAnimation);
const ScriptClassRegistration<CollisionActor> s_CollisionActor(BindingSlot::CollisionActor);
const ScriptClassRegistration<DynamicObject> s_DynamicObject(BindingSlot::DynamicObject);
const ScriptClassRegistration<DynamicCollisionCircle> s_DynamicCollisionCircle(BindingSlot::DynamicCollisionCircle);
const ScriptClassRegistration<DynamicCollisionLineSegment>
    s_DynamicCollisionLineSegment(BindingSlot::DynamicCollisionLineSegment);
const ScriptClassRegistration<DynamicCollisionHotSpot> s_DynamicCollisionHotSpot(BindingSlot::DynamicCollisionHotSpot);
const ScriptClassRegistration<StaticCollisionCircle> s_StaticCollisionCircle(BindingSlot::StaticCollisionCircle);
const ScriptClassRegistration<StaticCollisionLineSegment>
    s_StaticCollisionLineSegment(BindingSlot::StaticCollisionLineSegment);
const ScriptClassRegistration<CollisionEngine> s_CollisionEngine(BindingSlot::CollisionEngine);
// Uses the ScriptClass specialisation from CollisionScripts.h, whose Construct returns null. That
// header has to be included before this line: a specialisation must be declared before the first
// use that would instantiate the general template.
const ScriptClassRegistration<CollisionLayer> s_CollisionLayer(BindingSlot::CollisionLayer);
} // namespace
