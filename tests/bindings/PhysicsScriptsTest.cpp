// The physics classes in scripts: constructors, the mass properties' methods, and the
// engine's table driving bodies, joints and contacts.
#include "BindingTestSupport.h"

#include "physics/Contact.h"
#include "physics/Forces.h"
#include "physics/Joint.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"

#include <algorithm>
#include <cmath>

namespace PhysicsScriptsTestFile {

using namespace BindingTest;
using Core::SmartPointer;

namespace {

// Script source runs in the Lua state L, and its effects are checked two ways: as text through
// Eval, or on the C++ object behind a script global. Run gives back an error text that is empty on
// success, so a comparison with "" means the script ran through. Scripts here also change physics
// settings that are static rather than part of an engine. TearDown therefore applies the saved
// settings before the base class tears down, or one test's scale or largest step would leak into
// the next.
class PhysicsScriptsTest : public BindingsTest {
protected:
    // Fetches the C++ object behind a script global. The pop removes only the stack's copy; the
    // global still refers to the object, so the returned pointer stays usable while the global
    // does.
    template <class T>
    T* Global(const char* name) {
        lua_getglobal(L, name);
        T* object = LuaBinding<T>::CheckObject(L, -1);
        lua_pop(L, 1);
        return object;
    }
    Physics2D::PhysicsSettingsSnapshot saved;
    void TearDown() override {
        saved.Apply();
        BindingsTest::TearDown();
    }
};

} // namespace

TEST_F(PhysicsScriptsTest, ClassTablesAndMethodCounts) {
    const char* empty[] = {"GravityForce", "ConstantForce", "DragForce", "JointNail",  "JointHinge", "JointSpring",
                           "JointSlider",  "JointFixed",    "JointAngularMotor", "Contact"};
    // "%s" is a marker that the lambda replaces by hand, which is why it replaces exactly 2
    // characters. The chunk counts the keys of the class table itself.
    const std::string count = "local n = 0 for k, v in pairs(%s) do n = n + 1 end return n";
    auto methods = [&](const std::string& name) {
        lua_settop(L, 0);
        std::string source = count;
        source.replace(source.find("%s"), 2, name);
        // -1 matches no expected count, so a missing class table fails the test rather than
        // passing for a class without methods.
        if (luaL_dostring(L, source.c_str()) != 0) return -1;
        const int n = static_cast<int>(lua_tointeger(L, -1));
        lua_settop(L, 0);
        return n - 3;  // className, new, RegisterFunction
    };
    for (const char* name : empty) EXPECT_EQ(methods(name), 0) << name;
    // These counts are exact: a MassProperties table with 11 entries gives 11 - 3 = 8. Binding or
    // dropping a method means changing the number here.
    EXPECT_EQ(methods("MassProperties"), 8);
    EXPECT_EQ(methods("PhysicsEngine"), 39);
}

TEST_F(PhysicsScriptsTest, MassPropertiesFromScripts) {
    ASSERT_EQ(Run(L, "m = MassProperties(2, 4, CreatePoint(1, 2)) e = MassProperties()"), "");
    // Mass 2 and inertia 4 give inverses 1/2 and 1/4.
    EXPECT_EQ(Eval(L, "m:GetInverseMass() .. ',' .. m:GetInverseInertia()"), "0.5,0.25");
    EXPECT_EQ(Eval(L, "e:GetMass()"), "0");
    // SetInertia() lacks its argument and must leave the inertia at 4, while SetMass(8) must also
    // renew the inverse mass to 1/8 = 0.125.
    ASSERT_EQ(Run(L, "m:SetMass(8) m:SetInertia() m:SetCenterOfMass(CreatePoint(3, 4)) c = m:GetCenterOfMass()"), "");
    EXPECT_EQ(Eval(L, "m:GetInverseMass() .. ',' .. m:GetInertia()"), "0.125,4");
    EXPECT_EQ(Eval(L, "c.X .. ',' .. c.Y"), "3,4");
}

TEST_F(PhysicsScriptsTest, ForceAndJointConstructors) {
    ASSERT_EQ(Run(L, "f = ConstantForce(90, 5, 1) g = GravityForce(CreateVector(0, -3), 9.8) d = DragForce(1, 2)"
                     "h = JointHinge(CreatePoint(0, 0), 30) s = JointSpring(CreatePoint(0, 0), CreateVector(0, 1), 1, 2, 3)"
                     "n = JointNail(CreatePoint(1, 1), 0.5) fx = JointFixed()"),
              "");
    // ConstantForce(90, 5, 1) reads as an angle in degrees, a strength and a time to live: 90
    // degrees at strength 5 is the vector (0, 5). The comparison allows a tolerance because the
    // cosine of 90 degrees is not exactly 0 in floating point.
    SmartPointer<Physics2D::ConstantForce> f(Global<Physics2D::ConstantForce>("f"));
    EXPECT_NEAR(f->GetVector().x, 0.0f, 1e-5f);
    EXPECT_NEAR(f->GetVector().y, 5.0f, 1e-5f);
    EXPECT_EQ(f->GetMode(), 0);
    EXPECT_EQ(f->GetTimeToLive(), 1.0f);
    SmartPointer<Physics2D::GravityForce> g(Global<Physics2D::GravityForce>("g"));
    // The direction is normalised: (0, -3) has length 3, so y becomes -1.
    EXPECT_FLOAT_EQ(g->GetDirection().y, -1.0f);
    SmartPointer<Physics2D::DragForce> d(Global<Physics2D::DragForce>("d"));
    // Too few arguments: a joint that writes no rows.
    SmartPointer<Physics2D::JointHinge> h(Global<Physics2D::JointHinge>("h"));
    EXPECT_EQ(h->GetType(), 0);
    EXPECT_EQ(h->GetRows(), 0);
    SmartPointer<Physics2D::JointSpring> s(Global<Physics2D::JointSpring>("s"));
    EXPECT_EQ(s->GetType(), 3);
    EXPECT_EQ(s->GetErrorReduction(), 1.0f);  // clamped
    SmartPointer<Physics2D::JointNail> n(Global<Physics2D::JointNail>("n"));
    EXPECT_EQ(n->GetWorldAnchor1(), Math::Point2D(1.0f, 1.0f));
    SmartPointer<Physics2D::JointFixed> fx(Global<Physics2D::JointFixed>("fx"));
    EXPECT_EQ(fx->GetRows(), 0);
    // A missing number is the script's argument error.
    EXPECT_NE(Run(L, "JointNail(CreatePoint(0, 0))"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST_F(PhysicsScriptsTest, EngineTableDrivesTheGameEngine) {
    Physics2D::PhysicsEngine engine;
    const int a = engine.AddRigidBody(new Physics2D::RigidBody(Physics2D::MassProperties(1, 1, Math::Point2D()), 0,
                                                               nullptr, nullptr, nullptr));
    const int b = engine.AddRigidBody(new Physics2D::RigidBody(Physics2D::MassProperties(1, 1, Math::Point2D(1, 0)), 0,
                                                               nullptr, nullptr, nullptr));
    // Gives body b a force, so that the removal further down has something to remove.
    engine.GetRigidBody(b)->AddForce(new Physics2D::DragForce(1, 1));
    engine.PushToLua(L);
    lua_setglobal(L, "pe");
    // Scripts name bodies by the ids AddRigidBody returned, here 1 for a and 2 for b. Id 7 belongs
    // to no body, which makes the last call the failing case.
    ASSERT_EQ(Run(L, "pe:SetAccuracy(5) pe:SetScale(0) pe:SetScale(15)"
                     "j = pe:AddJoint(1, 2, JointNail(CreatePoint(0.5, 0), 0.5)) none = pe:AddJoint(0, 0, JointFixed(1))"
                     "v = CreateVector(0, 0) ok = pe:SetRigidBodyVelocity(1, CreateVector(2, 0))"
                     "got = pe:GetRigidBodyVelocity(1, v) bad = pe:SetRigidBodyVelocity(7, CreateVector(1, 1))"),
              "");
    // The script asked for 5, but the engine holds 10: a low accuracy is raised, not refused.
    EXPECT_EQ(engine.GetAccuracy(), 10u);
    EXPECT_EQ(Eval(L, "pe:GetScale()"), "15");
    EXPECT_EQ(Eval(L, "pe:GetMaximumSimulationStep() > 0"), "true");
    EXPECT_EQ(Eval(L, "tostring(j)"), "JointNail");
    // The joint between ids 0 and 0 is turned down: the script gets nil, and the engine's list
    // below holds only the nail joint.
    EXPECT_EQ(Eval(L, "none"), "nil");
    // The getter writes into the vector it is handed and returns 1 for success, so v.X changes
    // from 0 to 2. Setting the velocity of the unknown body 7 returns 0.
    EXPECT_EQ(Eval(L, "ok .. ',' .. got .. ',' .. bad .. ',' .. v.X"), "1,1,0,2");
    // Script velocities are multiplied by the scale on the way in and divided on the way out: 2 at
    // scale 15 is 30 in the engine, and the script reads 2 again.
    EXPECT_EQ(engine.GetRigidBody(a)->GetVelocity().x, 30.0f);
    EXPECT_EQ(engine.GetJoints().size(), 1u);
    EXPECT_EQ(Eval(L, "pe:RemoveAllRigidBodyForces(2)"), "1");
    // The drag force went with the call above, so no force is left to remove and the answer is 0.
    EXPECT_EQ(Eval(L, "pe:RemoveRigidBodyForce(2, 0)"), "0");
    // select('#') counts returned values, which tells a call that returns nothing from one that
    // returns nil.
    EXPECT_EQ(Eval(L, "select('#', pe:GetRigidBodyOrientation(1))"), "0");
    EXPECT_EQ(Eval(L, "select('#', pe:SetRigidBodyOrientation(1))"), "0") << "too few arguments";
    ASSERT_EQ(Run(L, "pe:Update(0.05) pe:PostCollisionUpdate(0.05) pe:RemoveJoint(j) list = pe:GetRigidBodyList()"), "");
    // The frame time 0.05 is not below the largest step, so the step taken is the largest step
    // itself.
    EXPECT_EQ(Eval(L, "pe:GetSimulationStep() == pe:GetMaximumSimulationStep()"), "true");
    EXPECT_TRUE(engine.GetJoints().empty());
    // The list starts at index 1 and holds both bodies; the nil in third place shows that it ends
    // there.
    EXPECT_EQ(Eval(L, "type(list[1]) .. type(list[2]) .. type(list[3])"), "userdatauserdatanil");
    ASSERT_EQ(Run(L, "pe:RemoveRigidBody(1)"), "");
    EXPECT_EQ(Eval(L, "pe:GetRigidBody(1)"), "nil");
    EXPECT_EQ(Eval(L, "pe:GetMinusInfinity() == -pe:GetPlusInfinity()"), "true");
    lua_gc(L, LUA_GCCOLLECT, 0);
}

// The engine takes one step a frame, at most the largest step: a largest step so short that
// nothing moves in a frame (1e-15 froze every body while the game's clock ran on) is refused
// naming the value, the step kept; from a millisecond up a body moves at its speed times it.
TEST_F(PhysicsScriptsTest, ALargestStepUnderAMillisecondIsRefusedAndEveryTakenOneMovesBodies) {
    Physics2D::PhysicsEngine engine;
    const int body = engine.AddRigidBody(new Physics2D::RigidBody(Physics2D::MassProperties(1, 1, Math::Point2D()), 0,
                                                                  nullptr, nullptr, nullptr));
    engine.PushToLua(L);
    lua_setglobal(L, "pe");
    ASSERT_EQ(Run(L, "pe:SetScale(1) pe:SetMaximumSimulationStep(0.02)"), "");
    const struct {
        // Lua source text, not a number, so that 0/0 and math.huge are worked out by Lua and reach
        // the setter as NaN and infinity.
        const char* step;
        float taken;  // 0: refused, the step stays 0.02
    } cases[] = {
        {"1e-15", 0.0f}, {"1e-30", 0.0f}, {"0", 0.0f}, {"-0", 0.0f}, {"-1", 0.0f}, {"0.000999", 0.0f},
        {"0/0", 0.0f}, {"math.huge", 0.0f}, {"-math.huge", 0.0f}, {"1e20", 0.0f}, {"1e300", 0.0f},
        {"0.001", 0.001f}, {"0.005", 0.005f}, {"0.02", 0.02f}, {"1", 1.0f}, {"1e15", 1e15f},
    };
    constexpr float kFrame = 1.0f / 60.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Puts the largest step back to 0.02 before each case. Without it a refused value would be
        // compared with whatever the case before had left.
        ASSERT_EQ(Run(L, "pe:SetMaximumSimulationStep(0.02)"), "");
        const std::string error = Run(L, std::string("pe:SetMaximumSimulationStep(") + c.step + ")");
        if (c.taken == 0.0f) {
            EXPECT_NE(error.find("the physics engine's largest step is "), std::string::npos) << error;
            EXPECT_NE(error.find(", outside 0.001 to 1e+15"), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
        }
        const float step = c.taken == 0.0f ? 0.02f : c.taken;
        // The comparison is exact: a taken value must be stored unrounded as a float, and a
        // refused one must leave 0.02 untouched.
        EXPECT_EQ(Physics2D::PhysicsSettings::MaximumSimulationStep, step);
        // A frame at 60 frames a second moves a body of speed 100 by 100 times the step taken.
        Physics2D::RigidBody* moving = engine.GetRigidBody(body).Get();
        // Position and velocity start afresh in each case, so the distance measured below comes
        // from a single Update.
        moving->SetPosition(Math::Point2D(0.0f, 0.0f));
        moving->SetVelocity(Math::Vector2D(100.0f, 0.0f));
        engine.Update(kFrame);
        const float moved = moving->GetPosition().x;
        // With a largest step of 0.005 the body moves 100 * 0.005 = 0.5. With 0.02 or more the
        // frame time is the smaller value, and it moves 100 / 60, about 1.67.
        EXPECT_FLOAT_EQ(moved, 100.0f * std::min(kFrame, step));
        EXPECT_GE(moved, 0.1f) << "the slowest step taken still moves the body a tenth of a unit a frame";
    }
}

} // namespace PhysicsScriptsTestFile
