// Properties that refer to shapes held by another object, as the collision shapes have.
#include "BindingTestSupport.h"

#include "bindings/ShapeProperties.h"

#include "math/Circle2D.h"
#include "math/LineSegment2D.h"

using namespace BindingTest;

namespace {

// A value class outside the object model, with two shape references.
class ShapeHolder {
public:
    // The same name goes with the pointer that PushToLua hands to Lua.
    static constexpr const char* kScriptName = "ShapeHolder";
    ShapeHolder() = default;
    explicit ShapeHolder(lua_State*) {}
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    // Pushes the address of this holder, not a copy, so a pointer the test sets on m_Holder later
    // is what the script reads next.
    virtual int PushToLua(lua_State* state) { return Core::PushPointerUserdata(state, this, kScriptName); }
    virtual ~ShapeHolder() = default;

    static const PropertyEntry s_ScriptProperties[];

    // Neither pointer is owned: the destructor deletes nothing, and the tests point both at locals
    // on their own stack.
    Math::Circle2D* circle = nullptr;
    Math::LineSegment2D* segment = nullptr;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyEntry ShapeHolder::s_ScriptProperties[] = {
    {"circle", SetCircleProperty, GetShapeProperty<Math::Circle2D>, offsetof(ShapeHolder, circle)},
    {"lineSegment", SetLineSegmentProperty, GetShapeProperty<Math::LineSegment2D>, offsetof(ShapeHolder, segment)},
    {nullptr, nullptr, nullptr, 0},
};
#pragma GCC diagnostic pop

class ShapePropertiesTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        LuaBinding<ShapeHolder>::Register(L);
        m_Holder.PushToLua(L);
        lua_setglobal(L, "holder");
        ASSERT_EQ(Run(L, "c = Circle2D(CreatePoint(3, 4), 5) s = LineSegment2D(CreatePoint(1, 1), CreatePoint(2, 2))"),
                  "");
        lua_getglobal(L, "c");
        // The shape was left on top of the stack by lua_getglobal. The pointer is kept because
        // TearDown deletes the object.
        m_NewCircle = LuaBinding<Math::Circle2D>::CheckObject(L, -1);
        lua_getglobal(L, "s");
        m_NewSegment = LuaBinding<Math::LineSegment2D>::CheckObject(L, -1);
        lua_settop(L, 0);
    }
    void TearDown() override {
        // Both pointers start as null, so these deletes do nothing if SetUp stopped at its
        // assertion before filling them.
        delete m_NewCircle;
        delete m_NewSegment;
        BindingsTest::TearDown();
    }

    ShapeHolder m_Holder;
    Math::Circle2D* m_NewCircle = nullptr;
    Math::LineSegment2D* m_NewSegment = nullptr;
};

TEST_F(ShapePropertiesTest, ReadingGivesTheHeldShapeOrNil) {
    EXPECT_EQ(Eval(L, "holder.circle"), "nil");
    Math::Circle2D held;
    m_Holder.circle = &held;
    EXPECT_EQ(Eval(L, "holder.circle"), "Circle2D");
    ASSERT_EQ(Run(L, "holder.circle:SetRadius(9)"), "");
    EXPECT_EQ(held.GetRadius(), 9.0f) << "the userdata refers to the held circle itself";
}

TEST_F(ShapePropertiesTest, WritingCopiesTheGeometryIntoTheHeldShape) {
    // No shape held: nothing to write into.
    ASSERT_EQ(Run(L, "holder.circle = c holder.lineSegment = s"), "");
    EXPECT_EQ(m_Holder.circle, nullptr);

    Math::Circle2D circle;
    Math::LineSegment2D segment;
    m_Holder.circle = &circle;
    m_Holder.segment = &segment;
    ASSERT_EQ(Run(L, "holder.circle = c holder.lineSegment = s"), "");
    EXPECT_EQ(m_Holder.circle, &circle) << "the reference is kept, the geometry copied";
    EXPECT_EQ(circle.GetCenter(), Math::Point2D(3, 4));
    EXPECT_EQ(circle.GetRadius(), 5.0f);
    EXPECT_EQ(segment.GetPointA(), Math::Point2D(1, 1));
    EXPECT_EQ(segment.GetPointB(), Math::Point2D(2, 2));

    // Assigning a field calls the setter with holder, key and value, so the value is argument 3. A
    // segment is an object, but of the wrong class for a circle.
    EXPECT_NE(Run(L, "holder.circle = s").find("bad argument #3"), std::string::npos);
    EXPECT_NE(Run(L, "holder.lineSegment = 5").find("LineSegment2D expected"), std::string::npos);
    // The fake carries the real circle's metatable but holds no circle, so a check of the
    // metatable alone would let it through.
    EXPECT_NE(Run(L, "local fake = newproxy() debug.setmetatable(fake, debug.getmetatable(c)) holder.circle = fake")
                  .find("Circle2D expected"),
              std::string::npos);
    // None of the refused writes touched the circle: its radius is still the 5 copied from c.
    EXPECT_EQ(circle.GetRadius(), 5.0f);
}

} // namespace
