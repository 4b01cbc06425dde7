// The host's log of the relays it refused, kept by sending address: one line an address a
// second at most, however many players the address has been meanwhile. A machine that
// leaves and joins again is a new player each time, so a limit per player would let it
// write a line with every join; the refusals held back are counted in the address's next
// line, so none goes untold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Kelvane {

class RelayRefusalLog {
public:
    static constexpr double kLineMilliseconds = 1000.0;

    struct Line {
        std::uint32_t address;
        std::uint32_t player;   // the last player of the address with refusals
        std::uint32_t players;  // players with refusals counted in the line (1 or more)
        std::uint32_t count;    // refusals counted in the line
    };

    // `count` refusals of `player`, who sends from `address`.
    void Note(std::uint32_t address, std::uint32_t player, std::uint32_t count);
    // The lines due at `now` (milliseconds on one clock): one for each address with refusals
    // not yet written whose last line is kLineMilliseconds old, or that has had none.
    std::vector<Line> TakeLinesToWrite(double now);
    // The line in words, with the allowance the refusals were over.
    static std::string Describe(const Line& line, double bytesPerSecond, double burstBytes);
    void Clear() { m_Entries.clear(); }
    // Addresses with refusals not yet written or a line written within the last interval:
    // those of the players refused in the last second, at most.
    std::size_t GetSize() const { return m_Entries.size(); }

private:
    struct Entry {
        std::uint32_t count = 0;
        std::uint32_t players = 0;
        std::uint32_t lastPlayer = 0;
        double writtenAt = -std::numeric_limits<double>::infinity();
    };
    std::map<std::uint32_t, Entry> m_Entries;
};

} // namespace Kelvane
