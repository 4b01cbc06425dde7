// Whether the Vorbis decoder can be set up for each link of an opened Ogg file, tried
// once while nothing decodes.
#pragma once

#include <vorbis/vorbisfile.h>

// The links, from the first, that the decoder can be set up for: at most `links`, and
// fewer when a link's codebooks cannot be built. The decoder keeps what it half built of
// a link whose set-up failed, and set up a second time (after a seek, or a rewind that
// plays it again) it decodes with the books it never finished and divides by zero: a
// link counted out here must never be decoded.
int CountLinksTheDecoderSetsUp(OggVorbis_File& stream, int links);
