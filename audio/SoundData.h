// One WAV or Ogg Vorbis file as the sound engine holds it: its sample layout, the OpenAL
// format that plays it, and either all of its PCM samples or one chunk that is refilled
// as the file is read.
#pragma once

#include "core/String.h"

#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What the decoder reads of an Ogg file: its bytes up to the end of the last page, so a
// tail after the pages is never searched.
struct OggByteSource {
    std::FILE* file = nullptr;
    std::int64_t end = 0;
    std::int64_t position = 0;
};

class SoundData {
public:
    enum Type : std::int32_t { kWav = 0, kOgg = 1 };

    // Error codes of the operations (0 is success).
    static constexpr int kErrorOpen = -1;       // path too short, or the file cannot be opened
    static constexpr int kErrorFormat = -2;     // anything in the file that cannot be played
    static constexpr int kErrorNoFile = -13;    // the record has no open file
    static constexpr int kErrorNoVorbis = -16;  // the vorbisfile functions are not registered

    // A whole load larger than this is refused: a few bytes of Vorbis can claim (or
    // decode to) far more PCM than a game's music ever holds.
    static constexpr std::uint32_t kMaximumWholeSize = 256u * 1024u * 1024u;

    struct FormatBlock {
        std::uint16_t formatTag = 0;
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0;
        std::uint32_t byteRate = 0;
        std::uint16_t blockAlign = 0;
        std::uint16_t bitsPerSample = 0;
        std::uint16_t extensionSize = 0;
        std::uint16_t validBitsPerSample = 0;
        std::uint32_t channelMask = 0;
        std::uint8_t subFormat[16] = {};
    };

    SoundData();
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // The vorbisfile operations: until registered, Ogg opens, rewinds and seeks give
    // kErrorNoVorbis. Registrations are counted, so one engine's end does not take them
    // from another that is still alive.
    static void RegisterVorbisFunctions();
    static void ClearVorbisFunctions();
    static bool AreVorbisFunctionsRegistered();

    // Type by the last three characters of the path, in any letter case (".oga" is Ogg
    // Vorbis). A hint only: Open goes by what the file's bytes say it is.
    int DetectType(const char* path);
    // Opens the file through the platform's path resolver and leaves it at the first
    // PCM byte. A WAV or Ogg Vorbis file is recognised by its content, whatever its name.
    int Open(const char* path);
    // The same on a stream already open for reading; the record takes the stream and
    // closes it. `path` names the file in reports and is recorded on success.
    int OpenStream(std::FILE* file, const char* path);
    int SelectFormat();
    // Reads the next chunk (at most the chunk size) into the data buffer; 0 bytes means
    // the end of the data.
    int ReadChunk(std::uint32_t& bytesRead);
    int Rewind();
    // WAV: PCM byte offset from the first sample. Ogg: a byte position in the compressed
    // stream (ov_raw_seek), not a sample position.
    int Seek(std::int64_t offset);
    int Close();
    // Opens, reads every PCM byte into the data buffer and closes the file.
    int ReadAll(const char* path);
    // ReadAll on a stream already open for reading (see OpenStream).
    int ReadAllFromStream(std::FILE* file, const char* path);
    // What ReadAll does after its open, for a file Open has opened: one open serves a
    // caller that decides by the size whether to stream or to load whole.
    int ReadOpened();
    void ResetWave();

    const Core::String& GetPath() const { return m_Path; }
    double GetDuration() const { return m_Duration; }
    Type GetType() const { return m_Type; }
    int GetFormatKind() const { return m_FormatKind; }
    const FormatBlock& GetFormat() const { return m_Format; }
    ALenum GetALFormat() const { return m_ALFormat; }
    std::uint32_t GetDataSize() const { return m_DataSize; }
    std::uint32_t GetDataOffset() const { return m_DataOffset; }
    bool HasFile() const { return m_WavFile != nullptr || m_OggInfo != nullptr; }

    // The PCM bytes held: all of them after a whole load, one chunk while streaming.
    std::vector<std::uint8_t>& GetData() { return m_Data; }
    const std::vector<std::uint8_t>& GetData() const { return m_Data; }
    void FreeData() { std::vector<std::uint8_t>().swap(m_Data); }

    std::uint32_t GetChunkSize() const { return m_ChunkSize; }
    // Rounded down to whole sample frames; the chunk buffer is sized to it.
    void SetChunkSize(std::uint32_t bytes);

    // A streamed sound made for one source is freed with that source; a sound kept for
    // many plays (a jukebox track) lives until the engine releases everything.
    bool IsFreedWithSource() const { return m_FreedWithSource; }
    void SetFreedWithSource(bool freed) { m_FreedWithSource = freed; }

    float GetLoopStartFraction() const { return m_LoopStartFraction; }
    void SetLoopStartFraction(float fraction) { m_LoopStartFraction = fraction; }

    // The OpenAL buffer names the sound owns; deleted with the record.
    std::vector<ALuint>& GetBuffers() { return m_Buffers; }
    const std::vector<ALuint>& GetBuffers() const { return m_Buffers; }

    // Links of a joined Ogg file that play: the first and those after it with the same
    // channel count and rate. Later links are not played (the sound ends there).
    int GetPlayableOggLinks() const { return m_OggLinks; }

private:
    // The operations without their report; a refusal leaves its reason in m_Refusal.
    int OpenPath(const char* path);
    int OpenFromStream(std::FILE* file, const char* path);
    int OpenOgg(std::FILE* file, const std::uint8_t* head, std::size_t headSize);
    int OpenWav(std::FILE* file);
    // The checks of a walked WAV file's format, in the order a reader would explain them.
    int CheckWavFormat(bool foundFormat, bool foundData, std::uint32_t formatSize, std::uint16_t otherTag);
    int ReadRest();
    // The bytes of PCM the playable links decode to from where the decoder is, counted by
    // decoding them; false past 4 GB. The decoder is left at the end of what it decoded.
    bool CountDecodedOggBytes(std::uint64_t& bytes);
    void ForgetFile();
    void ClearOgg();
    // Records why the file is refused and returns `code`.
    int Refuse(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Reports a refusal (or, after success, what is left out) once, and returns `result`.
    int Reported(const char* path, int result);
    // Decodes up to `request` bytes of 16-bit PCM of the playable links, skipping holes
    // in the stream; 5.1, 6.1 and 7.1 frames are reordered from the Vorbis to the OpenAL
    // channel order.
    std::uint32_t ReadOggPcm(std::uint8_t* buffer, std::uint32_t request);
    bool IsPlayableOggLink(int link);

    Type m_Type = kWav;
    int m_FormatKind = 1;
    FormatBlock m_Format;
    std::vector<std::uint8_t> m_Data;
    std::uint32_t m_DataSize = 0;
    double m_Duration = 0.0;
    std::FILE* m_WavFile = nullptr;
    std::uint32_t m_DataOffset = 0;
    OggVorbis_File m_OggStream{};
    OggByteSource m_OggSource;
    vorbis_info* m_OggInfo = nullptr;
    int m_OggLinks = 0;
    // Set once the decoder has reached a link that is not played, until a seek.
    bool m_OggPastPlayableLinks = false;
    std::string m_Refusal;
    std::string m_Notice;
    Core::String m_Path;
    ALenum m_ALFormat = 0;
    std::vector<ALuint> m_Buffers;
    std::uint32_t m_ChunkSize = 0;
    float m_LoopStartFraction = 0.0f;
    bool m_FreedWithSource = false;
};
