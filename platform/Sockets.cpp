// POSIX sockets behind the engine's socket calls.
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace PAL {

namespace {

// Wraps IPv4 stream and datagram sockets in calls that take the engine's byte-record addresses and
// report errors as SocketError. Addresses pass through DecodeAddress on the way in and
// EncodeAddress on the way out, while failing system calls mostly go through Fail, which stores
// the translated errno for GetLastSocketError on the same thread. Waits share PollFor, so a signal
// does not cut them short. This process-wide flag is read at each ConnectSocket and SendSocketTo,
// so a change takes effect from the next such call; a socket already connected goes on sending
// through SendSocket.
std::atomic<bool> g_LoopbackOnly{false};

// The error of the last failing call, kept per thread beside errno so that a later
// successful library call cannot hide it.
thread_local SocketError t_LastError = SocketError::None;

// Stores and returns the engine's version of an errno value. Pass errno at once, before another
// library call can overwrite it. Several causes share one result: a refused, aborted or reset
// connection and a broken pipe all become ConnectionReset.
SocketError Fail(int error) {
    switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where both names have one value, as on Linux, a second case label for it would not compile.
    case EWOULDBLOCK:
#endif
        t_LastError = SocketError::WouldBlock;
        break;
    case EINPROGRESS:
        t_LastError = SocketError::InProgress;
        break;
    case ECONNRESET:
    case ECONNABORTED:
    case ECONNREFUSED:
    case EPIPE:
        t_LastError = SocketError::ConnectionReset;
        break;
    case EACCES:
    case EPERM:
        t_LastError = SocketError::NotAllowed;
        break;
    default:
        t_LastError = SocketError::Other;
        break;
    }
    return t_LastError;
}

// Reads the family low byte first, whatever the machine's byte order, then copies port and address
// unchanged. A record of another family returns false without touching t_LastError, so the callers
// set that themselves.
bool DecodeAddress(const std::uint8_t* record, sockaddr_in& out) {
    std::memset(&out, 0, sizeof(out));
    const std::uint16_t family = static_cast<std::uint16_t>(record[0] | (record[1] << 8));
    if (family != kAddressFamilyIPv4) return false;
    out.sin_family = AF_INET;
    std::memcpy(&out.sin_port, record + 2, 2);        // both in network order
    std::memcpy(&out.sin_addr.s_addr, record + 4, 4);
    return true;
}

void EncodeAddress(const sockaddr_in& address, std::uint8_t* record) {
    std::memset(record, 0, kSocketAddressSize);
    record[0] = static_cast<std::uint8_t>(kAddressFamilyIPv4 & 0xFF);
    record[1] = static_cast<std::uint8_t>(kAddressFamilyIPv4 >> 8);
    std::memcpy(record + 2, &address.sin_port, 2);
    std::memcpy(record + 4, &address.sin_addr.s_addr, 4);
}

bool IsLoopback(const sockaddr_in& address) {
    return (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

// The loopback restriction for an outgoing address; false (NotAllowed) when it refuses.
bool Allowed(const sockaddr_in& address) {
    if (!g_LoopbackOnly.load() || IsLoopback(address)) return true;
    t_LastError = SocketError::NotAllowed;
    return false;
}

// Milliseconds left of a wait of `timeout` begun at `start`; a negative timeout waits for
// ever. A signal that cuts a wait short must not shorten the time the caller asked for.
int MillisecondsLeft(std::chrono::steady_clock::time_point start, int timeout) {
    if (timeout < 0) return -1;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // With a timeout of 500 and 120 ms spent, 380 remain. Once the time is used up the answer is
    // 0, never a negative number, which poll would take as a wait without end.
    return spent >= timeout ? 0 : static_cast<int>(timeout - spent);
}

// poll() for the whole of its time, whatever signals arrive meanwhile.
int PollFor(pollfd* entries, nfds_t count, int timeoutMilliseconds) {
    const auto start = std::chrono::steady_clock::now();
    int left = timeoutMilliseconds;
    for (;;) {
        const int ready = ::poll(entries, count, left);
        if (ready >= 0 || errno != EINTR) return ready;
        // Counted from the first start each time, so repeated signals cannot stretch the wait; at
        // 0 the next poll only looks and returns.
        left = MillisecondsLeft(start, timeoutMilliseconds);
    }
}

// A failed query also answers false, so BindSocket then goes on without SO_REUSEADDR and lets bind
// report what is wrong with the descriptor.
bool IsStreamSocket(SocketHandle socket) {
    int type = 0;
    socklen_t length = sizeof(type);
    return getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

bool SetIntOption(SocketHandle socket, int level, int name, int value) {
    if (setsockopt(socket, level, name, &value, sizeof(value)) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

} // namespace

// Worth reading only right after a call that failed, and on the same thread: most successful calls
// leave the earlier error in place, and the name and interface lookups do not set it.
SocketError GetLastSocketError() { return t_LastError; }

SocketHandle OpenSocket(int kind) {
    // Kind 1 is a stream and 2 a datagram socket; anything else becomes -1 and is refused before
    // the system is asked.
    const int type = kind == 1 ? SOCK_STREAM : kind == 2 ? SOCK_DGRAM : -1;
    if (type < 0) {
        t_LastError = SocketError::Other;
        return kInvalidSocket;
    }
    // Close-on-exec keeps the descriptor out of programs this process starts, which could
    // otherwise hold the port or connection open after it is closed here.
    const int socket = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (socket < 0) Fail(errno);
    return socket < 0 ? kInvalidSocket : socket;
}

bool CloseSocket(SocketHandle socket) {
    if (socket < 0) return false;
    // The descriptor is gone after close even when it reports EINTR, so that is success.
    if (::close(socket) != 0 && errno != EINTR) {
        Fail(errno);
        return false;
    }
    return true;
}

bool ShutdownSocket(SocketHandle socket) {
    if (socket < 0) return false;
    // A socket that never connected reports ENOTCONN; it is ended all the same.
    if (::shutdown(socket, SHUT_RDWR) != 0 && errno != ENOTCONN) {
        Fail(errno);
        return false;
    }
    return true;
}

bool BindSocket(SocketHandle socket, const std::uint8_t* address) {
    sockaddr_in decoded;
    if (!DecodeAddress(address, decoded)) {
        t_LastError = SocketError::Other;
        return false;
    }
    // A listening stream socket reuses its address, so a restarted host finds its port
    // free while the last run's connections linger. A datagram socket never does unless it
    // asked: on a shared address another local program could take its datagrams.
    if (IsStreamSocket(socket) && !SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1)) return false;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&decoded), sizeof(decoded)) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

bool ListenSocket(SocketHandle socket, int backlog) {
    if (::listen(socket, backlog) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

// On a non-blocking socket the usual answer is InProgress: wait until the socket is writable, then
// ask GetSocketConnectError how it ended. A refused address returns before connect is called, with
// t_LastError already set by Allowed.
SocketError ConnectSocket(SocketHandle socket, const std::uint8_t* address) {
    sockaddr_in decoded;
    if (!DecodeAddress(address, decoded)) return t_LastError = SocketError::Other;
    if (!Allowed(decoded)) return SocketError::NotAllowed;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&decoded), sizeof(decoded)) == 0) {
        return t_LastError = SocketError::None;
    }
    if (errno != EINTR) return Fail(errno);
    // An interrupted connect goes on by itself (a second connect would report EALREADY):
    // its end is waited for and read like a non-blocking one's.
    pollfd entry{socket, POLLOUT, 0};
    if (PollFor(&entry, 1, -1) < 0) return Fail(errno);
    return GetSocketConnectError(socket);
}

SocketHandle AcceptSocket(SocketHandle socket, std::uint8_t* peerAddress) {
    sockaddr_in peer;
    socklen_t length = sizeof(peer);
    int accepted;
    do {
        // accept4 overwrites length with the size it filled in, so each try starts again from the
        // full size.
        length = sizeof(peer);
        // On Linux the new socket does not inherit O_NONBLOCK from the listening one; a caller
        // that wants it non-blocking must set that itself.
        accepted = ::accept4(socket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    } while (accepted < 0 && errno == EINTR);
    if (accepted < 0) {
        Fail(errno);
        return kInvalidSocket;
    }
    if (peerAddress != nullptr) EncodeAddress(peer, peerAddress);
    return accepted;
}

long SendSocket(SocketHandle socket, const void* data, std::size_t size) {
    ssize_t sent;
    do {
        // MSG_NOSIGNAL turns a send to a closed peer into EPIPE, reported as ConnectionReset,
        // where SIGPIPE would by default end the process. MSG_DONTWAIT makes a full send buffer
        // report WouldBlock even on a blocking socket. A stream may take fewer bytes than given,
        // so the caller sends the rest later.
        sent = ::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) Fail(errno);
    return static_cast<long>(sent);
}

long SendSocketTo(SocketHandle socket, const void* data, std::size_t size, const std::uint8_t* address) {
    sockaddr_in decoded;
    if (!DecodeAddress(address, decoded)) {
        t_LastError = SocketError::Other;
        return -1;
    }
    if (!Allowed(decoded)) return -1;
    ssize_t sent;
    do {
        // Without MSG_DONTWAIT, unlike SendSocket, whether this waits for buffer space depends on
        // the socket's own blocking mode.
        sent = ::sendto(socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&decoded), sizeof(decoded));
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) Fail(errno);
    return static_cast<long>(sent);
}

// On a stream, 0 for a non-empty buffer means the peer has finished sending; on a datagram socket
// it can be an empty datagram. Only a negative result is an error.
long ReceiveSocket(SocketHandle socket, void* data, std::size_t size) {
    ssize_t received;
    do {
        received = ::recv(socket, data, size, 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0) Fail(errno);
    return static_cast<long>(received);
}

long ReceiveSocketFrom(SocketHandle socket, void* data, std::size_t size, std::uint8_t* address) {
    sockaddr_in sender;
    socklen_t length = sizeof(sender);
    ssize_t received;
    do {
        length = sizeof(sender);
        std::memset(&sender, 0, sizeof(sender));
        received = ::recvfrom(socket, data, size, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        Fail(errno);
        return -1;
    }
    if (address != nullptr) {
        sender.sin_family = AF_INET;
        EncodeAddress(sender, address);
    }
    return static_cast<long>(received);
}

long GetSocketBytesWaiting(SocketHandle socket) {
    int waiting = 0;
    // For a datagram socket Linux gives the size of the next datagram, not the sum of all that
    // wait.
    if (::ioctl(socket, FIONREAD, &waiting) != 0) {
        Fail(errno);
        return -1;
    }
    return waiting;
}

bool GetSocketName(SocketHandle socket, std::uint8_t* address) {
    sockaddr_in name;
    socklen_t length = sizeof(name);
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&name), &length) != 0) {
        Fail(errno);
        return false;
    }
    EncodeAddress(name, address);
    return true;
}

bool SetSocketOption(SocketHandle socket, SocketOption option, bool enabled) {
    const int value = enabled ? 1 : 0;
    switch (option) {
    case SocketOption::Broadcast: return SetIntOption(socket, SOL_SOCKET, SO_BROADCAST, value);
    case SocketOption::Debug:
        // Needs privileges on Linux; a diagnostic aid, so its refusal is not a failure.
        SetIntOption(socket, SOL_SOCKET, SO_DEBUG, value);
        return true;
    case SocketOption::DontRoute: return SetIntOption(socket, SOL_SOCKET, SO_DONTROUTE, value);
    case SocketOption::KeepAlive: return SetIntOption(socket, SOL_SOCKET, SO_KEEPALIVE, value);
    case SocketOption::ReuseAddress: return SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, value);
    case SocketOption::NoDelay: return SetIntOption(socket, IPPROTO_TCP, TCP_NODELAY, value);
    case SocketOption::NonBlocking: {
        // The current flags are read first because F_SETFL replaces the whole set; only O_NONBLOCK
        // may change.
        const int flags = ::fcntl(socket, F_GETFL, 0);
        if (flags < 0 || ::fcntl(socket, F_SETFL, enabled ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0) {
            Fail(errno);
            return false;
        }
        return true;
    }
    case SocketOption::DontLinger: {
        // With l_onoff at 0, close returns at once and the system goes on delivering unsent data
        // in the background.
        linger off{0, 0};
        if (setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof(off)) != 0) {
            Fail(errno);
            return false;
        }
        return true;
    }
    }
    return false;
}

bool IsListeningSocket(SocketHandle socket) {
    int value = 0;
    socklen_t length = sizeof(value);
    if (getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &value, &length) != 0) return false;
    return value != 0;
}

SocketError GetSocketConnectError(SocketHandle socket) {
    int error = 0;
    socklen_t length = sizeof(error);
    // Reading SO_ERROR also clears it, so a connect's failure is reported once; a second query can
    // answer None.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return Fail(errno);
    if (error == 0) return t_LastError = SocketError::None;
    return Fail(error);
}

int PollSockets(SocketPoll* sockets, std::size_t count, int timeoutMilliseconds) {
    std::vector<pollfd> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].fd = sockets[i].socket;
        // Errors and hang-ups are reported whether asked for or not, so `failed` and `readable`
        // can be set on an entry that wanted neither reading nor writing.
        entries[i].events = static_cast<short>((sockets[i].wantRead ? POLLIN : 0) | (sockets[i].wantWrite ? POLLOUT : 0));
        entries[i].revents = 0;
    }
    const int ready = PollFor(entries.data(), entries.size(), timeoutMilliseconds);
    // The results in `sockets` stay as they were on failure. On a timeout the loop below runs and
    // clears them all, and 0 is returned.
    if (ready < 0) {
        Fail(errno);
        return -1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const short found = entries[i].revents;
        sockets[i].failed = (found & (POLLERR | POLLNVAL)) != 0;
        // A hang-up reads as readable: the reader then sees the end of the stream.
        sockets[i].readable = (found & (POLLIN | POLLHUP)) != 0;
        sockets[i].writable = (found & POLLOUT) != 0;
    }
    return ready;
}

bool WaitForSocket(SocketHandle socket, bool write, int timeoutMilliseconds) {
    SocketPoll entry;
    entry.socket = socket;
    entry.wantRead = !write;
    entry.wantWrite = write;
    // A socket in error also ends the wait with true: the caller's next call on it then meets the
    // error, where false would look like a timeout.
    return PollSockets(&entry, 1, timeoutMilliseconds) > 0 &&
           (entry.readable || entry.writable || entry.failed);
}

bool ResolveHostIPv4(const char* host, std::uint32_t& ipv4) {
    if (host == nullptr) return false;
    in_addr numeric;
    if (inet_pton(AF_INET, host, &numeric) == 1) {
        ipv4 = ntohl(numeric.s_addr);
        return true;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
    bool resolved = false;
    // The first IPv4 entry wins. When there is none, `ipv4` keeps its old value, and the list is
    // freed either way.
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            ipv4 = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
            resolved = true;
            break;
        }
    }
    freeaddrinfo(found);
    return resolved;
}

void FormatIPv4(std::uint32_t ipv4, char* text) {
    std::snprintf(text, 16, "%u.%u.%u.%u", (ipv4 >> 24) & 0xFF, (ipv4 >> 16) & 0xFF, (ipv4 >> 8) & 0xFF, ipv4 & 0xFF);
}

bool GetLocalHostName(char* text, std::size_t size) {
    if (size == 0 || gethostname(text, size) != 0) return false;
    // gethostname need not terminate a name it had to cut short; the check for size 0 above keeps
    // this index valid.
    text[size - 1] = '\0';
    return true;
}

bool FindBroadcastInterface(std::uint32_t& address, std::uint32_t& broadcast) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = interfaces; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) == 0 || (flags & IFF_LOOPBACK) != 0 || (flags & IFF_BROADCAST) == 0) continue;
        if (entry->ifa_broadaddr == nullptr || entry->ifa_broadaddr->sa_family != AF_INET) continue;
        address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        broadcast = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr);
        found = true;
    }
    freeifaddrs(interfaces);
    return found;
}

bool RoutesThroughLoopback(std::uint32_t ipv4) {
    // A connected datagram socket takes the source address of its route: a 127/8 source
    // means the route is the loopback interface. Nothing is sent.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const int on = 1;
    // Linux refuses to connect a datagram socket to a broadcast address without this option, and
    // such an address may be the one asked about.
    setsockopt(probe, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    sockaddr_in target;
    std::memset(&target, 0, sizeof(target));
    target.sin_family = AF_INET;
    target.sin_port = htons(9);
    target.sin_addr.s_addr = htonl(ipv4);
    bool loopback = false;
    // Connecting a datagram socket only makes the kernel choose a route and source address, which
    // getsockname then reads. Without a route connect fails and the answer stays false.
    if (::connect(probe, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0) {
        sockaddr_in source;
        socklen_t length = sizeof(source);
        if (::getsockname(probe, reinterpret_cast<sockaddr*>(&source), &length) == 0) loopback = IsLoopback(source);
    }
    ::close(probe);
    return loopback;
}

void RestrictSocketsToLoopback(bool restrict) { g_LoopbackOnly.store(restrict); }

bool AreSocketsRestrictedToLoopback() { return g_LoopbackOnly.load(); }

} // namespace PAL
