// The layer in scripts: its settings, objects entering at the next update, static
// collision data, and the colour methods.
#include "BindingTestSupport.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/StaticShapes.h"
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

} // namespace LayerScriptTestFile
