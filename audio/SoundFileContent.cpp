// Recognising sound files by their bytes, and naming what is in them.
#include "audio/SoundFileContent.h"

#include <vorbis/codec.h>

#include <cctype>
#include <cstring>

bool IsRiffHead(const std::uint8_t* head, std::size_t size) {
    if (head == nullptr || size < 4) return false;
    const char riff[] = "RIFF";
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::toupper(head[i]) != riff[i]) return false;
    }
    return true;
}

bool IsOggHead(const std::uint8_t* head, std::size_t size) {
    return head != nullptr && size >= 4 && std::memcmp(head, "OggS", 4) == 0;
}

const char* OggCodecName(const std::uint8_t* head, std::size_t size) {
    // Page header: 27 bytes, the last of which counts the segment table's entries; the
    // first packet follows the table.
    if (!IsOggHead(head, size) || size < 27) return nullptr;
    const std::size_t packet = 27 + std::size_t{head[26]};
    if (packet >= size) return nullptr;
    const std::uint8_t* bytes = head + packet;
    const std::size_t left = size - packet;
    struct Signature {
        const char* bytes;
        std::size_t length;
        const char* name;
    };
    static const Signature kSignatures[] = {
        {"\x01vorbis", 7, "Vorbis"}, {"OpusHead", 8, "Opus"},   {"\x7f" "FLAC", 5, "FLAC"},
        {"Speex   ", 8, "Speex"},    {"\x80theora", 7, "Theora"}, {"fishead", 7, "a skeleton track"},
    };
    for (const Signature& signature : kSignatures) {
        if (left >= signature.length && std::memcmp(bytes, signature.bytes, signature.length) == 0)
            return signature.name;
    }
    return nullptr;
}

const char* VorbisErrorText(int code) {
    switch (code) {
        case OV_EREAD: return "a read of the file failed";
        case OV_ENOTVORBIS: return "it holds no Vorbis data";
        case OV_EVERSION: return "its Vorbis version is not one this decoder reads";
        case OV_EBADHEADER: return "its Vorbis headers are damaged";
        case OV_EFAULT: return "the decoder failed on it";
        default: return "the decoder refused it";
    }
}

const char* WaveFormatTagName(std::uint16_t tag) {
    switch (tag) {
        case 0x0001: return "PCM";
        case 0x0002: return "Microsoft ADPCM";
        case 0x0003: return "IEEE float";
        case 0x0006: return "A-law";
        case 0x0007: return "mu-law";
        case 0x0011: return "IMA ADPCM";
        case 0x0031: return "GSM 6.10";
        case 0x0050: return "MPEG audio";
        case 0x0055: return "MPEG layer 3";
        case 0xFFFE: return "extensible";
        default: return nullptr;
    }
}

bool WaveSubFormatTag(const std::uint8_t (&subFormat)[16], std::uint16_t& tag) {
    // xxxxxxxx-0000-0010-8000-00AA00389B71, the first field little-endian.
    static const std::uint8_t kTail[14] = {0, 0, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (std::memcmp(subFormat + 2, kTail, sizeof kTail) != 0) return false;
    tag = static_cast<std::uint16_t>(subFormat[0] | (subFormat[1] << 8));
    return true;
}
