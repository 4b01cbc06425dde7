// Recognising sound files by their bytes, and naming what is in them.
#include "audio/SoundFileContent.h"

#include <vorbis/codec.h>

#include <cctype>
#include <cstring>

// Classifies sound files from their leading bytes and turns format and decoder codes into short
// phrases for messages. The head checks take whatever bytes the caller has read and test pointer
// and length before looking at them. OggCodecName builds on IsOggHead, and a tag recovered by
// WaveSubFormatTag can be passed to WaveFormatTagName. Nothing keeps state, and the returned names
// are string literals that must not be freed.
bool IsRiffHead(const std::uint8_t* head, std::size_t size) {
    if (head == nullptr || size < 4) return false;
    const char riff[] = "RIFF";
    for (std::size_t i = 0; i < 4; ++i) {
        // Upper-casing lets "riff" pass as well; the bytes are unsigned, so toupper never gets a
        // negative value.
        if (std::toupper(head[i]) != riff[i]) return false;
    }
    return true;
}

bool IsOggHead(const std::uint8_t* head, std::size_t size) {
    return head != nullptr && size >= 4 && std::memcmp(head, "OggS", 4) == 0;
}

// Null means unrecognised or fewer than four bytes. The MPEG test masks the top three bits of the
// second byte: 0xFF 0xFB passes, since 0xFB & 0xE0 is 0xE0.
const char* OtherSoundFileName(const std::uint8_t* head, std::size_t size) {
    if (head == nullptr || size < 4) return nullptr;
    if (std::memcmp(head, "ID3", 3) == 0) return "an MP3 file";
    // An MPEG audio frame starts with eleven set bits.
    if (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) return "an MPEG audio file";
    if (std::memcmp(head, "fLaC", 4) == 0) return "a FLAC file";
    if (std::memcmp(head, "RF64", 4) == 0) return "a 64-bit RF64 wave file";
    if (std::memcmp(head, "RIFX", 4) == 0) return "a big-endian RIFX file";
    if (std::memcmp(head, "MThd", 4) == 0) return "a MIDI file";
    // The form type sits at offset 8, after a four-byte length, hence the twelve bytes.
    if (size >= 12 && std::memcmp(head, "FORM", 4) == 0 &&
        (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0))
        return "an AIFF file";
    if (std::memcmp(head, ".snd", 4) == 0) return "a Sun audio file";
    return nullptr;
}

const char* OggCodecName(const std::uint8_t* head, std::size_t size) {
    // Page header: 27 bytes, the last of which counts the segment table's entries; the
    // first packet follows the table.
    if (!IsOggHead(head, size) || size < 27) return nullptr;
    // With one table entry the packet starts at 28; with 255 it starts at 282.
    const std::size_t packet = 27 + std::size_t{head[26]};
    // Also keeps the unsigned subtraction below from wrapping.
    if (packet >= size) return nullptr;
    const std::uint8_t* bytes = head + packet;
    const std::size_t left = size - packet;
    struct Signature {
        const char* bytes;
        std::size_t length;
        const char* name;
    };
    // "\x7f" stands apart from "FLAC" because the hex escape would otherwise swallow the F.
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

// Any unlisted code, even zero, gets the default text, so call it only after a failure.
const char* VorbisErrorText(int code) {
    switch (code) {
        case OV_EREAD: return "a read of the file failed";
        case OV_ENOTVORBIS: return "it holds no Vorbis data";
        case OV_EVERSION: return "its Vorbis version is not one this decoder reads";
        case OV_EBADHEADER: return "its Vorbis headers are damaged";
        case OV_EFAULT: return "the decoder failed on it";
        case OV_EBADLINK: return "its codebooks are damaged";
        default: return "the decoder refused it";
    }
}

// Returns null for an unlisted tag, so check before printing.
const char* WaveFormatTagName(std::uint16_t tag) {
    switch (tag) {
        case 0x0001: return "PCM";
        case 0x0002: return "ADPCM";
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
    // On a mismatch `tag` is left untouched.
    if (std::memcmp(subFormat + 2, kTail, sizeof kTail) != 0) return false;
    // Bytes 03 00 give 0x0003, IEEE float.
    tag = static_cast<std::uint16_t>(subFormat[0] | (subFormat[1] << 8));
    return true;
}
