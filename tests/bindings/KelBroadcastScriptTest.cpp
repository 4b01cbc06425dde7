// "KelBroadcast" in scripts: a found session's announced values, and a fresh record.
#include "BindingTestSupport.h"

#include "core/ScriptUserdata.h"
#include "network/KelBroadcast.h"

using namespace BindingTest;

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

    ASSERT_EQ(Run(L, "fresh = KelBroadcast.new()"), "");
    EXPECT_EQ(Eval(L, "fresh:GetHostName()"), "");
    EXPECT_EQ(Eval(L, "fresh:GetSessionMaxPlayers()"), "0");
    EXPECT_EQ(Eval(L, "fresh:IsPasswordProtected()"), "false");
    // Scripts do not own what they make.
    lua_getglobal(L, "fresh");
    ASSERT_NE(Core::ToScriptObject(L, -1, "KelBroadcast"), nullptr);
    delete static_cast<Kelvane::KelBroadcast*>(Core::ToScriptObject(L, -1, "KelBroadcast"));
    lua_pop(L, 1);
}
