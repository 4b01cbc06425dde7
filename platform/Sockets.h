// The operating system's sockets, as the network engine needs them: IPv4 stream and
// datagram sockets addressed by the engine's 16-byte address record, readiness polling,
// host-name lookup and the local interfaces. No other folder includes socket headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace PAL {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

// The address record every socket call takes: family (2, little-endian 16 bits), port
// (big-endian 16 bits), IPv4 address (big-endian 32 bits), 8 zero bytes.
constexpr std::size_t kSocketAddressSize = 16;
constexpr std::uint16_t kAddressFamilyIPv4 = 2;

// What a failed call reports, read right after it on the same thread.
enum class SocketError {
    None,
    WouldBlock,      // nothing to do now on a non-blocking socket
    InProgress,      // a non-blocking connect has started
    ConnectionReset, // reset or aborted by the peer (also an ICMP refusal on a datagram socket)
    NotAllowed,      // refused by the loopback restriction
    Other,
};
SocketError GetLastSocketError();

enum class SocketOption {
    Broadcast,
    Debug,
    DontRoute,
    KeepAlive,
    ReuseAddress,
    NoDelay,      // stream sockets only
    NonBlocking,
    DontLinger,   // stream sockets only: a close returns at once and sends what is left
};

// kind 1 stream (TCP), 2 datagram (UDP); kInvalidSocket on failure.
SocketHandle OpenSocket(int kind);
bool CloseSocket(SocketHandle socket);
// Ends both directions without giving up the handle: threads waiting on the socket wake,
// and the handle cannot be reused by another socket before it is closed.
bool ShutdownSocket(SocketHandle socket);
// A stream socket reuses the address, so a restarted host finds its port free at once; a
// datagram socket takes its address alone (ReuseAddress set before the bind shares it).
bool BindSocket(SocketHandle socket, const std::uint8_t* address);
bool ListenSocket(SocketHandle socket, int backlog);
// None when connected, InProgress for a non-blocking socket that is still connecting.
SocketError ConnectSocket(SocketHandle socket, const std::uint8_t* address);
// The new connection, its peer in peerAddress; kInvalidSocket on failure.
SocketHandle AcceptSocket(SocketHandle socket, std::uint8_t* peerAddress);
// Bytes sent or -1; a send never raises a signal when the peer has gone, and a stream
// send never blocks (WouldBlock when the socket takes nothing now).
long SendSocket(SocketHandle socket, const void* data, std::size_t size);
long SendSocketTo(SocketHandle socket, const void* data, std::size_t size, const std::uint8_t* address);
// Bytes received, 0 at the end of a stream (or for an empty datagram), -1 on failure.
long ReceiveSocket(SocketHandle socket, void* data, std::size_t size);
long ReceiveSocketFrom(SocketHandle socket, void* data, std::size_t size, std::uint8_t* address);
// Bytes waiting (for a datagram socket, the size of the next datagram); -1 on failure.
long GetSocketBytesWaiting(SocketHandle socket);
bool GetSocketName(SocketHandle socket, std::uint8_t* address);
bool SetSocketOption(SocketHandle socket, SocketOption option, bool enabled);
bool IsListeningSocket(SocketHandle socket);
// The outcome of a finished non-blocking connect: None when it connected.
SocketError GetSocketConnectError(SocketHandle socket);

// One socket of a readiness wait: what is asked and what was found.
struct SocketPoll {
    SocketHandle socket = kInvalidSocket;
    bool wantRead = false;
    bool wantWrite = false;
    bool readable = false;
    bool writable = false;
    bool failed = false;     // an error or hang-up is pending
};
// Waits up to timeoutMilliseconds for any of the sockets; the number ready, 0 on
// time-out, -1 on failure. A signal does not end the wait: it goes on for the time left.
// Every other call here that can wait is restarted after a signal as well.
int PollSockets(SocketPoll* sockets, std::size_t count, int timeoutMilliseconds);
// Waits until one socket is readable (or writable); false on time-out or failure.
bool WaitForSocket(SocketHandle socket, bool write, int timeoutMilliseconds);

// Host-order IPv4 value (a.b.c.d is a << 24 | ... | d) of a dotted address or a host
// name; false when it is neither.
bool ResolveHostIPv4(const char* host, std::uint32_t& ipv4);
// Dotted form into at least 16 bytes.
void FormatIPv4(std::uint32_t ipv4, char* text);
bool GetLocalHostName(char* text, std::size_t size);
// The first up, non-loopback, broadcast-capable IPv4 interface: its address and its
// broadcast address (host order). False when there is none.
bool FindBroadcastInterface(std::uint32_t& address, std::uint32_t& broadcast);
// True when datagrams to this address leave through the loopback interface only.
bool RoutesThroughLoopback(std::uint32_t ipv4);

// While set, connects and datagram sends to addresses outside 127.0.0.0/8 fail with
// NotAllowed. Test programs set it so that nothing they do reaches a real network.
void RestrictSocketsToLoopback(bool restrict);
bool AreSocketsRestrictedToLoopback();

} // namespace PAL
