// Addresses: the 16-byte record is written byte by byte, so its layout never depends on
// the machine's structures or byte order.
#include "network/engine/NetworkAddress.h"

#include "platform/Sockets.h"

#include <cstring>

namespace Network {

// Starts from 16 zero bytes, then stores the family low byte first: family 2 gives 02 00. Port,
// IPv4 address and padding stay zero, which is the any-address.
NetworkAddress::NetworkAddress() {
    std::memset(m_SocketAddress, 0, kSize);
    m_SocketAddress[0] = static_cast<std::uint8_t>(PAL::kAddressFamilyIPv4 & 0xFF);
    m_SocketAddress[1] = static_cast<std::uint8_t>(PAL::kAddressFamilyIPv4 >> 8);
}

// Delegating first matters: ResolveAddress reads the object's text before it overwrites anything,
// so the object must already be whole.
NetworkAddress::NetworkAddress(const char* host, int port) : NetworkAddress() {
    ResolveAddress(host, port, *this);
}

std::uint16_t NetworkAddress::GetFamily() const {
    return static_cast<std::uint16_t>(m_SocketAddress[0] | (m_SocketAddress[1] << 8));
}

std::uint16_t NetworkAddress::GetPort() const {
    // The port is stored high byte first, unlike the family: port 8080 (0x1F90) is held as 1F 90.
    return static_cast<std::uint16_t>((m_SocketAddress[2] << 8) | m_SocketAddress[3]);
}

void NetworkAddress::SetPort(std::uint16_t port) {
    m_SocketAddress[2] = static_cast<std::uint8_t>(port >> 8);
    m_SocketAddress[3] = static_cast<std::uint8_t>(port & 0xFF);
}

std::uint32_t NetworkAddress::GetIPv4() const {
    // Each byte is widened before its shift, because a byte of 128 or more moved 24 places would
    // not fit a signed int. Bytes 7F 00 00 01 give 0x7F000001, 127.0.0.1.
    return (static_cast<std::uint32_t>(m_SocketAddress[4]) << 24) | (static_cast<std::uint32_t>(m_SocketAddress[5]) << 16) |
           (static_cast<std::uint32_t>(m_SocketAddress[6]) << 8) | m_SocketAddress[7];
}

void NetworkAddress::SetIPv4(std::uint32_t ipv4) {
    m_SocketAddress[4] = static_cast<std::uint8_t>(ipv4 >> 24);
    m_SocketAddress[5] = static_cast<std::uint8_t>(ipv4 >> 16);
    m_SocketAddress[6] = static_cast<std::uint8_t>(ipv4 >> 8);
    m_SocketAddress[7] = static_cast<std::uint8_t>(ipv4);
}

void NetworkAddress::UpdateText() {
    char text[16];
    PAL::FormatIPv4(GetIPv4(), text);
    m_Text = text;
}

bool NetworkAddress::IsSameEndpoint(const NetworkAddress& other) const {
    return GetPort() == other.GetPort() && GetIPv4() == other.GetIPv4();
}

void ResolveAddress(const char* host, int port, NetworkAddress& address) {
    // Copied first because the reset below empties the text, and a null host must leave it as it
    // was.
    const Core::String text = address.GetText();
    address = NetworkAddress();
    address.SetText(text);
    // Only the low 16 bits count, read as signed: 27015 stays 27015, while 40000 becomes -25536
    // and is stored as port 0.
    const std::int16_t signedPort = static_cast<std::int16_t>(port & 0xFFFF);
    address.SetPort(signedPort > 0 ? static_cast<std::uint16_t>(signedPort) : 0);
    if (host == nullptr) return;
    address.SetText(host);
    std::uint32_t ipv4 = 0;
    // A name that resolves to 255.255.255.255 is stored as 0, as an unresolved one.
    if (!PAL::ResolveHostIPv4(host, ipv4) || ipv4 == 0xFFFFFFFFu) ipv4 = 0;
    address.SetIPv4(ipv4);
}

} // namespace Network
