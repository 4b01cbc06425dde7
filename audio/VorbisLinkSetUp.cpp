// Each link's set-up, made once before any decoding: its codebooks are built and kept in
// the link's information, where the decoder finds them on every later set-up.
#include "audio/VorbisLinkSetUp.h"

#include <vorbis/codec.h>

int CountLinksTheDecoderSetsUp(OggVorbis_File& stream, int links) {
    for (int link = 0; link < links; ++link) {
        vorbis_info* info = ov_info(&stream, link);
        if (info == nullptr) return link;
        vorbis_dsp_state decoder;
        // A failed set-up clears the decoder state itself.
        if (vorbis_synthesis_init(&decoder, info) != 0) return link;
        vorbis_dsp_clear(&decoder);
    }
    return links;
}
