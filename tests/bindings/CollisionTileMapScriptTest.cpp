// The script face of the collision tile map: its vocabulary, the checks on what scripts
// pass, and the lists of cell ids.
#include "BindingTestSupport.h"

#include "collision/CollisionActor.h"
#include "collision/DynamicObject.h"
#include "collision/TileMap.h"
#include "math/ScriptSupport.h"

#include "core/ScriptUserdata.h"

#include <gtest/gtest.h>

#include <string>

using namespace BindingTest;

namespace {

class CollisionTileMapScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        ASSERT_TRUE(map.Resize(4, 3, 32, 1));
        const std::int32_t images[] = {9};
        const float durations[] = {1.0f};
        const std::uint8_t ids[] = {12};
        map.GetTile(0)->SetFrames(1, images, durations, ids);
        ASSERT_TRUE(map.SetCellTile(1, 1, 0));
        ASSERT_TRUE(map.SetCellTile(1, 2, 0));
        map.PushToLua(L);
        lua_setfield(L, LUA_GLOBALSINDEX, "m");
    }
    Collision2D::TileMap map;
};

TEST_F(CollisionTileMapScriptTest, SizesPlacementAndRectangles) {
    EXPECT_EQ(Eval(L, "m:Dimension() .. ' ' .. m:Width() .. ' ' .. m:Height()"), "32 128 96");
    EXPECT_EQ(Eval(L, "m:NumberOfColumns() .. ' ' .. m:NumberOfRows()"), "4 3");
    EXPECT_EQ(Run(L, "m:SetPosition(CreatePoint(10, 20)) m:SetPosition(5) m:SetPosition()"), "");
    EXPECT_EQ(map.GetPosition(), Math::Point2D(10, 20));
    EXPECT_EQ(Run(L, "m:SetZCollision(300.7)"), "");
    EXPECT_EQ(map.GetZCollision(), 44);
    EXPECT_NE(Run(L, "m:SetZCollision('high')"), "");
    EXPECT_EQ(Run(L, "m:SetBoundingRectangle(1, 2, 3)"), "");  // too few: nothing
    EXPECT_EQ(map.GetBoundingRectangle().right, 0.0f);
    EXPECT_EQ(Run(L, "m:SetBoundingRectangle(96, 0, 128, 0)"), "");
    EXPECT_EQ(map.GetBoundingRectangle().top, 96.0f);
    // Each call hands out a copy of its own, which stays valid after the call.
    EXPECT_EQ(Run(L, "r1 = m:GetBoundingRectangle() r2 = m:GetCurrentBoundingRectangle()"), "");
    EXPECT_EQ(Eval(L, "type(r1) .. ' ' .. tostring(rawequal(r1, r2))"), "userdata false");
    for (const char* name : {"r1", "r2"}) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const Core::ScriptUserdata* block = Core::ToScriptUserdata(L, -1);
        ASSERT_NE(block, nullptr);
        auto* copy = static_cast<Collision2D::KelRect*>(block->handle->object);
        if (std::string(name) == "r1") {
            EXPECT_EQ(copy->top, 96.0f);
        }
        // The copy is the userdata's own: collecting the userdata frees it.
        lua_pop(L, 1);
    }
    EXPECT_EQ(Eval(L, "m.className"), "CollisionTileMap");
    EXPECT_EQ(Run(L, "r1 = nil r2 = nil collectgarbage()"), "");
}

TEST_F(CollisionTileMapScriptTest, CellsAreRangeChecked) {
    EXPECT_EQ(Eval(L, "m:GetCellUsed(1, 1)"), "true");
    EXPECT_EQ(Eval(L, "m:GetCellUsed(0, 0)"), "false");
    EXPECT_EQ(Eval(L, "m:GetCellUsed(9, 1)"), "false");
    EXPECT_EQ(Eval(L, "m:GetCellUsed(-1, 1)"), "false");
    EXPECT_EQ(Eval(L, "type(m:GetCell(1, 1))"), "userdata");
    // Outside the grid there is no cell to hand out.
    EXPECT_EQ(Eval(L, "m:GetCell(4, 0)"), "nil");
    EXPECT_EQ(Eval(L, "m:GetCell(0, -1)"), "nil");
    EXPECT_EQ(Eval(L, "m:GetCell(1e12, 0)"), "nil");
    EXPECT_EQ(Eval(L, "select('#', m:GetCell(1))"), "0");
    EXPECT_NE(Run(L, "m:GetCell('a', 0)"), "");
}

TEST_F(CollisionTileMapScriptTest, CellIdQueries) {
    // From cell (1, 1) upwards: cell (1, 2) holds id 12.
    EXPECT_EQ(Eval(L, "m:GetCollidedCellId(CreatePoint(40, 40), 1)"), "12");
    EXPECT_EQ(Eval(L, "m:GetCollidedCellId(CreatePoint(40, 40), 2)"), "255");
    EXPECT_EQ(Eval(L, "m:GetCollidedCellId(CreatePoint(40, 40), 42)"), "255");

    Collision2D::CollisionActor actor;
    Collision2D::CollisionAnimation animation;
    Collision2D::CollisionFrame frame;
    frame.SetBoundingRectangle(Collision2D::KelRect(20, 0, 20, 0), false);
    frame.AddHotSpot(Math::Point2D(0, 0), false);
    animation.AddFrame(&frame);
    actor.AddAnimation(&animation);
    Collision2D::DynamicObject object;
    object.AddCollisionData(&actor, 0, 0);
    object.SetOldPosition(Math::Point2D(40, 40));
    object.SetPosition(Math::Point2D(40, 40));
    object.PrepareFrame();
    // The queries take a dynamic object as scripts hold it; a stand-in class tag serves
    // where the object's own binding is not built.
    static const Core::ScriptClassTag kStandIn{"DynamicObject", nullptr};
    if (Core::FindScriptClassTag("DynamicObject") == nullptr) Core::RegisterScriptClassTag(&kStandIn);
    Math::Script::PushObject(L, &object, "DynamicObject");
    lua_setfield(L, LUA_GLOBALSINDEX, "o");
    // Rectangle 40..60 lies in cell (1, 1); direction 1 scans the row of its top.
    EXPECT_EQ(Eval(L, "(function() local t = m:GetCollidedCellsIDWithBoundingRectangle(o, 1) return #t .. ':' .. t[1] end)()"),
              "1:12");
    EXPECT_EQ(Eval(L, "(function() local t = m:GetCollidedCellsIDWithHotSpots(o, 1) return #t .. ':' .. t[1] end)()"),
              "1:12");
    EXPECT_EQ(Eval(L, "#m:GetCollidedCellsIDWithHotSpots(o, 2)"), "0");
    EXPECT_EQ(Eval(L, "select('#', m:GetCollidedCellsIDWithHotSpots(o))"), "0");
    EXPECT_NE(Run(L, "m:GetCollidedCellsIDWithHotSpots(m, 1)"), "");
}

} // namespace
