// The host's log lines of refused relays, at most one an address a second.
#include "network/RelayRefusalLog.h"

#include <cstdio>

namespace Kelvane {

namespace {

std::uint32_t AddSaturated(std::uint32_t left, std::uint32_t right) {
    return left > std::numeric_limits<std::uint32_t>::max() - right ? std::numeric_limits<std::uint32_t>::max()
                                                                    : left + right;
}

} // namespace

void RelayRefusalLog::Note(std::uint32_t address, std::uint32_t player, std::uint32_t count) {
    if (count == 0) return;
    Entry& entry = m_Entries[address];
    // The refusals of one player are told together (RelayBudget), so a player is counted
    // again only when another came between its notes.
    if (entry.count == 0 || entry.lastPlayer != player) entry.players = AddSaturated(entry.players, 1);
    entry.count = AddSaturated(entry.count, count);
    entry.lastPlayer = player;
}

std::vector<RelayRefusalLog::Line> RelayRefusalLog::TakeLinesToWrite(double now) {
    std::vector<Line> due;
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        Entry& entry = it->second;
        const bool quietLongEnough = now - entry.writtenAt >= kLineMilliseconds;
        if (entry.count > 0 && quietLongEnough) {
            due.push_back({it->first, entry.lastPlayer, entry.players, entry.count});
            entry.count = 0;
            entry.players = 0;
            entry.writtenAt = now;
            ++it;
        } else if (entry.count == 0 && quietLongEnough) {
            // Nothing held back, and the next refusal may be written at once: forgotten.
            it = m_Entries.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

std::string RelayRefusalLog::Describe(const Line& line, double bytesPerSecond, double burstBytes) {
    // Players are named by ID only: a name is the player's own text.
    char words[256];
    if (line.players <= 1) {
        std::snprintf(words, sizeof(words),
                      "The host did not relay %u message%s of player %u: over its allowance of %.0f bytes a second "
                      "(%.0f at once).",
                      line.count, line.count == 1 ? "" : "s", line.player, bytesPerSecond, burstBytes);
    } else {
        std::snprintf(words, sizeof(words),
                      "The host did not relay %u message%s of %u players from one machine, the last of them "
                      "player %u: over its allowance of %.0f bytes a second (%.0f at once).",
                      line.count, line.count == 1 ? "" : "s", line.players, line.player, bytesPerSecond, burstBytes);
    }
    return words;
}

} // namespace Kelvane
