// One socket of a session, named by the caller's socket ID, with what the session and its
// input and output thread keep about it.
#pragma once

#include "core/Stopwatch.h"
#include "core/ThreadManager.h"
#include "network/engine/NetworkAddress.h"
#include "network/engine/NetworkFrame.h"
#include "platform/Sockets.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Network {

enum SocketKind : std::int32_t { kSocketStream = 1, kSocketDatagram = 2 };

// Flags: what the input and output thread does for a socket.
enum SocketFlags : std::int32_t {
    kFlagThreadReceive = 1,  // it receives and raises data events
    kFlagQueuedSend = 2,     // sends are left to it as requests
};

// Option bits, applied in increasing order when a socket opens.
enum SocketOptions : std::int32_t {
    kOptionBroadcast = 1,
    kOptionDebug = 2,
    kOptionDontRoute = 4,
    kOptionKeepAlive = 8,
    kOptionReuseAddress = 16,
    kOptionNoDelay = 32,
    kOptionNonBlocking = 64,
    kOptionDontLinger = 128,  // stream sockets only
};

// Bytes of frames waiting to go out on one stream, in order. A send the kernel takes only
// in part leaves its rest here, so a stream never carries a cut frame.
constexpr std::size_t kMaxPendingSendBytes = 4 * 1024 * 1024;

struct SocketRecord {
    PAL::SocketHandle socket = PAL::kInvalidSocket;
    std::int32_t kind = -1;
    std::vector<std::uint8_t> receiveBuffer;
    std::vector<std::uint8_t> sendBuffer;
    PAL::Mutex* receiveMutex = nullptr;
    PAL::Mutex* sendMutex = nullptr;
    std::int32_t socketId = -1;
    // Read by callers without the socket-list lock, changed under it.
    std::atomic<std::int32_t> flags{0};
    std::int32_t options = 0;
    NetworkAddress localAddress;
    std::int32_t useCount = 0;
    PAL::Mutex* useMutex = nullptr;
    std::uint8_t accepted = 0;
    std::atomic<std::uint8_t> connecting{0};
    std::atomic<std::uint8_t> connected{0};
    std::atomic<std::uint8_t> closing{0};
    NetworkAddress peerAddress;

    // Reassembly of a stream's frames (made at its first receive), guarded by the
    // receive mutex for synchronous receives; the I/O thread uses it otherwise.
    std::unique_ptr<StreamBuffer> stream;
    // Unsent bytes of a stream, guarded by the send mutex.
    std::vector<std::uint8_t> pendingSend;
    std::size_t pendingOffset = 0;
    std::atomic<std::size_t> pendingBytes{0};
    // When the pending bytes last moved (became pending, or the socket took some), in
    // milliseconds of the session's clock; read by the I/O thread without the send mutex.
    std::atomic<double> sendProgressAt{0.0};
    // An accepted connection closes unless the user admits it within the join deadline;
    // until then it may send only a few small frames (counted by the I/O thread).
    Stopwatch sinceAccepted;
    std::atomic<bool> admitted{false};
    std::uint32_t framesBeforeAdmission = 0;
    // A join request came before the deadline (I/O thread only).
    bool joinRequested = false;
    // The secret of sealed datagrams (DatagramSeal.h): for an admitted connection, the one
    // its peer's datagrams carry; for a datagram socket with `sealed` set, the one every
    // datagram it sends or takes carries. Written before `admitted` or `sealed` is set,
    // and read only after either is seen set.
    std::atomic<std::uint64_t> datagramSecret{0};
    std::atomic<bool> sealed{false};

    bool IsOpen() const { return socket != PAL::kInvalidSocket; }
    bool IsNonBlocking() const { return (options & kOptionNonBlocking) != 0; }
    // The frame limit of this stream: a host takes small frames from its connections.
    std::int32_t GetMaxFrameLength() const { return accepted ? kMaxFrameIntoHost : kMaxFrameFromHost; }
};

} // namespace Network
