// Notifications handed to an application callback as NetMessage objects: codes and values,
// the reference the delivery holds, and what is delivered without a callback.
#include "network/CallbackNotifications.h"

#include "core/SmartPointer.h"
#include "network/KelPlayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace CallbackNotificationsTestFile {

using Kelvane::CallbackNotifications;
using Kelvane::NetMessage;
using Kelvane::NetMessageCode;

namespace {

// Each test drives a CallbackNotifications directly and checks what reaches Record, the one
// callback used here. The callback gets nothing but the message, so the tests steer it and read
// its results through these globals. Record appends each code to g_Codes, stores the message in
// g_Kept while g_Keep is set, and answers with g_Admit. The fixture resets all four before each
// test, so no test depends on the one before.
std::vector<std::int32_t> g_Codes;
std::vector<Core::SmartPointer<NetMessage>> g_Kept;
bool g_Keep = false;
bool g_Admit = true;

bool Record(NetMessage* message) {
    g_Codes.push_back(message->GetCode());
    // One reference, held by the delivery.
    EXPECT_EQ(message->GetReferenceCount(), 1);
    // The SmartPointer adds a reference of its own, so the message outlives the delivery. The
    // count check must come first, as it would see 2 after this.
    if (g_Keep) g_Kept.emplace_back(message);
    return g_Admit;
}

class Notifications : public ::testing::Test {
protected:
    void SetUp() override {
        g_Codes.clear();
        g_Kept.clear();
        g_Keep = false;
        g_Admit = true;
    }
    // g_Kept is global, so without this the kept messages would outlive the test that made them.
    void TearDown() override { g_Kept.clear(); }
};

} // namespace

TEST_F(Notifications, EveryEventReachesTheCallbackWithItsCodeAndValues) {
    CallbackNotifications notes(&Record);
    Core::SmartPointer<Kelvane::KelPlayer> player(new Kelvane::KelPlayer());
    const Network::NetworkAddress host("127.0.0.1", 4000);
    const std::uint8_t reply[4] = {7, 0, 0, 0};
    // Set before the first event so that g_Kept lines up with the codes: g_Kept[6] is the message
    // with code 6, the text.
    g_Keep = true;
    notes.SessionHosted(host);
    notes.SessionJoined(host);
    EXPECT_TRUE(notes.JoinRequest(*player));
    notes.JoinReply(reply);
    notes.PlayerJoined(*player);
    notes.PlayerLeft(*player);
    notes.TextMessage("hi", player.Get());
    // The pointer is valid but the size is 0, which must come out as null data below.
    notes.DataMessage(5, 0, reply, player.Get());
    notes.SessionEnded(host);
    EXPECT_EQ(g_Codes, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    auto* hosted = dynamic_cast<Kelvane::NetSessionMessage*>(g_Kept[0].Get());
    ASSERT_NE(hosted, nullptr);
    EXPECT_TRUE(hosted->GetAddress().IsSameEndpoint(host));
    auto* request = dynamic_cast<Kelvane::NetPlayerMessage*>(g_Kept[2].Get());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetPlayer(), player.Get());
    auto* joinReply = dynamic_cast<Kelvane::NetDataMessage*>(g_Kept[3].Get());
    ASSERT_NE(joinReply, nullptr);
    // This compares addresses, not bytes: the message points at the caller's own array, which must
    // therefore outlive it.
    EXPECT_EQ(joinReply->GetData(), reply);
    EXPECT_EQ(joinReply->GetSender(), nullptr);
    auto* text = dynamic_cast<Kelvane::NetTextMessage*>(g_Kept[6].Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "hi");
    EXPECT_EQ(text->GetSender(), player.Get());
    auto* data = dynamic_cast<Kelvane::NetDataMessage*>(g_Kept[7].Get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetValue(), 5);
    EXPECT_EQ(data->GetData(), nullptr) << "no data when the size is 0";
    // A notification the callback kept stays valid, held only by the callback.
    EXPECT_EQ(g_Kept[6]->GetReferenceCount(), 1);
}

TEST_F(Notifications, ANotificationNobodyKeptIsGoneAfterTheCall) {
    CallbackNotifications notes(&Record);
    // Taken once notes exists, so the difference counts messages alone.
    const std::int32_t before = Core::Object::GetLiveObjectCount();
    notes.TextMessage("gone", nullptr);
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), before);
    g_Keep = true;
    notes.TextMessage("kept", nullptr);
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), before + 1);
}

TEST_F(Notifications, OnlyTheJoinAnswerIsUsedAndWithoutACallbackJoinsAreAdmitted) {
    Core::SmartPointer<Kelvane::KelPlayer> player(new Kelvane::KelPlayer());
    CallbackNotifications notes(&Record);
    g_Admit = false;
    EXPECT_FALSE(notes.JoinRequest(*player));
    CallbackNotifications none;
    // g_Admit is still false here, so the true cannot come from Record.
    EXPECT_TRUE(none.JoinRequest(*player));
    none.TextMessage("nobody", nullptr);
    none.SessionEnded(Network::NetworkAddress());
    // The one code is from the refused join; the three calls on none added nothing.
    EXPECT_EQ(g_Codes.size(), 1u);
}

} // namespace CallbackNotificationsTestFile
