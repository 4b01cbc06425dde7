// Script face of PhysicsEngine: the "PhysicsEngine" constructor and its 39 methods. The
// engine is at stack index 1; a method that needs n arguments does nothing with fewer.
#include "physics/PhysicsEngine.h"

#include "core/NumberText.h"
#include "core/ScriptUserdata.h"
#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "math/SavedValueBounds.h"
#include "physics/PhysicsSettings.h"

#include "lua.hpp"

#include <cmath>
#include <limits>

namespace Physics2D {

namespace {

// Stack index of a method's first argument, just after the engine at 1; later arguments are kFirst
// + 1 and kFirst + 2.
constexpr int kFirst = 2;

// Counts arguments without the engine itself: for a call with an id and a table the stack holds 3
// values, so a count of 2 passes and 3 does not. An explicit nil counts as an argument.
bool HasArguments(lua_State* state, int count) { return lua_gettop(state) - 1 >= count; }

// Ids and indices are truncated toward zero; a number outside the int range names nothing.
int ReadId(lua_State* state, int index) {
    // luaL_checknumber raises a Lua error for a value that is not a number or numeric text, so
    // such a call ends here and never reaches the engine.
    const double value = luaL_checknumber(state, index);
    // The test is negated so that NaN, which fails both comparisons, is caught too. It must come
    // before the cast, since converting an out-of-range double to int is undefined. Ids count from
    // 1, so the 0 returned names no body slot.
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return static_cast<int>(value);
}

std::uint32_t ReadIndex(lua_State* state, int index) {
    // Truncation comes before the range test, so -0.5 becomes 0 and is accepted, while -1 is
    // refused.
    const double value = std::trunc(luaL_checknumber(state, index));
    // An unusable index, NaN included, becomes 4294967295 rather than 0: unlike an id, an index of
    // 0 passes this test as an ordinary value.
    if (!(value >= 0.0 && value <= 4294967295.0)) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

int PushFlag(lua_State* state, bool value) {
    // Scripts receive the number 1 or 0, not a boolean. Lua treats 0 as true, so a script has to
    // compare the result instead of testing it directly.
    lua_pushnumber(state, value ? 1 : 0);
    return 1;
}

int PushNumber(lua_State* state, float value) {
    lua_pushnumber(state, value);
    return 1;
}

// The joint or contact a script holds at `index`, whatever its class; null for anything
// else (tables, numbers, nil, objects of other classes).
Joint* ToJoint(lua_State* state, int index) {
    // Each name is tried in turn against the userdata. A new joint class needs its script name
    // here, or every binding that goes through ToJoint takes its objects for null. Contact is in
    // the list because the contact bindings use ToJoint as well and narrow the result afterwards.
    static const char* const kNames[] = {"JointNail",  "JointHinge",        "JointSpring", "JointSlider",
                                         "JointFixed", "JointAngularMotor", "Contact"};
    for (const char* name : kNames) {
        // The userdata yields an untyped pointer, so it is first read as Core::Object and
        // dynamic_cast then confirms the real class. The first matching name settles the answer,
        // even when that cast gives null.
        if (void* object = Core::ToScriptObject(state, index, name))
            return dynamic_cast<Joint*>(static_cast<Core::Object*>(object));
    }
    return nullptr;
}

// `index` must be an absolute stack position: after the push, -1 would mean the number just pushed
// and not the table. Each lua_setfield pops its value, so the stack ends at the height it started
// from.
void SetFields(lua_State* state, int index, float x, float y) {
    lua_pushnumber(state, x);
    lua_setfield(state, index, "X");
    lua_pushnumber(state, y);
    lua_setfield(state, index, "Y");
}

} // namespace

int PhysicsEngine::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// Serves the rows of the method table that have a name but no effect. The call succeeds with no
// results, so a script that assigns its result gets nil.
int PhysicsEngine::ScriptNothing(lua_State*) { return 0; }

// A body reaches scripts only as an opaque value, which no binding accepts back: the
// method adds a body only when handed one it can recognise.
int PhysicsEngine::ScriptAddRigidBody(lua_State* state) {
    if (!HasArguments(state, 1)) return 0;
    if (void* object = Core::ToScriptObject(state, kFirst, RigidBody::kScriptName)) {
        if (RigidBody* body = dynamic_cast<RigidBody*>(static_cast<Core::Object*>(object)))
            AddRigidBody(Core::SmartPointer<RigidBody>(body));
    }
    return 0;
}

int PhysicsEngine::ScriptCloneRigidBody(lua_State*) { return 0; }

int PhysicsEngine::ScriptRemoveRigidBody(lua_State* state) {
    // ReadId does the only argument check here: without an id, luaL_checknumber raises a Lua
    // error. Whether a body was removed is not reported to the script.
    RemoveRigidBody(ReadId(state, kFirst));
    return 0;
}

// The joint added is pushed as itself, so a script can hand it back to RemoveJoint.
int PhysicsEngine::ScriptAddJoint(lua_State* state) {
    if (!HasArguments(state, 3)) return 0;
    const int id1 = ReadId(state, kFirst);
    const int id2 = ReadId(state, kFirst + 1);
    // The object is not tested beforehand: ToJoint's null for a wrong object goes on to AddJoint,
    // and only AddJoint's own result decides between nil and the joint. An unusable number arrives
    // as id 0 and so falls under AddJoint's rule for ids without a body.
    Joint* joint = AddJoint(id1, id2, ToJoint(state, kFirst + 2));
    if (joint == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return joint->PushToLua(state);
}

int PhysicsEngine::ScriptRemoveJoint(lua_State* state) {
    if (!HasArguments(state, 1)) return 0;
    // ToJoint also recognises contacts, so a contact passed here reaches RemoveJoint as a Joint.
    // The bool that RemoveJoint returns is dropped; the script gets no result either way.
    if (Joint* joint = ToJoint(state, kFirst)) RemoveJoint(joint);
    return 0;
}

int PhysicsEngine::ScriptAddContact(lua_State* state) {
    if (!HasArguments(state, 3)) return 0;
    const int id1 = ReadId(state, kFirst);
    const int id2 = ReadId(state, kFirst + 1);
    // ToJoint accepts every listed joint class, and this cast narrows the result to contacts: a
    // hinge becomes null, just as a table or a number does, and AddContact is called with that
    // null.
    Contact* contact = dynamic_cast<Contact*>(ToJoint(state, kFirst + 2));
    Contact* added = AddContact(id1, id2, contact);
    if (added == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return added->PushToLua(state);
}

int PhysicsEngine::ScriptRemoveContact(lua_State* state) {
    if (!HasArguments(state, 1)) return 0;
    // Here null stops the call, where ScriptAddContact passes it on.
    if (Contact* contact = dynamic_cast<Contact*>(ToJoint(state, kFirst))) RemoveContact(contact);
    return 0;
}

// nil for an id without a body.
int PhysicsEngine::ScriptGetRigidBody(lua_State* state) {
    if (!HasArguments(state, 1)) return 0;
    RigidBody* body = FindBody(ReadId(state, kFirst));
    if (body == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return body->PushToLua(state);
}

// Empty slots are left out of the table (their keys are nil).
int PhysicsEngine::ScriptGetRigidBodyList(lua_State* state) {
    lua_newtable(state);
    // The table's position is kept as an absolute index because every pushed body moves the top of
    // the stack.
    const int table = lua_gettop(state);
    for (std::size_t i = 0; i < m_Bodies.size(); ++i) {
        if (!m_Bodies[i]) continue;
        m_Bodies[i]->PushToLua(state);
        // The key is the body's id, one more than its slot: the body in slot 2 lands at key 3.
        // lua_rawseti pops the body, so PushToLua must leave exactly one value. Empty slots make
        // holes, so scripts should walk the table with pairs and not rely on its length.
        lua_rawseti(state, table, static_cast<int>(i + 1));
    }
    return 1;
}

int PhysicsEngine::ScriptSetMassProperties(lua_State* state) {
    if (!HasArguments(state, 2)) return 0;
    const int id = ReadId(state, kFirst);
    // The pointer is read directly as MassProperties, not by way of Core::Object as for joints, so
    // the class name given to ToScriptObject is all that vouches for its type.
    auto* properties = static_cast<MassProperties*>(Core::ToScriptObject(state, kFirst + 1, MassProperties::kScriptName));
    // The null test comes first, so a wrong object answers 0 without being dereferenced.
    return PushFlag(state, properties != nullptr && SetMassProperties(id, *properties));
}

int PhysicsEngine::ScriptGetMassProperties(lua_State* state) {
    if (!HasArguments(state, 2)) return 0;
    const int id = ReadId(state, kFirst);
    auto* properties = static_cast<MassProperties*>(Core::ToScriptObject(state, kFirst + 1, MassProperties::kScriptName));
    // The result is written into the script's own MassProperties object, passed by reference; the
    // flag tells the script whether that object was filled.
    return PushFlag(state, properties != nullptr && GetMassProperties(id, *properties));
}

int PhysicsEngine::ScriptSetRigidBodyOrientation(lua_State* state) {
    if (!HasArguments(state, 2)) return 0;
    const int id = ReadId(state, kFirst);
    // The number is read before the id is looked up, so whatever SavedNumber refuses is refused
    // even when the id names no body.
    const float degrees = ScriptNumbers::SavedNumber(state, kFirst + 1, "a body's orientation");
    return PushFlag(state, SetRigidBodyOrientation(id, degrees));
}

// The vector is a script table {X, Y}.
int PhysicsEngine::ScriptSetRigidBodyVelocity(lua_State* state) {
    if (!HasArguments(state, 2)) return 0;
    const int id = ReadId(state, kFirst);
    // A second argument that is not a table answers 0, whereas an id that is not a number raises a
    // Lua error.
    if (!lua_istable(state, kFirst + 1)) return PushFlag(state, false);
    // Kept times the scale: the bound is of what the body keeps.
    const Math::Vector2D velocity =
        ScriptNumbers::SavedScaledVector(state, kFirst + 1, "a body's velocity", PhysicsSettings::Scale);
    // The vector passed on is in game units, and SetRigidBodyVelocity applies the scale. With a
    // scale of 30, a script's 2 is kept as 60, and it is 60 that the bound is measured against.
    return PushFlag(state, SetRigidBodyVelocity(id, velocity));
}

// Writes X and Y of the given table.
int PhysicsEngine::ScriptGetRigidBodyVelocity(lua_State* state) {
    if (!HasArguments(state, 2)) return 0;
    const int id = ReadId(state, kFirst);
    Math::Vector2D velocity;
    // Both conditions are settled before anything is written, so when the answer is 0 the table
    // keeps its old X and Y.
    if (!lua_istable(state, kFirst + 1) || !GetRigidBodyVelocity(id, velocity)) return PushFlag(state, false);
    SetFields(state, kFirst + 1, velocity.x, velocity.y);
    return PushFlag(state, true);
}

int PhysicsEngine::ScriptSetRigidBodyAngularVelocity(lua_State* state) {
    if (!HasArguments(state, 2)) return 0;
    const int id = ReadId(state, kFirst);
    // Degrees per second, checked without the scale that the linear velocity is checked with.
    const float speed = ScriptNumbers::SavedNumber(state, kFirst + 1, "a body's angular velocity");
    return PushFlag(state, SetRigidBodyAngularVelocity(id, speed));
}

int PhysicsEngine::ScriptGetRigidBodyCenterOfMass(lua_State* state) {
    if (!HasArguments(state, 2)) return 0;
    const int id = ReadId(state, kFirst);
    Math::Point2D point;
    if (!lua_istable(state, kFirst + 1) || !GetRigidBodyCenterOfMass(id, point)) return PushFlag(state, false);
    SetFields(state, kFirst + 1, point.x, point.y);
    return PushFlag(state, true);
}

int PhysicsEngine::ScriptRemoveRigidBodyForce(lua_State* state) {
    if (!HasArguments(state, 2)) return 0;
    const int id = ReadId(state, kFirst);
    // An index of -1 is passed on as 4294967295, so the call still reaches the engine and the
    // engine's answer sets the flag.
    return PushFlag(state, RemoveRigidBodyForce(id, ReadIndex(state, kFirst + 1)));
}

int PhysicsEngine::ScriptRemoveAllRigidBodyForces(lua_State* state) {
    if (!HasArguments(state, 1)) return 0;
    return PushFlag(state, RemoveAllRigidBodyForces(ReadId(state, kFirst)));
}

int PhysicsEngine::ScriptUpdate(lua_State* state) {
    // A script that drives the world itself calls this first in a frame and PostCollisionUpdate
    // after it, since positions are moved with the velocities solved here.
    if (HasArguments(state, 1)) Update(static_cast<float>(luaL_checknumber(state, kFirst)));
    return 0;
}

int PhysicsEngine::ScriptPostCollisionUpdate(lua_State* state) {
    if (HasArguments(state, 1)) PostCollisionUpdate(static_cast<float>(luaL_checknumber(state, kFirst)));
    return 0;
}

int PhysicsEngine::ScriptReset(lua_State*) {
    Reset();
    return 0;
}

int PhysicsEngine::ScriptGetPlusInfinity(lua_State* state) { return PushNumber(state, PhysicsSettings::PlusInfinity); }
// A function, unlike PlusInfinity, which is a stored setting that LoadRecord replaces.
int PhysicsEngine::ScriptGetMinusInfinity(lua_State* state) { return PushNumber(state, PhysicsSettings::MinusInfinity()); }
int PhysicsEngine::ScriptGetSimulationStep(lua_State* state) { return PushNumber(state, PhysicsSettings::SimulationStep); }
// Reads the stored inverse and does not divide by the step here, so it shows whatever was last
// stored, by a load for example.
int PhysicsEngine::ScriptGetSimulationInverseStep(lua_State* state) {
    return PushNumber(state, PhysicsSettings::SimulationInverseStep);
}

int PhysicsEngine::ScriptSetMaximumSimulationStep(lua_State* state) {
    // This is a shared setting and not a member, so one script's value applies to every engine in
    // the process.
    PhysicsSettings::MaximumSimulationStep = ScriptNumbers::NumberWithin(
        state, kFirst, "the physics engine's largest step", kShortestLargestStep, Math::kLargestSavedValue);
    return 0;
}

int PhysicsEngine::ScriptGetMaximumSimulationStep(lua_State* state) {
    return PushNumber(state, PhysicsSettings::MaximumSimulationStep);
}

// Negative counts and counts beyond 32 bits are taken to the nearest unsigned value.
int PhysicsEngine::ScriptSetAccuracy(lua_State* state) {
    // Kept as a double so that the range tests run before any cast to an integer.
    const double count = luaL_checknumber(state, kFirst);
    // More sweeps than a load takes would make a world no save of it loads; fewer than
    // the solver's least are raised to it, as always.
    if (count > static_cast<double>(kMaximumLoadedAccuracy))
        return luaL_error(state, "%s",
                          ("the physics engine's accuracy is " +
                           Core::OutsideRangeText(count, static_cast<float>(ConstraintSolver::kMinimumAccuracy),
                                                  static_cast<float>(kMaximumLoadedAccuracy)))
                              .c_str());
    // Stays 0 for a negative count and for NaN, which fails every comparison here; the solver's
    // minimum then takes over. A count of 12.7 is cut to 12.
    std::uint32_t iterations = 0;
    if (count >= 4294967295.0) {
        iterations = std::numeric_limits<std::uint32_t>::max();
    } else if (count > 0.0) {
        iterations = static_cast<std::uint32_t>(count);
    }
    SetAccuracy(iterations);
    return 0;
}

int PhysicsEngine::ScriptGetAccuracy(lua_State* state) {
    // Reads the value the solver holds, which can be higher than the one a script set if that was
    // below the minimum.
    lua_pushnumber(state, GetAccuracy());
    return 1;
}

int PhysicsEngine::ScriptSetScale(lua_State* state) {
    // The scale multiplies the turning-speed limit that a step writes into a fast body: the
    // largest scale keeps that limit within what a saved body may hold.
    const float largest = Math::kLargestSavedValue / PhysicsSettings::MaximumAngularVelocity;
    // The range is symmetric because negative scales are accepted. If the saved bound were 1000000
    // and the turning limit 50, the largest scale would be 20000, and 20000 times 50 is the bound
    // again.
    SetScale(ScriptNumbers::NumberWithin(state, kFirst, "the physics engine's scale", -largest, largest));
    return 0;
}

int PhysicsEngine::ScriptGetScale(lua_State* state) { return PushNumber(state, PhysicsSettings::Scale); }
int PhysicsEngine::ScriptGetEpsilon(lua_State* state) { return PushNumber(state, PhysicsSettings::Epsilon); }

int PhysicsEngine::ScriptGetStaticBody(lua_State* state) {
    // This is the published static body shared by the process, not this engine's m_StaticBody; an
    // engine made by a script has one of its own that it does not publish.
    if (PhysicsSettings::StaticBody == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return PhysicsSettings::StaticBody->PushToLua(state);
}

// The names are what scripts call, so renaming one breaks the scripts that use it. The null pair
// marks the end, so a new row has to go above it.
const LuaMethodEntry<PhysicsEngine> PhysicsEngine::s_ScriptMethods[] = {
    {"AddRigidBody", &PhysicsEngine::ScriptAddRigidBody},
    {"CloneRigidBody", &PhysicsEngine::ScriptCloneRigidBody},
    {"RemoveRigidBody", &PhysicsEngine::ScriptRemoveRigidBody},
    {"AddJoint", &PhysicsEngine::ScriptAddJoint},
    {"RemoveJoint", &PhysicsEngine::ScriptRemoveJoint},
    {"AddContact", &PhysicsEngine::ScriptAddContact},
    {"RemoveContact", &PhysicsEngine::ScriptRemoveContact},
    {"GetRigidBody", &PhysicsEngine::ScriptGetRigidBody},
    {"GetRigidBodyList", &PhysicsEngine::ScriptGetRigidBodyList},
    {"SetMassProperties", &PhysicsEngine::ScriptSetMassProperties},
    {"GetMassProperties", &PhysicsEngine::ScriptGetMassProperties},
    {"SetRigidBodyOrientation", &PhysicsEngine::ScriptSetRigidBodyOrientation},
    {"GetRigidBodyOrientation", &PhysicsEngine::ScriptNothing},
    {"SetRigidBodyVelocity", &PhysicsEngine::ScriptSetRigidBodyVelocity},
    {"GetRigidBodyVelocity", &PhysicsEngine::ScriptGetRigidBodyVelocity},
    {"SetRigidBodyAngularVelocity", &PhysicsEngine::ScriptSetRigidBodyAngularVelocity},
    {"GetRigidBodyAngularVelocity", &PhysicsEngine::ScriptNothing},
    {"GetRigidBodyCenterOfMass", &PhysicsEngine::ScriptGetRigidBodyCenterOfMass},
    {"AddRigidBodyForce", &PhysicsEngine::ScriptNothing},
    {"RemoveRigidBodyForce", &PhysicsEngine::ScriptRemoveRigidBodyForce},
    {"RemoveAllRigidBodyForces", &PhysicsEngine::ScriptRemoveAllRigidBodyForces},
    {"Update", &PhysicsEngine::ScriptUpdate},
    {"PostCollisionUpdate", &PhysicsEngine::ScriptPostCollisionUpdate},
    {"SetContactListUpdate", &PhysicsEngine::ScriptNothing},
    {"SetContactListUpdateData", &PhysicsEngine::ScriptNothing},
    {"GetContactListUpdateData", &PhysicsEngine::ScriptNothing},
    {"Reset", &PhysicsEngine::ScriptReset},
    {"GetPlusInfinity", &PhysicsEngine::ScriptGetPlusInfinity},
    {"GetMinusInfinity", &PhysicsEngine::ScriptGetMinusInfinity},
    {"GetSimulationStep", &PhysicsEngine::ScriptGetSimulationStep},
    {"GetSimulationInverseStep", &PhysicsEngine::ScriptGetSimulationInverseStep},
    {"SetMaximumSimulationStep", &PhysicsEngine::ScriptSetMaximumSimulationStep},
    {"GetMaximumSimulationStep", &PhysicsEngine::ScriptGetMaximumSimulationStep},
    {"SetAccuracy", &PhysicsEngine::ScriptSetAccuracy},
    {"GetAccuracy", &PhysicsEngine::ScriptGetAccuracy},
    {"SetScale", &PhysicsEngine::ScriptSetScale},
    {"GetScale", &PhysicsEngine::ScriptGetScale},
    {"GetEpsilon", &PhysicsEngine::ScriptGetEpsilon},
    {"GetStaticBody", &PhysicsEngine::ScriptGetStaticBody},
    {nullptr, nullptr},
};

} // namespace Physics2D
