// The one address type of the socket engine: an IPv4 socket address in its fixed 16-byte
// record, and a text form that is kept only where the callers set it.
#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>

namespace Network {

class NetworkAddress {
public:
    static constexpr std::size_t kSize = 16;

    // The any-address: family 2, port 0, address 0, empty text.
    NetworkAddress();
    // From a host text (dotted or a name) and a port, as ResolveAddress.
    NetworkAddress(const char* host, int port);

    // The 16 bytes passed to every socket call and written unchanged into wire records.
    const std::uint8_t* GetSocketAddress() const { return m_SocketAddress; }
    std::uint8_t* GetSocketAddress() { return m_SocketAddress; }

    std::uint16_t GetFamily() const;
    std::uint16_t GetPort() const;
    void SetPort(std::uint16_t port);
    // Host order: a.b.c.d is a << 24 | b << 16 | c << 8 | d.
    std::uint32_t GetIPv4() const;
    void SetIPv4(std::uint32_t ipv4);

    const Core::String& GetText() const { return m_Text; }
    void SetText(const Core::String& text) { m_Text = text; }
    // The text becomes the dotted form of the IPv4 address.
    void UpdateText();

    // Same port and IPv4 address; family, padding and text are not compared.
    bool IsSameEndpoint(const NetworkAddress& other) const;

private:
    std::uint8_t m_SocketAddress[kSize];
    Core::String m_Text;
};

// Fills `address`: family 2; the port when it reads as a positive signed 16-bit value,
// otherwise 0 (the system then picks one at bind); for a host, the text and its IPv4
// address (0 when the host is neither dotted nor a name the lookup finds). A null host
// leaves address 0 and the text as it was.
void ResolveAddress(const char* host, int port, NetworkAddress& address);

} // namespace Network
