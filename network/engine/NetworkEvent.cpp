// Event records and their delivery to the user's callback.
#include "network/engine/NetworkEvent.h"

#include "network/engine/NetworkFrame.h"

namespace Network {

// The frame must start with a complete header, since ID and length are read from it unchecked.
void NetworkEvent::SetFrame(std::uint8_t* newFrame) {
    frame = newFrame;
    if (newFrame == nullptr) {
        ClearFrame();
        return;
    }
    messageId = ReadFrameMessageId(newFrame);
    frameSize = ReadFrameLength(newFrame);
    payload = newFrame + kFrameHeaderSize;
    // The frame length counts the header: a length of 20 leaves 12 payload bytes.
    payloadSize = frameSize - kFrameHeaderSize;
}

void NetworkEvent::ClearFrame() {
    frame = nullptr;
    frameSize = 0;
    payload = nullptr;
    payloadSize = 0;
}

void DispatchEvent(NetworkEvent& event) {
    if (event.code != kEventData) {
        if (event.callback != nullptr) event.callback(&event);
        return;
    }
    if (event.callback != nullptr && !event.callback(&event)) return;  // the callback kept the frame
    // Reached when the callback returned true or there is none, so the frame has no other owner.
    ReleaseFrame(event.frame);
    event.ClearFrame();
}

} // namespace Network
