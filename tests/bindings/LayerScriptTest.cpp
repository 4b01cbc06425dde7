// The layer in scripts: its settings, objects entering at the next update, static
// collision data, and the colour methods.
#include "BindingTestSupport.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/StaticShapes.h"
#include "core/AddressSanitizer.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "physics/PhysicsEngine.h"

namespace LayerScriptTestFile {

using namespace BindingTest;

namespace {

class LayerScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        Kelvane::GameServices services;
        services.collision = &m_Collision;
        services.physics = &m_Physics;
        Kelvane::SetGameServices(services);
    }
    void TearDown() override {
        BindingsTest::TearDown();
        Kelvane::ClearGameServices();
    }
    Kelvane::Layer* Global(const char* name) {
        lua_getglobal(L, name);
        Kelvane::Layer* layer = LuaBinding<Kelvane::Layer>::CheckObject(L, -1);
        lua_pop(L, 1);
        return layer;
    }

    Collision2D::CollisionEngine m_Collision;
    Physics2D::PhysicsEngine m_Physics;
};

} // namespace

TEST_F(LayerScriptTest, SettingsObjectsAndCollisionData) {
    m_Collision.AddLayer();
    ASSERT_EQ(Run(L, "l = Layer:new(5) l:SetName('ground') l:SetScale(2) l:SetScale(2, 3) l:SetRotation(45)"), "");
    Core::SmartPointer<Kelvane::Layer> layer(Global("l"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(Eval(L, "l:GetZOrder()"), "5");
    EXPECT_EQ(Eval(L, "l:GetName()"), "ground");
    EXPECT_EQ(Eval(L, "l:GetScale().X .. ',' .. l:GetScale().Y"), "2,3");
    EXPECT_EQ(Eval(L, "l:GetRotation()"), "45");
    EXPECT_EQ(Eval(L, "l:GetCollisionId()"), "1") << "a collision layer of its own";
    EXPECT_EQ(Eval(L, "l:GetLayerCollision() ~= nil"), "true");

    ASSERT_EQ(Run(L, "g = GameObject.new() g:SetName('x') l:AddGameObject(g) l:AddGameObject(nil)"), "");
    EXPECT_EQ(Eval(L, "#l:GetGameObjects() .. ',' .. l:GetGameObjectsCount()"), "0,0");
    EXPECT_EQ(Eval(L, "g:GetLayer() == l"), "true");
    layer->Update(0.1f);
    EXPECT_EQ(Eval(L, "l:GetGameObjects()[1] == g"), "true");
    ASSERT_EQ(Run(L, "l:RemoveGameObject(g)"), "");
    layer->Update(0.1f);
    EXPECT_EQ(Eval(L, "l:GetGameObjectsCount()"), "0");

    ASSERT_EQ(Run(L, "l:AddCollisionData(CreatePoint(), CreatePoint(), 1) "
                     "l:AddCollisionData({X = 1, Y = 2}, {X = 3, Y = 4}, 258.7, 12) "
                     "l:AddCollisionData({X = 1, Y = 2}, 6, 3) "
                     "l:AddCollisionData({X = 1, Y = 2}, 6)"),
              "");
    const Collision2D::CollisionLayer& collision = *m_Collision.GetLayer(1);
    EXPECT_EQ(collision.GetLineSegmentsNumber(), 3) << "two segments after the unused slot 0";
    EXPECT_EQ(collision.GetCirclesNumber(), 2);
    ASSERT_NE(collision.FindStaticLineSegment(2), nullptr);
    EXPECT_EQ(collision.FindStaticLineSegment(2)->GetZCollision(), 2);
    EXPECT_EQ(collision.FindStaticLineSegment(2)->GetUserId(), 12u);
    EXPECT_FLOAT_EQ(collision.FindStaticCircle(1)->GetCircle()->GetRadius(), 6.0f);

    ASSERT_EQ(Run(L, "l:SetCollisionDataColor({R = 1, G = 0.5, B = 0, A = 1}) "
                     "l:SetLayerPartitionColor({R = 0, G = 0, B = 1, A = 1})"),
              "");
    EXPECT_EQ(Eval(L, "l:GetCollisionDataColor().G"), "0.5");
    EXPECT_EQ(Eval(L, "l:GetLayerPartitionColor().G"), "0.5") << "answers the collision data's colour";
    EXPECT_FLOAT_EQ(layer->GetLayerPartitionColor().b, 1.0f);
    EXPECT_EQ(Eval(L, "select('#', l:GetName(), l:SetZOrder('deep'))"), "1");
    EXPECT_EQ(Eval(L, "l:GetZOrder()"), "5");
    layer->TearDown();
    EXPECT_EQ(collision.FindStaticLineSegment(2), nullptr);
}

// A layer's collision grid is built in the call, a cell every 100 units each way, and every
// cell goes into a save: a grid of more cells than a save can hold (at most 2^31 units a side
// it asked for 4e14) is a script error naming its size, and the grid stays as it was.
TEST_F(LayerScriptTest, ACollisionGridNoSaveCanHoldIsRefusedAndTheGridKept) {
    m_Collision.AddLayer();
    ASSERT_EQ(Run(L, "l = Layer:new(0)"), "");
    Core::SmartPointer<Kelvane::Layer> layer(Global("l"));
    ASSERT_TRUE(layer);
    // A save holds 64 MiB, a cell 88 bytes at least.
    ASSERT_EQ(Kelvane::Layer::MostCollisionCells(), 762600u);
    const Collision2D::CollisionGrid& grid = m_Collision.GetLayer(1)->GetGrid();
    const struct {
        const char* width;
        const char* height;
        std::int32_t columns;  // 0: refused
        std::int32_t rows;
    } cases[] = {
        {"2400", "2400", 25, 25},          // the game's own
        {"87299", "87299", 873, 873},      // the largest square
        {"0", "1000", 1, 11},              // a strip: one column
        {"87300", "87300", 0, 0},
        {"0", "76260000", 0, 0},           // one cell past the longest strip
        {"1e6", "1e6", 0, 0},
        {"2^31", "2^31", 0, 0},
        {"math.huge", "math.huge", 0, 0},
        {"1e300", "100", 0, 0},
    };
    for (const auto& c : cases) {
        // The largest grid takes most of a second to build, several under the sanitizers:
        // there its count is checked without building it.
        if (CORE_ADDRESS_SANITIZER && c.columns == 873) {
            EXPECT_EQ(Kelvane::Layer::CollisionCells(87299, 87299), 873u * 873u);
            continue;
        }
        const std::string statement =
            std::string("l:SetCollisionProperties(CreatePoint(0, 0), ") + c.width + ", " + c.height + ")";
        SCOPED_TRACE(statement);
        ASSERT_EQ(Run(L, "l:SetCollisionProperties(CreatePoint(0, 0), 600, 300)"), "");
        const std::string error = Run(L, statement);
        if (c.columns == 0) {
            EXPECT_NE(error.find("a layer's collision grid of "), std::string::npos) << error;
            EXPECT_NE(error.find(" cells, outside 1 to 762600"), std::string::npos) << error;
            EXPECT_EQ(grid.GetNx(), 7);
            EXPECT_EQ(grid.GetNy(), 4);
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(grid.GetNx(), c.columns);
            EXPECT_EQ(grid.GetNy(), c.rows);
        }
    }
    EXPECT_NE(Run(L, "l:SetCollisionProperties(CreatePoint(0, 0), 1e6, 1e6)").find("grid of 1000000 by 1000000 units "
                                                                                   "is 100020001 cells"),
              std::string::npos);
}

} // namespace LayerScriptTestFile
