// What the socket engine tells its user: one record per event, copied by value through
// the session's queue, and the function that hands it to the user's callback.
#pragma once

#include "network/engine/NetworkAddress.h"

#include <atomic>
#include <cstdint>

namespace Network {

class Kel_Session;
struct SocketRecord;
struct NetworkEvent;

// For a data event, true hands the frame back to the engine (released after the call);
// false keeps it with the callback, which releases it later with ReleaseFrame.
using NetworkEventCallback = bool (*)(NetworkEvent* event);

enum NetworkEventCode : std::int32_t {
    kEventNone = -1,
    kEventSessionStarted = 0,
    kEventConnectionAccepted = 1,
    kEventConnectResult = 2,
    kEventData = 3,
    kEventSendResult = 4,
    kEventSocketOpened = 5,
    kEventSocketClosed = 6,
    kEventConnectionClosed = 7,
    kEventSessionStopped = 8,
    // Requests left for the input and output thread; never delivered.
    kRequestConnect = 9,
    kRequestSend = 10,
    kRequestClose = 11,
};

struct NetworkEvent {
    NetworkEventCallback callback = nullptr;
    std::uint8_t* frame = nullptr;      // header included; null without a frame
    std::int32_t frameSize = 0;
    std::int32_t code = kEventNone;
    Kel_Session* session = nullptr;
    std::int32_t socketId = -1;
    SocketRecord* context = nullptr;    // valid until the record's close event
    NetworkAddress address;
    std::int32_t messageId = -1;
    std::uint8_t* payload = nullptr;    // frame + 8
    std::int32_t payloadSize = 0;
    std::uint8_t flag = 0;              // 1: the operation failed (codes 1, 2, 4); for a close request, 1 = a connection
    // A close request's completion flag, owned by a caller that waits; null otherwise.
    std::atomic<bool>* done = nullptr;

    // Takes a frame: message ID and sizes come from its header.
    void SetFrame(std::uint8_t* newFrame);
    // Forgets the frame without releasing it.
    void ClearFrame();
};

// Delivers an event to its callback; a data frame the callback hands back (or that has
// no callback) is released and cleared from the event.
void DispatchEvent(NetworkEvent& event);

} // namespace Network
