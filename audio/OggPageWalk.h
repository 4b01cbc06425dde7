// The pages of an Ogg file, walked from header to header with each page's checksum checked
// and nothing decoded: where the pages end (what follows is junk the decoder need not
// search), and what the links and granule positions claim, so a length read from granules
// can be checked.
#pragma once

#include <cstdint>
#include <cstdio>

struct OggPageWalk {
    // The byte after the last page found; the file is read by the decoder up to here.
    std::int64_t end = 0;
    std::int64_t pages = 0;
    // Runs of beginning-of-stream pages: each starts a link of a joined file.
    int links = 0;
    // Packets that end on the pages. A Vorbis packet decodes to at most 4096 frames, so
    // this bounds what the file can decode to.
    std::uint64_t packets = 0;
    // A link's last page gives no granule position, or a stream's positions go back:
    // the length the decoder reads from them is not what plays.
    bool granulesUntrusted = false;
};

// Walks the pages from the start of `file` (of `fileSize` bytes). After a damaged page the
// next page is looked for within one maximal page's distance; beyond that the pages end.
// Costs a read of each page and one bounded search, whatever follows the last page.
OggPageWalk WalkOggPages(std::FILE* file, std::int64_t fileSize);
