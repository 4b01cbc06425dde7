// The 2D collision classes as scripts see them: built in a fresh state with the whole
// script API, driven by Lua snippets, and checked against the engine behind them.
#include "BindingTestSupport.h"

#include "bindings/ScriptRegistry.h"
#include "bindings/collision/CollisionScripts.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionFrame.h"
#include "collision/CollisionLayer.h"
#include "collision/CollisionResults.h"
#include "collision/CollisionResultsScript.h"
#include "collision/DynamicObject.h"
#include "collision/DynamicShapes.h"
#include "collision/InterpolationLimit.h"
#include "collision/KelRect.h"
#include "collision/ResultRecords.h"
#include "collision/StaticShapes.h"
#include "core/ScriptUserdata.h"
#include "math/LineSegment2D.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace BindingTest;
using namespace Collision2D;

namespace {

// AddToLayer is a plain Lua C function and cannot reach the fixture, so SetUp stores the running
// test's engine here and TearDown resets it to null.
CollisionEngine* g_Engine = nullptr;

// The collision classes that take slots of the fixed binding order, in that order.
const std::vector<std::string> kFixedOrderClasses = {"KelRect",
                                                     "CollisionFrame",
                                                     "CollisionAnimation",
                                                     "CollisionActor",
                                                     "DynamicObject",
                                                     "DynamicCollisionCircle",
                                                     "DynamicCollisionLineSegment",
                                                     "DynamicCollisionHotSpot",
                                                     "StaticCollisionCircle",
                                                     "StaticCollisionLineSegment",
                                                     "CollisionEngine"};

// AddToLayer(object, layer) -> id: what the framework does when a game object gets
// collision (scripts have no such method); the layer takes the object.
int AddToLayer(lua_State* state) {
    // A missing or non-numeric layer raises a Lua error here, before the object is looked at.
    const auto layer = static_cast<std::uint8_t>(luaL_checkinteger(state, 2));
    MainCollisionObject* object = nullptr;
    // The lookup by class name yields null for another class, so the chain goes on to the next
    // name. The pointer comes back untyped and must be cast to its concrete class first; the
    // assignment then converts it to the common base with whatever pointer adjustment that needs.
    if (void* dynamic = Core::ToScriptObject(state, 1, "DynamicObject"))
        object = static_cast<DynamicObject*>(dynamic);
    else if (void* circle = Core::ToScriptObject(state, 1, "StaticCollisionCircle"))
        object = static_cast<StaticCollisionCircle*>(circle);
    else if (void* segment = Core::ToScriptObject(state, 1, "StaticCollisionLineSegment"))
        object = static_cast<StaticCollisionLineSegment*>(segment);
    // luaL_argerror does not return, so the dereference below is never reached with null.
    if (object == nullptr) return luaL_argerror(state, 1, "no collision object");
    // Ids travel as Lua numbers. A double holds 32-bit integers exactly, so a script can hand the
    // id back unchanged.
    lua_pushnumber(state, g_Engine->AddObject(*object, layer, Math::Point2D()));
    return 1;
}

// Frees an object a script made (scripts never own what they create).
void DeleteScriptObject(lua_State* state, int index) {
    // The assertions below return from this helper, not from its caller, so the loop in TearDown
    // goes on with the next object after a failure.
    const Core::ScriptUserdata* block = Core::ToScriptUserdata(state, index);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->tag, nullptr);
    void* object = block->handle->object;
    const std::string name = block->tag->name;
    // A rectangle belongs to its userdata.
    if (name == "KelRect") return;
    // Deleting through a void pointer would be undefined, so the class name picks the cast back to
    // the concrete type. A class that tests pass to keep() needs a branch here, or the final else
    // reports a failure and the object leaks.
    if (name == "CollisionFrame") delete static_cast<CollisionFrame*>(object);
    else if (name == "CollisionAnimation") delete static_cast<CollisionAnimation*>(object);
    else if (name == "CollisionActor") delete static_cast<CollisionActor*>(object);
    else if (name == "DynamicObject") delete static_cast<DynamicObject*>(object);
    else if (name == "DynamicCollisionCircle") delete static_cast<DynamicCollisionCircle*>(object);
    else if (name == "DynamicCollisionLineSegment") delete static_cast<DynamicCollisionLineSegment*>(object);
    else if (name == "DynamicCollisionHotSpot") delete static_cast<DynamicCollisionHotSpot*>(object);
    else if (name == "StaticCollisionCircle") delete static_cast<StaticCollisionCircle*>(object);
    else if (name == "StaticCollisionLineSegment") delete static_cast<StaticCollisionLineSegment*>(object);
    else if (name == "Circle2D") delete static_cast<Math::Circle2D*>(object);
    else if (name == "LineSegment2D") delete static_cast<Math::LineSegment2D*>(object);
    else if (name == "CollisionEngine") delete static_cast<CollisionEngine*>(object);
    else ADD_FAILURE() << "no way to free a " << name;
}

// A state with the script API, an engine as the global "engine" (one layer, index 0),
// and `keep(x)`, which lists what scripts make so that the test frees it at the end.
class CollisionScriptsTest : public BindingsTest {
protected:
    // The engine and its layer must exist before the Lua globals that refer to them, and keep()
    // must be defined before the snippet that builds the shared shapes. Tests rely on the names
    // box, wide, standing, lying and actor that this snippet leaves behind.
    void SetUp() override {
        BindingsTest::SetUp();
        // The member engine is new for each test, but the layer index counter is read through a
        // free function outside it, and one test expects it to be 1 after the single AddLayer
        // below.
        engine.Clear();
        // The sub-step bound is also read and set through free functions, so a value left by
        // another test would carry over. TearDown restores it too.
        RestoreMaximumInterpolationValue(kDefaultMaximumInterpolationValue);
        engine.AddLayer();
        g_Engine = &engine;
        engine.PushToLua(L);
        lua_setglobal(L, "engine");
        lua_register(L, "AddToLayer", &AddToLayer);
        // keep() returns its argument, so a creation can be wrapped in place, as in
        // box:SetBoundingRectangle(keep(KelRect(...))). Objects handed to AddToLayer must not be
        // kept: the layer takes them, and the list would free them a second time.
        ASSERT_EQ(Run(L, "kept = {} function keep(x) kept[#kept + 1] = x return x end"), "");
        // An actor of two animations: a box frame with two segments, a circle and a hot
        // spot, and a frame with three segments and no circle.
        ASSERT_EQ(Run(L, R"(
            box = keep(CollisionFrame())
            box:SetBoundingRectangle(keep(KelRect(10, -10, 10, -10)))
            box:AddCollisionData({X = -10, Y = 10}, {X = 10, Y = 10}, 11, true)
            box:AddCollisionData({X = -10, Y = -10}, {X = 10, Y = -10}, 12, true)
            box:AddCollisionData({X = 0, Y = 0}, 5, 21, true)
            box:AddCollisionData({X = 3, Y = 4}, true)
            wide = keep(CollisionFrame())
            wide:SetBoundingRectangle(keep(KelRect(1, -30, 30, -1)), false)
            for i = 1, 3 do wide:AddCollisionData({X = -30, Y = i}, {X = 30, Y = i}, 30 + i, false) end
            standing = keep(CollisionAnimation())
            standing:AddCollisionFrame(box)
            lying = keep(CollisionAnimation())
            lying:AddCollisionFrame(wide)
            actor = keep(CollisionActor())
            actor:AddCollisionAnimation(standing)
            actor:AddCollisionAnimation(lying)
        )"),
                  "");
    }
    void TearDown() override {
        // The engine lets go of its objects first, because the dynamic objects in its layers may
        // be bound to the actor and frames that the loop below deletes.
        engine.Clear();
        RestoreMaximumInterpolationValue(kDefaultMaximumInterpolationValue);
        lua_getglobal(L, "kept");
        const int kept = lua_gettop(L);
        // Lua lists start at 1. Objects are freed one by one in the order they were made, so a
        // frame goes before the animation and the actor that refer to it, and none of these may
        // free the others.
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, kept)); ++i) {
            lua_rawgeti(L, kept, i);
            DeleteScriptObject(L, -1);
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
        g_Engine = nullptr;
        BindingsTest::TearDown();
    }

    // Borrows the C++ object behind a Lua global; ownership stays with the kept list or the layer.
    // The class name comes from T itself, and a global of another class gives null, so a wrong
    // name shows up at the first dereference.
    template <class T>
    T* Global(const char* name) {
        lua_getglobal(L, name);
        T* object = static_cast<T*>(Core::ToScriptObject(L, -1, T::kScriptName));
        lua_pop(L, 1);
        return object;
    }
    // The result is text, which is why many tests join several values in one Lua expression and
    // compare a single string.
    std::string E(const std::string& expression) { return Eval(L, expression); }
    // How many values a call returns.
    std::string Count(const std::string& call) { return Eval(L, "select('#', " + call + ")"); }

    // Scripts see this object through the global "engine", so a change made from either side is
    // visible to the other.
    CollisionEngine engine;
};

// Reads the registration table directly and needs no Lua state, hence no fixture. The table's own
// order is kept while collecting, so the comparison with kFixedOrderClasses checks order as well
// as membership.
TEST(CollisionScriptRegistry, CollisionClassesTakeTheirSlotsAndTheLayerComesAfterTheFixedOrder) {
    const ScriptRegistrationInfo* entries = nullptr;
    const int count = GetScriptRegistrations(&entries);
    std::vector<std::string> collision;
    // -1 marks a name that was not found; the assertion on layer below keeps it from being used as
    // an index.
    int layer = -1;
    int random = -1;
    for (int i = 0; i < count; ++i) {
        const int slot = static_cast<int>(entries[i].slot);
        // Both ends of the slot range count, since KelRect and CollisionEngine are themselves
        // among the expected names.
        if (slot >= static_cast<int>(BindingSlot::KelRect) && slot <= static_cast<int>(BindingSlot::CollisionEngine))
            collision.push_back(entries[i].name);
        if (std::strcmp(entries[i].name, "CollisionLayer") == 0) layer = i;
        if (std::strcmp(entries[i].name, "Random") == 0) random = i;
    }
    // The tile map joins with its own work; every other class of the group is here, in order.
    collision.erase(std::remove(collision.begin(), collision.end(), "CollisionTileMap"), collision.end());
    EXPECT_EQ(collision, kFixedOrderClasses);
    ASSERT_NE(layer, -1);
    EXPECT_GT(static_cast<int>(entries[layer].slot), 116);
    // This compares positions in the table, while the line before compares slot numbers.
    EXPECT_GT(layer, random) << "the layer is built after every class and library of the fixed order";
}

TEST_F(CollisionScriptsTest, EveryClassIsBuiltWithItsMethods) {
    // The layer is added to a copy because it has no place in the fixed order but must still be
    // built like the others.
    std::vector<std::string> classes = kFixedOrderClasses;
    classes.push_back("CollisionLayer");
    for (const std::string& name : classes) EXPECT_EQ(E(name + ".className"), name);
    EXPECT_EQ(E("type(DynamicObject.GetCurrentLineSegments)"), "function");
    EXPECT_EQ(E("type(CollisionEngine.GetCurrentObjectBoundingRectangle)"), "function");
    EXPECT_EQ(E("type(StaticCollisionLineSegment.SetLineSegment)"), "function");
    EXPECT_EQ(E("type(CollisionLayer.GetCirclesNumber)"), "function");
    // Scripts never make layers: the engine numbers them.
    EXPECT_EQ(Count("CollisionLayer():GetCirclesNumber()"), "0");
    // SetUp added one layer. The count is still 1, so the CollisionLayer() call above used up no
    // index.
    EXPECT_EQ(GetLayerIndexCounter(), 1);
}

TEST_F(CollisionScriptsTest, RectanglesAreMadeAndReadThroughTheirFields) {
    // The arguments are top, left, right, bottom. Left starts at -5 and the script writes -5 - 1 =
    // -6, which the C++ side must then show as well.
    EXPECT_EQ(Run(L, "r = keep(KelRect(10, -5, 15, 0)) r.left = r.left - 1 half = keep(KelRect(1, 2))"), "");
    EXPECT_EQ(E("r.top .. ' ' .. r.left .. ' ' .. r.right .. ' ' .. r.bottom"), "10 -6 15 0");
    EXPECT_EQ(*Global<KelRect>("r"), KelRect(10, -6, 15, 0));
    EXPECT_EQ(E("half.top + half.left + half.right + half.bottom"), "0") << "fewer than four values set nothing";
    EXPECT_NE(Run(L, "keep(KelRect(1, 2, 'x', 4))"), "") << "a value that is not a number is refused";
}

TEST_F(CollisionScriptsTest, FramesBuildTheirShapesAndRectangles) {
    // The reference points at the script's own object, so later reads see what scripts change.
    const CollisionFrame& box = *Global<CollisionFrame>("box");
    ASSERT_EQ(box.GetLineSegmentCount(), 2u);
    ASSERT_EQ(box.GetCircleCount(), 1u);
    ASSERT_EQ(box.GetHotSpotCount(), 1u);
    EXPECT_EQ(box.GetLineSegment(1)->GetUserId(), 12u);
    EXPECT_EQ(box.GetCircle(0)->GetUserId(), 21u);
    // The spot was added at (3, 4) with mirroring on, and flipping both axes negates both
    // coordinates.
    EXPECT_EQ(*box.GetHotSpot(0)->GetHotSpot(HVFlip), Math::Point2D(-3, -4));
    // The box reaches equally far left and right, so a horizontal flip gives the same rectangle.
    // The lopsided frame f below shows the real swap.
    EXPECT_EQ(box.GetBoundingRectangle(HFlip), KelRect(10, -10, 10, -10));

    // AddCollisionData chooses the shape from the number and kind of its arguments. Four with a
    // second point make a segment, four with a number in second place make a circle, and two make
    // a hot spot. Other counts add nothing and raise nothing. The nil in the second call still
    // counts as an argument and turns mirroring off.
    ASSERT_EQ(Run(L, R"(
        f = keep(CollisionFrame())
        f:AddCollisionData({X = 0, Y = 0}, {X = 2, Y = 1}, -1, true)
        f:AddCollisionData({X = 0, Y = 0}, {X = 2, Y = 1}, 7, nil)
        f:AddCollisionData({X = 1, Y = 2}, 5, 9, true)
        f:AddCollisionData({X = 1, Y = 2}, 5, 9)               -- three arguments: nothing
        f:AddCollisionData({X = 1, Y = 2}, 5, 9, true, true)   -- five: nothing
        f:AddCollisionData({X = 1, Y = 2})                     -- one: nothing
        f:SetBoundingRectangle(keep(KelRect(10, -5, 15, 0)))
    )"),
              "");
    const CollisionFrame& f = *Global<CollisionFrame>("f");
    ASSERT_EQ(f.GetLineSegmentCount(), 2u);
    ASSERT_EQ(f.GetCircleCount(), 1u);
    EXPECT_EQ(f.GetHotSpotCount(), 0u);
    // The id is unsigned with 32 bits, so -1 wraps to 4294967295.
    EXPECT_EQ(f.GetLineSegment(0)->GetUserId(), 4294967295u);
    // A vertical flip negates Y and also swaps the ends: (0, 0)-(2, 1) becomes (2, -1)-(0, 0).
    // Code that relies on which end is point A must allow for this.
    const Math::LineSegment2D& mirrored = *f.GetLineSegment(0)->GetLineSegment(VFlip);
    EXPECT_EQ(mirrored.GetPointA(), Math::Point2D(2, -1));
    EXPECT_EQ(mirrored.GetPointB(), Math::Point2D(0, 0));
    // This segment was added without mirroring, so its flipped variant equals the original.
    EXPECT_EQ(f.GetLineSegment(1)->GetLineSegment(VFlip)->GetPointB(), Math::Point2D(2, 1));
    EXPECT_EQ(f.GetCircle(0)->GetCircle(HFlip)->GetCenter(), Math::Point2D(-1, 2));
    // Mirroring negates and swaps opposite sides. From top 10, left -5, right 15, bottom 0 come
    // left -15 and right 5, then top 0 and bottom -10.
    EXPECT_EQ(f.GetBoundingRectangle(HVFlip), KelRect(0, -15, 5, -10));
    EXPECT_EQ(f.GetBoundingRectangle(VFlip), KelRect(0, -5, 15, -10));

    // Argument errors of the number check raise; nothing is added by a failing call.
    EXPECT_NE(Run(L, "f:AddCollisionData({X = 'a', Y = 0}, {X = 2, Y = 1}, 7, true)"), "");
    EXPECT_NE(Run(L, "f:AddCollisionData(5, true)"), "");
    EXPECT_NE(Run(L, "f:AddCollisionData({X = 0, Y = 0}, {X = 2, Y = 1}, 'id', true)"), "");
    // The failing calls above had some valid arguments, so unchanged counts show that nothing was
    // added before the error was raised.
    EXPECT_EQ(f.GetLineSegmentCount(), 2u);
    EXPECT_EQ(f.GetHotSpotCount(), 0u);

    // A rectangle must be a rectangle; the mirroring can be turned off.
    EXPECT_EQ(Run(L, "f:SetBoundingRectangle(keep(Circle2D({X = 0, Y = 0}, 4))) f:SetBoundingRectangle({})"), "");
    // A circle and a plain table are ignored without an error, so the rectangle set earlier is
    // still there.
    EXPECT_EQ(f.GetBoundingRectangle(NoFlip), KelRect(10, -5, 15, 0));
    EXPECT_EQ(Run(L, "f:SetBoundingRectangle(keep(KelRect(1, 2, 3, 4)), false)"), "");
    // With mirroring off the given rectangle goes into the flipped variants as it is, replacing
    // the mirrored ones of the earlier call.
    EXPECT_EQ(f.GetBoundingRectangle(HVFlip), KelRect(1, 2, 3, 4));
}

TEST_F(CollisionScriptsTest, AnimationsAndActorsTakeOnlyTheirOwnKindOfObject) {
    // Wrong arguments are passed over silently, so the whole snippet must run without an error.
    // They range from other collision classes to a table, nothing at all and a userdata that no
    // binding made.
    ASSERT_EQ(Run(L, R"(
        a = keep(CollisionAnimation())
        a:AddCollisionFrame(keep(KelRect(1, 2, 3, 4)))
        a:AddCollisionFrame(actor)
        a:AddCollisionFrame({})
        a:AddCollisionFrame()
        a:AddCollisionFrame(newproxy(true))
        a:AddCollisionFrame(box)
        b = keep(CollisionActor())
        b:AddCollisionAnimation(box)
        b:AddCollisionAnimation(a)
    )"),
              "");
    // A userdata given the frame's metatable through the debug library is still no frame.
    ASSERT_EQ(Run(L, "local forged = newproxy(false) debug.setmetatable(forged, debug.getregistry().CollisionFrame) "
                     "a:AddCollisionFrame(forged)"),
              "");
    const CollisionAnimation& a = *Global<CollisionAnimation>("a");
    // Of the seven calls to add a frame, counting the forged one, just the one with box may take
    // effect. The forged userdata has the right metatable but no block behind it, so the check has
    // to look at more than the metatable.
    ASSERT_EQ(a.GetFrameCount(), 1u);
    EXPECT_EQ(a.GetFrame(0), Global<CollisionFrame>("box"));
    const CollisionActor& b = *Global<CollisionActor>("b");
    ASSERT_EQ(b.GetAnimationCount(), 1u);
    // The actor refers to the very animation the script passed, not to a copy, so that animation
    // must outlive the actor's use of it.
    EXPECT_EQ(b.GetAnimation(0), &a);
}

TEST_F(CollisionScriptsTest, DynamicObjectsAnswerTheirSettingsAndShapes) {
    ASSERT_EQ(Run(L, "o = keep(DynamicObject())"), "");
    // The script object is kept, so this reference stays good until TearDown.
    DynamicObject& o = *Global<DynamicObject>("o");
    EXPECT_EQ(E("o:GetBoundingRectangleCheckingTileMap()"), "true");
    EXPECT_EQ(E("o:GetCanCollid(0)"), "false");
    EXPECT_EQ(E("o:GetCurrentHotSpot(0).X .. o:GetCurrentHotSpot(0).Y"), "00");
    // Without a frame this getter returns no value at all, while the getter for placed shapes on
    // the next line returns an empty table. Scripts have to handle the two differently.
    EXPECT_EQ(Count("o:GetCircles()"), "0") << "no frame yet";
    EXPECT_EQ(E("#o:GetCurrentLineSegments()"), "0");
    EXPECT_EQ(o.GetSubStepCount(), 10);

    // Valid settings come first, at their limits where there is one, so that the block of faulty
    // calls further down has non-default values to preserve.
    ASSERT_EQ(Run(L, R"(
        o:SetZCollision(255)
        o:SetCanCollid(255, true)
        o:SetCanCollid(3, 1)
        o:SetCollisionType(true)
        o:SetCollisionThickness(2.5)
        o:SetUpdateOnIdle(true)
        o:SetBoundingRectangleCheckingTileMap(false)
        o:SetPosition({X = 4, Y = 5})
        o:SetOldPosition({X = 1, Y = 2})
        o:SetOrientation(30)
        o:SetOldOrientation(10)
    )"),
              "");
    // 255 was given and 254 is stored, so a script does not get the top value through this setter.
    EXPECT_EQ(o.GetZCollision(), 254);
    // Any Lua value that counts as true switches a layer on, which is why the number 1 worked for
    // layer 3.
    EXPECT_EQ(E("o:GetCanCollid(255) and o:GetCanCollid(3) and not o:GetCanCollid(4)"), "true");
    EXPECT_EQ(o.GetCollisionType(), 1);
    EXPECT_EQ(o.GetCollisionThickness(), 2.5f);
    EXPECT_TRUE(o.GetUpdateOnIdle());
    EXPECT_EQ(E("o:GetBoundingRectangleCheckingTileMap()"), "false");
    EXPECT_EQ(o.GetPosition(), Math::Point2D(4, 5));
    EXPECT_EQ(o.GetOldPosition(), Math::Point2D(1, 2));
    EXPECT_EQ(o.GetOrientation(), 30.0f);
    EXPECT_EQ(o.GetOldOrientation(), 10.0f);

    // Setters without their arguments, or with arguments of the wrong kind, change nothing.
    ASSERT_EQ(Run(L, R"(
        o:SetZCollision() o:SetZCollision('x') o:SetCollisionType() o:SetCollisionThickness({})
        o:SetUpdateOnIdle() o:SetPosition() o:SetPosition(7) o:SetOrientation('north')
        o:SetCanCollid(3) o:SetCurrentCollisionFrame(1) o:SetBoundingRectangleCheckingTileMap()
        o:AddCollisionData(box) o:AddCollisionData() o:SetCollisionActor(standing, 0, 0)
    )"),
              "");
    EXPECT_EQ(o.GetZCollision(), 254);
    EXPECT_EQ(o.GetCollisionType(), 1);
    EXPECT_EQ(o.GetCollisionThickness(), 2.5f);
    EXPECT_TRUE(o.GetUpdateOnIdle());
    EXPECT_EQ(o.GetPosition(), Math::Point2D(4, 5));
    EXPECT_EQ(o.GetOrientation(), 30.0f);
    EXPECT_TRUE(o.GetCanCollid(3));
    // An animation is not an actor, so the call with standing bound nothing.
    EXPECT_EQ(o.GetCollisionActor(), nullptr);
    // The two counts are strings joined together: "00" means that neither call returned a value.
    EXPECT_EQ(Count("o:GetCanCollid()") + Count("o:GetCurrentHotSpot('a')"), "00");

    // Bound to the actor: the placed lists follow its largest frames (3 segments, 1 circle),
    // the frame getters give the current frame's own shapes.
    ASSERT_EQ(Run(L, "o:AddCollisionData(actor)"), "");
    EXPECT_EQ(o.GetCollisionActor(), Global<CollisionActor>("actor"));
    // The digits are three list lengths. The current frame, box, has two segments, but the placed
    // list has room for the three of wide, the largest frame of the actor.
    EXPECT_EQ(E("#o:GetCurrentLineSegments() .. #o:GetCurrentCircles() .. #o:GetCurrentHotSpots()"), "311");
    EXPECT_EQ(E("o:GetCurrentLineSegments()[1].className .. o:GetCurrentCircles()[1].className"),
              "LineSegment2DCircle2D");
    // These getters hand out the frame's own shapes, so the ids are those given in SetUp.
    EXPECT_EQ(E("o:GetLineSegments()[2]:GetUserId() .. ' ' .. o:GetCircles()[1]:GetUserId()"), "12 21");
    EXPECT_EQ(E("o:GetHotSpots()[1]:GetHotSpotHFlip().X"), "-3");
    // The frame's rectangle (placed at the next preparation), as a copy the script may change.
    o.PrepareFrame();
    // The script changes its copy to 99, and the next two checks show that both a fresh read and
    // the object itself still have 10.
    ASSERT_EQ(Run(L, "copy = o:GetBoundingRectangle() copy.top = 99"), "");
    EXPECT_EQ(E("o:GetBoundingRectangle().top"), "10");
    EXPECT_EQ(o.GetFrameRectangle().top, 10.0f);

    ASSERT_EQ(Run(L, "o:AddCollisionData(actor, 1, 0)"), "");
    // AddCollisionData adds three more placed segments to the three already there, although the
    // frame in use, now wide, has three of its own.
    EXPECT_EQ(E("#o:GetCurrentLineSegments()"), "6") << "binding again appends";
    EXPECT_EQ(E("#o:GetLineSegments()"), "3");
    ASSERT_EQ(Run(L, "o:SetCollisionActor(actor, 0, 0)"), "");
    // SetCollisionActor replaces the placed lists instead of adding to them: back to three placed,
    // and two in the box frame.
    EXPECT_EQ(E("#o:GetCurrentLineSegments() .. #o:GetLineSegments()"), "32");

    // The current frame's rectangle is set through the object, mirrored unless told not to.
    ASSERT_EQ(Run(L, "o:SetBoundingRectangle(keep(KelRect(4, -2, 6, 0)))"), "");
    // The object's setter reaches into the shared frame, so box itself changes. Left -2 and right
    // 6 mirror to left -6 and right 2. Another object bound to the same actor uses that frame too.
    EXPECT_EQ(Global<CollisionFrame>("box")->GetBoundingRectangle(HFlip), KelRect(4, -6, 2, 0));
    ASSERT_EQ(Run(L, "o:SetBoundingRectangle(actor) o:SetBoundingRectangle(keep(KelRect(4, -2, 6, 0)), false)"), "");
    EXPECT_EQ(Global<CollisionFrame>("box")->GetBoundingRectangle(HFlip), KelRect(4, -2, 6, 0));

    // The arguments start with the animation and the frame within it. The request is just stored
    // here; PrepareFrame does the lookup, so the old frame is still current until then.
    ASSERT_EQ(Run(L, "o:SetCurrentCollisionFrame(1, 0, true, nil)"), "");
    EXPECT_EQ(o.GetCurrentFrame(), Global<CollisionFrame>("box")) << "looked up at the next preparation";
    o.PrepareFrame();
    EXPECT_EQ(o.GetCurrentFrame(), Global<CollisionFrame>("wide"));
    EXPECT_EQ(E("#o:GetLineSegments()"), "3");
}

// A script reading an object's rectangle every frame gets a copy of its own; once the
// script lets it go, collecting it gives the block back, so the reads cost no memory.
TEST_F(CollisionScriptsTest, RectangleCopiesAreFreedWhenScriptsLetThemGo) {
    // This object lives on the C++ stack and is not kept. The global that points to it is
    // therefore cleared at the end of the test.
    DynamicObject o;
    o.SetCollisionActor(Global<CollisionActor>("actor"), 0, 0);
    o.PrepareFrame();
    o.PushToLua(L);
    lua_setglobal(L, "o");
    // Copies read and dropped, frame after frame: the leak check of the sanitizer build
    // reports any copy that outlives its userdata.
    ASSERT_EQ(Run(L, R"(
        for frame = 1, 20 do
            for i = 1, 50 do
                local r = o:GetBoundingRectangle()
                assert(r.top == 10)
            end
            collectgarbage()
        end
    )"),
              "");
    // Collecting a copy twice frees it once; a collected copy reaches nothing.
    lua_settop(L, 0);
    // The method is called by hand from C++. The object is pushed, its method is fetched, and
    // lua_insert moves the function below the object, which is the order lua_pcall expects.
    o.PushToLua(L);
    lua_getfield(L, -1, "GetBoundingRectangle");
    lua_insert(L, -2);
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
    // The stack was emptied before, so the returned copy sits at index 1, where Lua places the
    // userdata when it calls a finalizer. The second call must find the block already released.
    Core::CollectScriptUserdata(L);
    Core::CollectScriptUserdata(L);
    // The userdata is still on the stack, but its object is gone, so the lookup has to give null
    // and not a dangling pointer.
    EXPECT_EQ(Core::ToScriptObject(L, -1, KelRect::kScriptName), nullptr);
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setglobal(L, "o");
}

TEST_F(CollisionScriptsTest, ShapesReadAndWriteTheirVariantsAndIds) {
    // The shapes s, c and h are those of the box frame itself, so the checks below read the
    // results from box. The calls without a usable argument come after valid ones, so a wrongly
    // applied one would show.
    ASSERT_EQ(Run(L, R"(
        segment = box:AddCollisionData({X = 0, Y = 0}, {X = 2, Y = 1}, 5, true)
        o = keep(DynamicObject())
        o:AddCollisionData(actor)
        s = o:GetLineSegments()[1]
        c = o:GetCircles()[1]
        h = o:GetHotSpots()[1]
        s:SetUserId(-1)
        c:SetUserId(4294967295)
        c:SetUserId()
        c:SetUserId('many')
        held = s.lineSegmentHVFlip
        held:SetPointA({X = 50, Y = 60})
        c.circleHFlip = keep(Circle2D({X = 7, Y = 8}, 9))
        c.circleVFlip = keep(LineSegment2D({X = 0, Y = 0}, {X = 1, Y = 1}))
        h:SetHotSpotVFlip({X = 1, Y = 1})
        h:SetHotSpotHFlip(42)
        h:SetHotSpotNoFlip()
    )"),
              "");
    EXPECT_EQ(E("segment"), "nil") << "the frame's method returns nothing";
    EXPECT_EQ(E("s:GetUserId() .. ' ' .. c:GetUserId()"), "4294967295 4294967295");
    const CollisionFrame& box = *Global<CollisionFrame>("box");
    // The script wrote to held, not to s, so the field must give access to the variant inside the
    // shape.
    EXPECT_EQ(box.GetLineSegment(0)->GetLineSegment(HVFlip)->GetPointA(), Math::Point2D(50, 60))
        << "a variant is read by reference";
    const Math::Circle2D& hFlip = *box.GetCircle(0)->GetCircle(HFlip);
    EXPECT_EQ(hFlip.GetCenter(), Math::Point2D(7, 8));
    EXPECT_EQ(hFlip.GetRadius(), 9.0f);
    EXPECT_EQ(box.GetCircle(0)->GetCircle(VFlip)->GetCenter(), Math::Point2D(0, 0)) << "a segment is no circle";
    EXPECT_EQ(*box.GetHotSpot(0)->GetHotSpot(VFlip), Math::Point2D(1, 1));
    EXPECT_EQ(*box.GetHotSpot(0)->GetHotSpot(HFlip), Math::Point2D(0, 0)) << "a non-table reads as (0, 0)";
    // A call without an argument leaves the spot alone, unlike the number 42 above, which was read
    // as a point.
    EXPECT_EQ(*box.GetHotSpot(0)->GetHotSpot(NoFlip), Math::Point2D(3, 4));
    EXPECT_EQ(E("h:GetHotSpotHVFlip().X .. h:GetHotSpotHVFlip().Y"), "-3-4");

    // Shapes made by scripts start empty: nil variants that take no writes.
    ASSERT_EQ(Run(L, R"(
        ec = keep(DynamicCollisionCircle())
        es = keep(DynamicCollisionLineSegment())
        eh = keep(DynamicCollisionHotSpot())
        ec.circleNoFlip = keep(Circle2D({X = 1, Y = 1}, 1))
        eh:SetHotSpotNoFlip({X = 1, Y = 1})
    )"),
              "");
    // Three results are joined: an assignment to a missing variant is dropped without an error,
    // and reading it gives nil.
    EXPECT_EQ(E("ec.circleNoFlip") + E("es.lineSegmentVFlip") + E("eh:GetHotSpotNoFlip()"), "nilnilnil");
    EXPECT_EQ(E("ec:GetUserId() + es:GetUserId()"), "0");
    EXPECT_EQ(Global<DynamicCollisionCircle>("ec")->GetCircle(NoFlip), nullptr);
}

TEST_F(CollisionScriptsTest, StaticShapesCopyTheGeometryTheyAreGiven) {
    engine.Clear();  // the running ids start again at 1
    // Clear removed the layer SetUp had made, and the AddToLayer calls below need index 0.
    engine.AddLayer();
    // The shapes a, b and l are not kept because the layer takes them further down. The geometry
    // passed to them is kept, since they copy it.
    ASSERT_EQ(Run(L, R"(
        a = StaticCollisionCircle()
        b = StaticCollisionCircle()
        l = StaticCollisionLineSegment()
        shared = keep(Circle2D({X = 1, Y = 2}, 3))
        a:SetCircle(shared)
        b:SetCircle(shared)
        shared:SetRadius(100)
        a:SetUserId(-1)
        a:SetZCollision(300)
        b:SetCircle(keep(LineSegment2D({X = 0, Y = 0}, {X = 1, Y = 1})))
        b:SetZCollision()
        l:SetLineSegment(keep(LineSegment2D({X = 0, Y = 0}, {X = 40, Y = 0})))
        l:SetZCollision(-1)
    )"),
              "");
    // Circles and segments are numbered separately, so the first segment has id 1 again after
    // circles 1 and 2.
    EXPECT_EQ(E("a:GetId() .. b:GetId() .. l:GetId()"), "121");
    // Z keeps the low 8 bits: 300 - 256 = 44 and -1 becomes 255. Without an argument b stays at 0.
    EXPECT_EQ(E("a:GetUserId() .. ' ' .. a:GetZ_Collision() .. ' ' .. b:GetZ_Collision() .. ' ' .. l:GetZ_Collision()"),
              "4294967295 44 0 255");
    EXPECT_EQ(E("a:GetCircle():GetRadius() .. b:GetCircle():GetRadius()"), "33") << "each shape holds its own copy";
    EXPECT_EQ(E("rawequal(a:GetCircle(), a.circle)"), "false");
    // Writing through a.circle changes the stored copy. Assigning shared copies its present radius
    // of 100 into b, hence "4100" for 4 and 100.
    ASSERT_EQ(Run(L, "a.circle:SetRadius(4) b.circle = shared l.lineSegment = shared"), "");
    EXPECT_EQ(E("a:GetCircle():GetRadius() .. b.circle:GetRadius()"), "4100");
    EXPECT_EQ(E("l:GetLineSegment():GetPointB().X"), "40") << "a circle is no segment";
    EXPECT_EQ(E("StaticCollisionCircle.GetCircle(keep(StaticCollisionCircle()))"), "nil");

    // The layer takes them (as the framework's builders hand them over).
    EXPECT_EQ(E("AddToLayer(a, 0) .. ' ' .. AddToLayer(b, 0) .. ' ' .. AddToLayer(l, 0)"), "2884120 537 16715216");
    // These numbers are one more than the shapes in the layer: 3 for two circles and 2 for one
    // segment. The list lengths on the next line give the real counts.
    EXPECT_EQ(E("engine:GetStaticCirclesNumber(0) .. engine:GetStaticLineSegmentsNumber(0)"), "32");
    EXPECT_EQ(E("#engine:GetStaticCircles(0) .. #engine:GetStaticLineSegments(0)"), "21");
    EXPECT_EQ(E("engine:GetStaticCircles(0)[2]:GetId()"), "2");
    // The id packs the slot into the low 16 bits and Z above them: 536 + 44 * 65536 = 2884120, the
    // id AddToLayer gave for a. Z must match the one at adding time to name the same id.
    engine.RemoveObject(EncodeCollisionId(536, 0, 44));
    EXPECT_EQ(E("#engine:GetStaticCircles(0) .. engine:GetStaticCircles(0)[1]:GetId()"), "12");

    // Through the layer itself, and for layers that are not there or hold nothing.
    engine.GetLayer(0)->PushToLua(L);
    lua_setglobal(L, "layer");
    // Removing a circle shortened the list to 1 but left the number at 3, so the number cannot be
    // used as a count of live shapes.
    EXPECT_EQ(E("layer:GetCirclesNumber() .. layer:GetLineSegmentsNumber() .. #layer:GetCircles()"), "321");
    EXPECT_EQ(Count("engine:GetStaticCircles(1)") + Count("engine:GetStaticCirclesNumber(-1)") +
                  Count("engine:GetStaticLineSegments()"),
              "000");
    engine.AddLayer();
    // An empty layer already answers 1 with an empty list, whereas a layer that does not exist
    // answered with no value above.
    EXPECT_EQ(E("engine:GetStaticCirclesNumber(1) .. #engine:GetStaticCircles(1)"), "10");
    engine.RemoveAllStaticObjects(0);
    EXPECT_EQ(Count("engine:GetStaticCircles(0)") + Count("layer:GetLineSegments()"), "00") << "released stores";
    // The number stays at 3 even after the stores are released, when the lists themselves are no
    // longer returned.
    EXPECT_EQ(E("engine:GetStaticCirclesNumber(0)"), "3");
}

TEST_F(CollisionScriptsTest, TheEngineAnswersForItsObjectsByIdAfterAnUpdate) {
    // The objects are not kept, because AddToLayer hands them to the engine. The old position
    // differs from the new one by 1 so that the object counts as moving and looks for partners
    // during the update.
    ASSERT_EQ(Run(L, R"(
        function box_object(x)
            local o = DynamicObject()
            o:AddCollisionData(actor, 0, 0)
            o:SetCanCollid(0, true)
            local id = AddToLayer(o, 0)
            o:SetPosition({X = x, Y = 0})
            o:SetOldPosition({X = x - 1, Y = 0})  -- objects at rest look for no partners
            return o, id
        end
        first, firstId = box_object(0)
        second, secondId = box_object(15)
        third, thirdId = box_object(100)
    )"),
              "");
    EXPECT_EQ(E("firstId .. ' ' .. secondId .. ' ' .. thirdId"), "9536 9537 9538");
    // Results exist after an update. The boxes reach 10 to either side, so those at 0 and 15 share
    // the strip from 5 to 10, and the one at 100 spans 90 to 110 and meets nobody.
    engine.Update(0.016f);
    EXPECT_EQ(E("engine:ObjectInCollision(firstId)"), "true");
    EXPECT_EQ(E("engine:ObjectInCollision(secondId)"), "true");
    EXPECT_EQ(E("engine:ObjectInCollision(thirdId)"), "false");

    // The results reach scripts as the library's tables.
    const CollisionResults* results = engine.GetObjectCollisionData(9536);
    ASSERT_NE(results, nullptr);
    // One rectangle partner is expected, and this has to hold before rectangles[0] is read.
    ASSERT_EQ(results->current[CollisionResults::Rectangles], 1);
    const int t = PushBRECT_C(L, &results->rectangles[0]);
    lua_setglobal(L, "hit");
    ASSERT_GT(t, 0);
    // The record belongs to the first object and carries the id of its partner, 9537. The
    // intersection's left and right are the 5 and 10 worked out above.
    EXPECT_EQ(E("hit.className .. ' ' .. hit.id .. ' ' .. hit.rectangleIntersection.left .. ' ' .. "
                "hit.rectangleIntersection.right .. ' ' .. hit.contactPosition.X"),
              "BRECT_C 9537 5 10 0");

    // Settings by id: the dynamic object's own, defaults for ids of other kinds.
    ASSERT_EQ(Run(L, R"(
        engine:SetDynamicObjectCanCollid(thirdId, 7, true)
        engine:SetDynamicObjectCollisionType(thirdId, true)
        engine:SetDynamicObjectUpdateOnIdle(thirdId, true)
        engine:SetDynamicObjectCollisionThickness(thirdId, 1.5)
        engine:SetDynamicObjectBoundingRectangleCheckingTileMap(thirdId, false)
        engine:SetDynamicObjectUpdateOnIdle(secondId, true)
        engine:SetDynamicObjectUpdateOnIdle(secondId)
    )"),
              "");
    EXPECT_EQ(E("engine:GetDynamicObjectCanCollid(thirdId, 7) and not engine:GetDynamicObjectCanCollid(thirdId, 8)"),
              "true");
    EXPECT_EQ(E("engine:GetDynamicObjectCollisionType(thirdId) and not engine:GetDynamicObjectCollisionType(firstId)"),
              "true");
    // The last call for secondId left out the value, and the flag reads false afterwards. Through
    // the engine a missing value counts as false, while the object's own SetUpdateOnIdle() without
    // arguments changes nothing.
    EXPECT_EQ(E("engine:GetDynamicObjectUpdateOnIdle(thirdId) and not engine:GetDynamicObjectUpdateOnIdle(secondId)"),
              "true");
    EXPECT_EQ(E("engine:GetDynamicObjectCollisionThickness(thirdId)"), "1.5");
    EXPECT_EQ(E("engine:GetDynamicObjectBoundingRectangleCheckingTileMap(thirdId)"), "false");
    EXPECT_EQ(E("engine:GetDynamicObjectBoundingRectangleCheckingTileMap(firstId)"), "true");
    // 536 is an id of the static circle range, so the getters for dynamic objects answer with 0
    // and false.
    EXPECT_EQ(E("engine:GetDynamicObjectCollisionThickness(536) .. "
                "tostring(engine:GetDynamicObjectCollisionType(536))"),
              "0false");

    // Z: the id keeps the Z it was made with.
    EXPECT_EQ(E("engine:SetObjectZCollision(secondId, 9)"), "9537");
    // The getter works on the id's bits and not on the object: 9537 + 3 * 65536 gives 3 although
    // no object was added with that id. The object's own Z is 9 by now, as the next line shows.
    EXPECT_EQ(E("engine:GetObjectZCollision(secondId) .. ' ' .. engine:GetObjectZCollision(9537 + 3 * 65536)"), "0 3");
    EXPECT_EQ(engine.FindDynamicObject(9537)->GetZCollision(), 9);
    EXPECT_EQ(E("engine:SetObjectZCollision(9535, 9)"), "0") << "slot 0 names nothing";

    // Shapes by id: the frame's own, and the placed ones of the current pose.
    EXPECT_EQ(E("#engine:GetDynamicObjectLineSegments(firstId) .. #engine:GetDynamicObjectCircles(firstId) .. "
                "#engine:GetDynamicObjectHotSpots(firstId)"),
              "211");
    EXPECT_EQ(E("engine:GetDynamicObjectCircles(firstId)[1]:GetUserId()"), "21");
    // The text is the number 3 followed by 100, then 103. That is three placed segments, the
    // circle centre moved from 0 to 100, and the hot spot moved from X 3 to 103.
    EXPECT_EQ(E("#engine:GetCurrentDynamicObjectLineSegments(thirdId) .. "
                "engine:GetCurrentDynamicObjectCircles(thirdId)[1]:GetCenter().X .. ' ' .. "
                "engine:GetCurrentDynamicObjectHotSpots(thirdId)[1].X"),
              "3100 103");

    // Rectangles by id, as copies.
    ASSERT_EQ(Run(L, R"(
        current = engine:GetCurrentObjectBoundingRectangle(thirdId)
        frame = engine:GetObjectBoundingRectangle(thirdId)
        engine:SetObjectBoundingRectangle(thirdId, keep(KelRect(1, 2, 3, 4)))
        engine:SetObjectBoundingRectangle(thirdId, Circle2D)
        engine:SetObjectBoundingRectangle(secondId)
    )"),
              "");
    // The current rectangle is placed in the world at 100 - 10 and 100 + 10, while the other one
    // is relative to the object.
    EXPECT_EQ(E("current.left .. ' ' .. current.right .. ' ' .. frame.left"), "90 110 -10");
    // The later call with Circle2D passes a class table instead of a rectangle and must not
    // disturb the values set just before.
    EXPECT_EQ(engine.FindDynamicObject(9538)->GetFrameRectangle(), KelRect(1, 2, 3, 4));
    // The second object is bound to the same actor, yet its rectangle is unchanged, both by the
    // write to the third and by its own call without a rectangle.
    EXPECT_EQ(engine.FindDynamicObject(9537)->GetFrameRectangle(), KelRect(10, -10, 10, -10));
    EXPECT_EQ(Count("engine:GetObjectBoundingRectangle(536)") + Count("engine:GetCurrentObjectBoundingRectangle()"),
              "00");
}

// Ids a script kept name nothing once the engine was cleared, and ids that never named
// anything (a layer or slot beyond the stores, reserved kinds) are answered the same way.
TEST_F(CollisionScriptsTest, IdsThatNameNothingGetNothingDone) {
    ASSERT_EQ(Run(L, R"(
        o = DynamicObject()
        o:AddCollisionData(actor)
        id = AddToLayer(o, 0)
        engine:SetDynamicObjectCollisionThickness(id, 4)
    )"),
              "");
    // The id works before the engine is cleared, so the zeros expected for it in the loop come
    // from the clearing.
    EXPECT_EQ(E("engine:GetDynamicObjectCollisionThickness(id)"), "4");
    engine.Clear();
    engine.AddLayer();
    // These are Lua expressions pasted into the calls. They cover the stale id, a layer of 200 in
    // the bits from 24 up, values with no live object behind them, a negative number, one too
    // large for 32 bits, and not-a-number.
    const std::vector<std::string> ids = {"id", "9536 + 200 * 16777216", "65535", "7000", "0", "-1", "2^40", "0/0"};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        // For the first entry this reads "local id = id". Lua opens the local's scope after the
        // statement, so the right side is still the global.
        EXPECT_EQ(Run(L, "local id = " + id + R"(
            engine:SetDynamicObjectCanCollid(id, 1, true)
            engine:SetDynamicObjectCollisionType(id, true)
            engine:SetDynamicObjectUpdateOnIdle(id, true)
            engine:SetDynamicObjectCollisionThickness(id, 3)
            engine:SetDynamicObjectBoundingRectangleCheckingTileMap(id, false)
            engine:SetObjectBoundingRectangle(id, keep(KelRect(1, 2, 3, 4)))
        )"),
                  "");
        const std::string call = "(" + id + ")";
        EXPECT_EQ(E("engine:ObjectInCollision" + call), "false");
        EXPECT_EQ(E("engine:GetDynamicObjectCollisionThickness" + call), "0");
        EXPECT_EQ(E("engine:GetDynamicObjectCollisionType" + call), "false");
        EXPECT_EQ(E("engine:GetDynamicObjectUpdateOnIdle" + call), "false");
        // A live object answers true here by default, so false marks an id without an object.
        EXPECT_EQ(E("engine:GetDynamicObjectBoundingRectangleCheckingTileMap" + call), "false");
        EXPECT_EQ(E("engine:GetDynamicObjectCanCollid(" + id + ", 1)"), "false");
        EXPECT_EQ(Count("engine:GetDynamicObjectLineSegments" + call) +
                      Count("engine:GetCurrentDynamicObjectCircles" + call) +
                      Count("engine:GetObjectBoundingRectangle" + call) +
                      Count("engine:GetCurrentObjectBoundingRectangle" + call),
                  "0000");
    }
    // An empty store counts 1, because slot 0 is reserved and never names an object.
    EXPECT_EQ(engine.GetLayer(0)->GetDynamicStore().count, 1) << "nothing was added on the way";
    // Wrong argument kinds: no values at all.
    for (const char* call : {"engine:ObjectInCollision('x')", "engine:GetObjectZCollision()",
                             "engine:SetObjectZCollision(9536)", "engine:GetDynamicObjectCanCollid(9536)",
                             "engine:GetDynamicObjectCollisionThickness({})", "engine:GetStaticCircles('0')"})
        EXPECT_EQ(Count(call), "0") << call;
}

TEST_F(CollisionScriptsTest, TheSubStepBoundTakesOnlyValuesASavedGameCanCarry) {
    // The rows build on each other, starting from the 20 that SetUp restored. 1, 0 and -5 are
    // refused, 2 is taken, 70000 is refused and leaves 2, and 65536 is taken and survives the
    // string and not-a-number. A refused value raises no error and keeps the previous bound.
    const struct {
        const char* value;
        std::int32_t expected;
    } cases[] = {{"1", 20},          {"0", 20},        {"-5", 20},          {"2", 2},
                 {"70000", 2},       {"65536", 65536}, {"'x'", 65536},      {"0/0", 65536}};
    for (const auto& c : cases) {
        ASSERT_EQ(Run(L, std::string("engine:SetMaximumInterpolationValue(") + c.value + ")"), "");
        // The bound is read from C++ first and then through the engine's script method, so both
        // views must agree.
        EXPECT_EQ(GetMaximumInterpolationValue(), c.expected) << c.value;
        EXPECT_EQ(E("engine:GetMaximumInterpolationValue()"), std::to_string(c.expected));
    }
}

TEST_F(CollisionScriptsTest, EnginesMadeByScriptsAreEmptyEngines) {
    // The arguments are ignored. The engine is kept because nothing else would free it.
    ASSERT_EQ(Run(L, "e = keep(CollisionEngine(1, 2, 3))"), "");
    EXPECT_EQ(Global<CollisionEngine>("e")->GetLayerCount(), 0u);
    // With no layers the layer getter returns no value, while the query by id still answers false.
    EXPECT_EQ(Count("e:GetStaticCirclesNumber(0)") + E("e:ObjectInCollision(9536)"), "0false");
}

} // namespace
