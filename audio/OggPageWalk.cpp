// Ogg pages read one after another: 27 fixed bytes, the segment table, then a body whose
// length the table gives; a page counts only when its checksum holds, so junk that merely
// starts like a page header ends the walk.
#include "audio/OggPageWalk.h"

#include <ogg/ogg.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kFixedHeaderSize = 27;
// The largest page: its header, a full segment table and 255 segments of 255 bytes. A
// damaged page is followed by the next one within this distance, or by none.
constexpr std::int64_t kLargestPage = 27 + 255 + 255 * 255;

constexpr std::uint8_t kBeginsStream = 0x02;

// Places that start like a page but are none, tried one after another before the pages
// are taken to have ended: a damaged page costs one, a tail of junk no more than these.
constexpr int kMostFailedCaptures = 16;

// Streams (by serial number) followed per link for granules that go back; a file naming
// more than this in one link is unusual and the rest are not followed.
constexpr std::size_t kFollowedStreams = 16;

std::uint32_t U32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::int64_t I64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return static_cast<std::int64_t>(value);
}

bool ReadAt(std::FILE* file, std::int64_t position, std::uint8_t* buffer, std::size_t count) {
    return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0 && std::fread(buffer, 1, count, file) == count;
}

// Whether the checksum in the page's header is the one its bytes give.
bool ChecksumHolds(std::uint8_t* header, std::size_t headerSize, std::uint8_t* body, std::size_t bodySize) {
    std::uint8_t stored[4];
    std::memcpy(stored, header + 22, 4);
    ogg_page page;
    page.header = header;
    page.header_len = static_cast<long>(headerSize);
    page.body = body;
    page.body_len = static_cast<long>(bodySize);
    ogg_page_checksum_set(&page);
    const bool holds = std::memcmp(stored, header + 22, 4) == 0;
    std::memcpy(header + 22, stored, 4);
    return holds;
}

bool IsPageHeader(const std::uint8_t* header) {
    return std::memcmp(header, "OggS", 4) == 0 && header[4] == 0 && (header[5] & ~0x07) == 0;
}

// The position of the next "OggS" in [from, limit), or -1.
std::int64_t NextCapture(std::FILE* file, std::int64_t from, std::int64_t limit) {
    const std::int64_t length = limit - from;
    if (length < 4) return -1;
    std::vector<std::uint8_t> window(static_cast<std::size_t>(length));
    if (!ReadAt(file, from, window.data(), window.size())) return -1;
    for (std::size_t i = 0; i + 4 <= window.size(); ++i) {
        const void* found = std::memchr(window.data() + i, 'O', window.size() - 3 - i);
        if (found == nullptr) return -1;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - window.data());
        if (std::memcmp(window.data() + i, "OggS", 4) == 0) return from + static_cast<std::int64_t>(i);
    }
    return -1;
}

// Whether a link's length can be taken from its granule positions, given its last page's
// position and its page count. The last page must say where the link ends; and a link
// whose samples all sit on one page after its headers has no earlier position to check
// that one against (decoding such a short link to measure it costs little).
bool LinkLengthCheckable(std::int64_t lastGranule, int pages) {
    constexpr int kHeaderPages = 2;
    return lastGranule != -1 && pages > kHeaderPages + 1;
}

struct FollowedStream {
    std::uint32_t serial;
    std::int64_t granule;
};

} // namespace

OggPageWalk WalkOggPages(std::FILE* file, std::int64_t fileSize) {
    OggPageWalk walk;
    std::vector<FollowedStream> streams;
    std::vector<std::uint8_t> bodyBytes;
    std::int64_t lastGranule = 0;
    bool previousBegan = false;
    int pagesInLink = 0;
    std::int64_t position = 0;
    int failures = 0;
    // Moves to the next capture pattern after a failed one, within one largest page of the
    // last good page's end.
    auto resync = [&](std::int64_t from) {
        if (++failures > kMostFailedCaptures) return false;
        const std::int64_t limit = std::min(fileSize, walk.end + kLargestPage + 3);
        const std::int64_t next = from < limit ? NextCapture(file, from, limit) : -1;
        if (next < 0) return false;
        position = next;
        return true;
    };
    while (position + static_cast<std::int64_t>(kFixedHeaderSize) <= fileSize) {
        std::uint8_t header[kFixedHeaderSize + 255];
        if (!ReadAt(file, position, header, kFixedHeaderSize)) break;
        if (!IsPageHeader(header)) {
            if (!resync(position + 1)) break;
            continue;
        }
        const std::size_t segments = header[26];
        if (!ReadAt(file, position + static_cast<std::int64_t>(kFixedHeaderSize), header + kFixedHeaderSize, segments))
            break;
        std::int64_t body = 0;
        std::uint64_t packetEnds = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            const std::uint8_t lacing = header[kFixedHeaderSize + i];
            body += lacing;
            if (lacing < 255) ++packetEnds;
        }
        const std::int64_t pageEnd = position + static_cast<std::int64_t>(kFixedHeaderSize + segments) + body;
        // A page cut off by the end of the file cannot be decoded.
        if (pageEnd > fileSize) break;
        bodyBytes.resize(static_cast<std::size_t>(body));
        if (std::fread(bodyBytes.data(), 1, bodyBytes.size(), file) != bodyBytes.size()) break;
        if (!ChecksumHolds(header, kFixedHeaderSize + segments, bodyBytes.data(), bodyBytes.size())) {
            if (!resync(position + 1)) break;
            continue;
        }
        failures = 0;

        walk.packets += packetEnds;
        const std::uint8_t flags = header[5];
        const std::int64_t granule = I64(header + 6);
        const std::uint32_t serial = U32(header + 14);
        const bool begins = (flags & kBeginsStream) != 0;
        if (begins && !previousBegan) {
            if (walk.links > 0 && !LinkLengthCheckable(lastGranule, pagesInLink)) walk.granulesUntrusted = true;
            ++walk.links;
            pagesInLink = 0;
            streams.clear();
        }
        ++pagesInLink;
        previousBegan = begins;
        if (granule != -1) {
            auto followed = std::find_if(streams.begin(), streams.end(),
                                         [serial](const FollowedStream& s) { return s.serial == serial; });
            if (followed != streams.end()) {
                if (granule < followed->granule) walk.granulesUntrusted = true;
                followed->granule = granule;
            } else if (streams.size() < kFollowedStreams) {
                streams.push_back(FollowedStream{serial, granule});
            }
        }
        lastGranule = granule;
        ++walk.pages;
        walk.end = pageEnd;
        position = pageEnd;
    }
    if (walk.pages > 0 && !LinkLengthCheckable(lastGranule, pagesInLink)) walk.granulesUntrusted = true;
    return walk;
}
