// What a sound file's own bytes say it is: the container from its first bytes, and the
// names of the codecs and formats it may hold, for the reason given when it is refused.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes read from the start of a file to tell what it holds: an Ogg page header with
// its largest segment table and the first bytes of its first packet.
constexpr std::size_t kSoundFileHeadSize = 27 + 255 + 8;

// "RIFF" in any letter case (the WAV reader then wants "WAVE" at byte 8).
bool IsRiffHead(const std::uint8_t* head, std::size_t size);
// "OggS": an Ogg page, whatever codec it carries.
bool IsOggHead(const std::uint8_t* head, std::size_t size);

// The kind of a sound file neither reader takes ("an MP3 file", "a FLAC file", ...), or
// null when the bytes name none that is known.
const char* OtherSoundFileName(const std::uint8_t* head, std::size_t size);

// The codec of the first packet of an Ogg file ("Vorbis", "Opus", "FLAC", ...), or null
// when the bytes name none that is known.
const char* OggCodecName(const std::uint8_t* head, std::size_t size);

// What a vorbisfile error code says about the stream.
const char* VorbisErrorText(int code);

// The name of a WAVE format tag ("IEEE float", "A-law", ...), or null when unknown.
const char* WaveFormatTagName(std::uint16_t tag);

// The format tag an extensible file's sub-format stands for: the GUIDs of the common
// formats are a tag followed by one fixed tail. False for any other GUID.
bool WaveSubFormatTag(const std::uint8_t (&subFormat)[16], std::uint16_t& tag);
