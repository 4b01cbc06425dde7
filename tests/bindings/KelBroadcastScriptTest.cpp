// "KelBroadcast" in scripts, and the facade's template and discovery functions of "KelNet".
#include "BindingTestSupport.h"

#include "core/ScriptUserdata.h"
#include "network/DiscoveryService.h"
#include "network/KelBroadcast.h"
#include "network/KelNet.h"
#include "network/NetObjectService.h"

using namespace BindingTest;

// Sets the values through the C++ setters and reads them through the script's getters, whose names
// differ: the session name comes back from GetHostName and the player count from
// GetSessionPlayersNumber. The object is a local variable, so the global found is good only within
// this test.
TEST_F(BindingsTest, KelBroadcastShowsTheAnnouncedValues) {
    Kelvane::KelBroadcast found;
    found.SetSessionName("Cave");
    found.SetNetworkID("Vardelune");
    found.SetMaxPlayers(8);
    found.SetPlayerCount(3);
    found.SetHasPassword(true);
    found.PushToLua(L);
    lua_setglobal(L, "found");
    EXPECT_EQ(Eval(L, "found:GetHostName()"), "Cave");
    EXPECT_EQ(Eval(L, "found:GetNetworkID()"), "Vardelune");
    EXPECT_EQ(Eval(L, "found:GetSessionMaxPlayers()"), "8");
    EXPECT_EQ(Eval(L, "found:GetSessionPlayersNumber()"), "3");
    EXPECT_EQ(Eval(L, "found:IsPasswordProtected()"), "true");

    // A broadcast made by a script starts with no players allowed and no password.
    ASSERT_EQ(Run(L, "fresh = KelBroadcast.new()"), "");
    EXPECT_EQ(Eval(L, "fresh:GetHostName()"), "");
    EXPECT_EQ(Eval(L, "fresh:GetSessionMaxPlayers()"), "0");
    EXPECT_EQ(Eval(L, "fresh:IsPasswordProtected()"), "false");
    // Scripts do not own what they make.
    lua_getglobal(L, "fresh");
    // The lookup checks the class name and gives null on a mismatch, so this must pass before the
    // cast and delete below.
    ASSERT_NE(Core::ToScriptObject(L, -1, "KelBroadcast"), nullptr);
    delete static_cast<Kelvane::KelBroadcast*>(Core::ToScriptObject(L, -1, "KelBroadcast"));
    lua_pop(L, 1);
}

TEST_F(BindingsTest, KelNetSharesTemplatesAndTellsTheBroadcastTimeOut) {
    Kelvane::KelNet net;
    Kelvane::NetObjectService objects;
    Kelvane::DiscoveryService discovery;
    // The facade's own services are replaced by none, then by the test's.
    net.SetNetObjects(nullptr);
    // With both services removed, the calls below must still answer and not fail.
    net.SetDiscovery(nullptr);
    net.PushToLua(L);
    lua_setglobal(L, "net");
    // Without the services: no template is kept, the time-out is still the default.
    ASSERT_EQ(Run(L, "g = GameObject.new()"), "");
    EXPECT_EQ(Eval(L, "net:AddBaseNetObject(g, 'ball')"), "false");
    EXPECT_EQ(Eval(L, "net:GetBroadcastTimeOut()"), "0.5");

    net.SetNetObjects(&objects);
    net.SetDiscovery(&discovery);
    EXPECT_EQ(Eval(L, "net:AddBaseNetObject(g, 'ball')"), "true");
    // The name is already taken, so even the same object is refused a second time.
    EXPECT_EQ(Eval(L, "net:AddBaseNetObject(g, 'ball')"), "false");
    // A missing name returns no value, whereas a nil object in the next line returns false.
    EXPECT_EQ(Eval(L, "select('#', net:AddBaseNetObject(g))"), "0");
    EXPECT_EQ(Eval(L, "net:AddBaseNetObject(nil, 'other')"), "false");
    ASSERT_NE(objects.GetRegistry().FindBaseNetObject("ball"), nullptr);
    // Adding the template also gave the object its base network name.
    EXPECT_EQ(objects.GetRegistry().FindBaseNetObject("ball")->GetBaseNetworkName(), "ball");
    EXPECT_EQ(Eval(L, "select('#', net:RemoveNetObjectsControlledBy(nil))"), "0");
    EXPECT_EQ(Eval(L, "net:GetBroadcastTimeOut()"), "0.5");
    // Empties the registry while the services and the Lua state are still in place.
    objects.GetRegistry().ClearBaseNetObjects();
}
