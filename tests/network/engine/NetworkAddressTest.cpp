// Addresses: the 16-byte record, how a host text and a port become one, and endpoint
// comparison.
#include "network/engine/NetworkAddress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Copies the 16 bytes out, so a mismatch is reported as two whole records rather than as one
// differing byte.
std::vector<std::uint8_t> Record(const Network::NetworkAddress& address) {
    return std::vector<std::uint8_t>(address.GetSocketAddress(), address.GetSocketAddress() + 16);
}

TEST(NetworkAddress, RecordIsFamilyPortAddressAndZeros) {
    Network::NetworkAddress address("192.168.1.7", 3000);
    // The family 2 is stored low byte first, but the port is stored high byte first: 3000 is
    // 0x0BB8, hence 0x0B, 0xB8. The address octets follow in written order, then eight zeros.
    const std::vector<std::uint8_t> expected = {2, 0, 0x0B, 0xB8, 192, 168, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Record(address), expected);
    EXPECT_EQ(address.GetIPv4(), 0xC0A80107u);
    EXPECT_EQ(address.GetPort(), 3000);
    EXPECT_EQ(address.GetText(), Core::String("192.168.1.7"));
}

TEST(NetworkAddress, HostAndPortRules) {
    struct Case {
        const char* name;
        const char* host;
        int port;
        std::uint32_t ipv4;
        std::uint16_t expectedPort;
        const char* text;
    };
    // A port outside 0 to 32767 becomes 0 without spoiling the address: 40000 and -5 both keep
    // 10.0.0.1. Likewise, an address that reads as 0 keeps its port and its text.
    const Case cases[] = {
        {"no host", nullptr, 3000, 0, 3000, ""},
        {"dotted, port 0 left to the system", "192.168.1.7", 0, 0xC0A80107u, 0, "192.168.1.7"},
        {"highest usable port", "10.0.0.1", 32767, 0x0A000001u, 32767, "10.0.0.1"},
        {"port above 32767", "10.0.0.1", 40000, 0x0A000001u, 0, "10.0.0.1"},
        {"negative port", "10.0.0.1", -5, 0x0A000001u, 0, "10.0.0.1"},
        {"name from the hosts file", "localhost", 80, 0x7F000001u, 80, "localhost"},
        {"all ones reads as unresolved", "255.255.255.255", 1, 0, 1, "255.255.255.255"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Network::NetworkAddress address(test.host, test.port);
        EXPECT_EQ(address.GetFamily(), 2);
        EXPECT_EQ(address.GetIPv4(), test.ipv4);
        EXPECT_EQ(address.GetPort(), test.expectedPort);
        EXPECT_EQ(address.GetText(), Core::String(test.text));
    }
}

TEST(NetworkAddress, TextIsKeptUntilUpdated) {
    Network::NetworkAddress any;
    EXPECT_TRUE(any.GetText().empty());
    any.UpdateText();
    EXPECT_EQ(any.GetText(), Core::String("0.0.0.0"));

    // The text starts as the name that was given; UpdateText replaces it with the dotted form of
    // the resolved address.
    Network::NetworkAddress named("localhost", 5);
    named.UpdateText();
    EXPECT_EQ(named.GetText(), Core::String("127.0.0.1"));

    // A null host leaves the text of the record as it was.
    Network::ResolveAddress(nullptr, 9, named);
    EXPECT_EQ(named.GetText(), Core::String("127.0.0.1"));
    EXPECT_EQ(named.GetIPv4(), 0u);
}

TEST(NetworkAddress, SameEndpointComparesPortAndAddressOnly) {
    Network::NetworkAddress a("127.0.0.1", 4000);
    Network::NetworkAddress b("localhost", 4000);
    EXPECT_TRUE(a.IsSameEndpoint(b));
    b.SetPort(4001);
    EXPECT_FALSE(a.IsSameEndpoint(b));
    Network::NetworkAddress c("127.0.0.2", 4000);
    EXPECT_FALSE(a.IsSameEndpoint(c));
}

} // namespace
