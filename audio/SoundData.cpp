// The WAV and Ogg Vorbis readers: RIFF chunk walk with every size bounded by the file,
// Ogg through vorbisfile over 64-bit stdio callbacks that end at the last page, and the
// OpenAL format choice. A file is read as what its bytes say it is, and a refusal is
// reported with its reason.
#include "audio/SoundData.h"

#include "audio/OggPageWalk.h"
#include "audio/SoundFileContent.h"
#include "audio/SoundFileReport.h"
#include "audio/VorbisLinkSetUp.h"
#include "platform/PathResolver.h"

#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <limits>

namespace {

// The vorbisfile operations the reader calls, reachable only while an engine has
// registered them (the registration count).
struct VorbisFunctions {
    int (*clear)(OggVorbis_File*) = nullptr;
    long (*read)(OggVorbis_File*, char*, int, int, int, int, int*) = nullptr;
    int (*rawSeek)(OggVorbis_File*, ogg_int64_t) = nullptr;
    ogg_int64_t (*pcmTotal)(OggVorbis_File*, int) = nullptr;
    vorbis_info* (*info)(OggVorbis_File*, int) = nullptr;
    // The open in its two halves: the first link's headers, then the search of the links
    // (so a leak check can tell a failing search, which vorbisfile cleans up itself, from
    // a stream left open).
    int (*testCallbacks)(void*, OggVorbis_File*, const char*, long, ov_callbacks) = nullptr;
    int (*testOpen)(OggVorbis_File*) = nullptr;
    long (*streams)(OggVorbis_File*) = nullptr;
};

VorbisFunctions g_Vorbis;
int g_VorbisRegistrations = 0;

// Stream callbacks over a C stdio file cut at the end of its last Ogg page; seeks and
// positions are 64-bit so files past 2 GB seek correctly.
size_t ReadCallback(void* destination, size_t size, size_t count, void* source) {
    OggByteSource& bytes = *static_cast<OggByteSource*>(source);
    if (size == 0 || bytes.file == nullptr) return 0;
    const std::int64_t left = std::max<std::int64_t>(0, bytes.end - bytes.position);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(
        static_cast<std::uint64_t>(left) / size, count));
    const std::size_t got = std::fread(destination, size, wanted, bytes.file);
    bytes.position += static_cast<std::int64_t>(got * size);
    return got;
}
int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    OggByteSource& bytes = *static_cast<OggByteSource*>(source);
    std::int64_t target = offset;
    if (whence == SEEK_CUR) target = bytes.position + offset;
    if (whence == SEEK_END) target = bytes.end + offset;
    if (bytes.file == nullptr || target < 0 || target > bytes.end) return -1;
    if (fseeko(bytes.file, static_cast<off_t>(target), SEEK_SET) != 0) return -1;
    bytes.position = target;
    return 0;
}
int CloseCallback(void* source) {
    OggByteSource& bytes = *static_cast<OggByteSource*>(source);
    const int result = bytes.file != nullptr ? std::fclose(bytes.file) : 0;
    bytes = OggByteSource();
    return result;
}
long TellCallback(void* source) { return static_cast<long>(static_cast<OggByteSource*>(source)->position); }

constexpr ov_callbacks kBoundedCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

bool SameLetters(const char* a, const char* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::uint16_t U16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
std::uint32_t U32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

ALenum FormatByName(const char* name) { return alGetEnumValue(name); }

// A RIFF chunk walk's reads through a buffer of its own: headers and small chunks are
// read from it and skips are a position moved, so a chunk costs no call to the system
// and a walk over a run of tiny chunks costs a read a buffer, not a seek a chunk.
class ChunkCursor {
public:
    ChunkCursor(std::FILE* file, std::int64_t fileSize, std::int64_t position)
        : m_File(file), m_FileSize(fileSize), m_Position(position) {}

    std::int64_t Position() const { return m_Position; }

    // False, with nothing read, when fewer than `count` bytes are left.
    bool Read(std::uint8_t* destination, std::size_t count) {
        if (static_cast<std::int64_t>(count) > m_FileSize - m_Position) return false;
        while (count > 0) {
            if (m_Position < m_BufferStart || m_Position >= m_BufferStart + static_cast<std::int64_t>(m_BufferSize)) {
                if (!Fill()) return false;
            }
            const std::size_t offset = static_cast<std::size_t>(m_Position - m_BufferStart);
            const std::size_t take = std::min(count, m_BufferSize - offset);
            std::memcpy(destination, m_Buffer + offset, take);
            destination += take;
            count -= take;
            m_Position += static_cast<std::int64_t>(take);
        }
        return true;
    }

    // Moves past `count` bytes; false (at the end of the file) when fewer are left.
    bool Skip(std::int64_t count) {
        if (count > m_FileSize - m_Position) {
            m_Position = m_FileSize;
            return false;
        }
        m_Position += count;
        return true;
    }

private:
    bool Fill() {
        // Reading on from the last buffer needs no seek (a seek drops stdio's own buffer).
        const std::int64_t streamAt = m_BufferStart + static_cast<std::int64_t>(m_BufferSize);
        if ((m_BufferSize == 0 || m_Position != streamAt) &&
            fseeko(m_File, static_cast<off_t>(m_Position), SEEK_SET) != 0)
            return false;
        m_BufferStart = m_Position;
        m_BufferSize = std::fread(m_Buffer, 1, sizeof m_Buffer, m_File);
        return m_BufferSize > 0;
    }

    std::FILE* m_File;
    std::int64_t m_FileSize;
    std::int64_t m_Position;
    std::int64_t m_BufferStart = 0;
    std::size_t m_BufferSize = 0;
    std::uint8_t m_Buffer[4096];
};

constexpr int kMaximumHolesPerRead = 64;

// A four-character code as text, with anything unprintable shown as '?'.
void FourCharacterText(const std::uint8_t* bytes, char (&text)[5]) {
    for (int i = 0; i < 4; ++i) text[i] = std::isprint(bytes[i]) != 0 ? static_cast<char>(bytes[i]) : '?';
    text[4] = '\0';
}

bool HasOneBitAtMost(std::uint32_t mask) { return (mask & (mask - 1)) == 0; }

constexpr std::uint32_t kAnySpeakers = 0x80000000u;

// Where each OpenAL channel of a frame is in the Vorbis frame, by channel count (Vorbis
// orders surround front left, centre, front right, sides, rears, LFE last; OpenAL front
// left, front right, centre, LFE, then rears and sides).
struct ChannelOrder {
    int channels;
    int from[8];
};
constexpr ChannelOrder kOpenALFromVorbis[] = {
    {6, {0, 2, 1, 5, 3, 4}},           // FL C FR RL RR LFE -> FL FR C LFE RL RR
    {7, {0, 2, 1, 6, 5, 3, 4}},        // FL C FR SL SR RC LFE -> FL FR C LFE RC SL SR
    {8, {0, 2, 1, 7, 5, 6, 3, 4}},     // FL C FR SL SR RL RR LFE -> FL FR C LFE RL RR SL SR
};

void ReorderFrames(std::uint8_t* buffer, std::uint32_t bytes, int channels) {
    for (const ChannelOrder& order : kOpenALFromVorbis) {
        if (order.channels != channels) continue;
        const std::uint32_t frameBytes = static_cast<std::uint32_t>(channels) * 2;
        for (std::uint32_t frame = 0; frame + frameBytes <= bytes; frame += frameBytes) {
            std::int16_t in[8];
            std::int16_t out[8];
            std::memcpy(in, buffer + frame, frameBytes);
            for (int c = 0; c < channels; ++c) out[c] = in[order.from[c]];
            std::memcpy(buffer + frame, out, frameBytes);
        }
    }
}

} // namespace

void SoundData::RegisterVorbisFunctions() {
    if (g_VorbisRegistrations++ > 0) return;
    g_Vorbis.clear = ov_clear;
    g_Vorbis.read = ov_read;
    g_Vorbis.rawSeek = ov_raw_seek;
    g_Vorbis.pcmTotal = ov_pcm_total;
    g_Vorbis.info = ov_info;
    g_Vorbis.testCallbacks = ov_test_callbacks;
    g_Vorbis.testOpen = ov_test_open;
    g_Vorbis.streams = ov_streams;
}

void SoundData::ClearVorbisFunctions() {
    if (g_VorbisRegistrations == 0 || --g_VorbisRegistrations > 0) return;
    g_Vorbis = VorbisFunctions();
}

bool SoundData::AreVorbisFunctionsRegistered() { return g_VorbisRegistrations > 0; }

SoundData::SoundData() = default;

SoundData::~SoundData() {
    if (!m_Buffers.empty()) {
        alGetError();
        alDeleteBuffers(static_cast<ALsizei>(m_Buffers.size()), m_Buffers.data());
        alGetError();
    }
    ClearOgg();
    ResetWave();
}

void SoundData::ClearOgg() {
    m_OggLinks = 0;
    m_OggPastPlayableLinks = false;
    if (m_OggInfo == nullptr) return;
    // The stream was opened while the functions were registered; a record outliving every
    // engine still closes its file.
    if (g_Vorbis.clear != nullptr) {
        g_Vorbis.clear(&m_OggStream);
    } else {
        ov_clear(&m_OggStream);
    }
    m_OggInfo = nullptr;
    m_OggStream = OggVorbis_File{};
}

void SoundData::ResetWave() {
    FreeData();
    if (m_WavFile != nullptr) {
        std::fclose(m_WavFile);
        m_WavFile = nullptr;
    }
    m_DataSize = 0;
    m_Duration = 0.0;
    m_DataOffset = 0;
    m_FormatKind = 1;
    m_Format = FormatBlock();
}

void SoundData::SetChunkSize(std::uint32_t bytes) {
    const std::uint32_t align = m_Format.blockAlign;
    m_ChunkSize = align == 0 ? 0 : bytes - bytes % align;
    m_Data.assign(m_ChunkSize, 0);
}

int SoundData::DetectType(const char* path) {
    const std::size_t length = path == nullptr ? 0 : std::strlen(path);
    if (length < 3) return kErrorOpen;
    const char* tail = path + length - 3;
    if (SameLetters(tail, "WAV", 3)) {
        m_Type = kWav;
        return 0;
    }
    if (SameLetters(tail, "OGG", 3) || SameLetters(tail, "OGA", 3)) {
        m_Type = kOgg;
        return 0;
    }
    return kErrorFormat;
}

int SoundData::Refuse(int code, const char* format, ...) {
    char text[384];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    m_Refusal = text;
    return code;
}

int SoundData::Reported(const char* path, int result) {
    if (result != 0) {
        ReportSoundRefusal(path, result, m_Refusal.empty() ? "it cannot be read" : m_Refusal.c_str());
    } else if (!m_Notice.empty()) {
        ReportSoundNotice(path, m_Notice.c_str());
    }
    m_Refusal.clear();
    m_Notice.clear();
    return result;
}

void SoundData::ForgetFile() {
    ClearOgg();
    ResetWave();
    m_Path.clear();
    m_ALFormat = 0;
    m_Refusal.clear();
    m_Notice.clear();
}

int SoundData::Open(const char* path) { return Reported(path, OpenPath(path)); }

int SoundData::OpenStream(std::FILE* file, const char* path) { return Reported(path, OpenFromStream(file, path)); }

int SoundData::OpenPath(const char* path) {
    ForgetFile();
    const std::size_t length = path == nullptr ? 0 : std::strlen(path);
    if (length < 3) return Refuse(kErrorOpen, "its path is shorter than 3 characters");
    errno = 0;
    std::FILE* file = PAL::OpenFile(path, "rb");
    if (file == nullptr) {
        return Refuse(kErrorOpen, "it cannot be opened (%s)", errno != 0 ? std::strerror(errno) : "no such file");
    }
    return OpenFromStream(file, path);
}

int SoundData::OpenFromStream(std::FILE* file, const char* path) {
    ForgetFile();
    if (file == nullptr) return Refuse(kErrorOpen, "it cannot be opened");
    std::uint8_t head[kSoundFileHeadSize];
    const std::size_t headSize = std::fread(head, 1, sizeof head, file);
    if (fseeko(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return Refuse(kErrorFormat, "it cannot be read from its start");
    }
    int result = kErrorFormat;
    if (IsRiffHead(head, headSize)) {
        m_Type = kWav;
        result = OpenWav(file);
    } else if (IsOggHead(head, headSize)) {
        m_Type = kOgg;
        if (!AreVorbisFunctionsRegistered()) {
            std::fclose(file);
            return Refuse(kErrorNoVorbis, "Ogg Vorbis is decoded only while a sound engine runs");
        }
        result = OpenOgg(file, head, headSize);
    } else {
        std::fclose(file);
        if (headSize == 0) return Refuse(kErrorFormat, "the file is empty");
        const char* other = OtherSoundFileName(head, headSize);
        if (other != nullptr) return Refuse(kErrorFormat, "it is %s, neither a WAV nor an Ogg Vorbis file", other);
        return Refuse(kErrorFormat, "it is neither a WAV nor an Ogg file");
    }
    if (result == 0) m_Path = path != nullptr ? path : "";
    return result;
}

int SoundData::OpenOgg(std::FILE* file, const std::uint8_t* head, std::size_t headSize) {
    std::int64_t fileSize = -1;
    if (fseeko(file, 0, SEEK_END) == 0) fileSize = ftello(file);
    if (fileSize < 0 || fseeko(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return Refuse(kErrorFormat, "its size cannot be read");
    }
    // The decoder finds the last page by searching back from the end of what it reads: cut
    // at the end of the pages, that search ends at once however long a tail follows.
    const OggPageWalk pages = WalkOggPages(file, fileSize);
    m_OggSource.file = file;
    m_OggSource.end = pages.end;
    m_OggSource.position = 0;
    int opened = fseeko(file, 0, SEEK_SET) == 0 ? 0 : OV_EREAD;
    if (opened == 0) opened = g_Vorbis.testCallbacks(&m_OggSource, &m_OggStream, nullptr, 0, kBoundedCallbacks);
    if (opened == 0) opened = g_Vorbis.testOpen(&m_OggStream);
    if (opened != 0) {
        // vorbisfile leaves the file to the caller when it cannot open the stream.
        std::fclose(file);
        m_OggSource = OggByteSource();
        m_OggStream = OggVorbis_File{};
        const char* codec = OggCodecName(head, headSize);
        if (codec != nullptr && std::strcmp(codec, "Vorbis") != 0)
            return Refuse(kErrorFormat, "its Ogg stream holds %s, not Vorbis", codec);
        return Refuse(kErrorFormat, "its Ogg Vorbis stream cannot be decoded: %s", VorbisErrorText(opened));
    }
    vorbis_info* info = g_Vorbis.info(&m_OggStream, -1);
    if (info == nullptr) {
        g_Vorbis.clear(&m_OggStream);
        m_OggStream = OggVorbis_File{};
        return Refuse(kErrorFormat, "its Ogg Vorbis stream has no stream information");
    }
    m_OggInfo = info;
    // A joined file plays its links up to the first that changes the channel count or
    // the rate: the OpenAL format and rate are fixed for the whole sound.
    const long links = std::max(1L, g_Vorbis.streams(&m_OggStream));
    int playable = 1;
    vorbis_info* changed = nullptr;
    while (playable < links) {
        vorbis_info* next = g_Vorbis.info(&m_OggStream, playable);
        if (next == nullptr || next->channels != info->channels || next->rate != info->rate) {
            changed = next;
            break;
        }
        ++playable;
    }
    // A link the decoder cannot be set up for ends the sound before it, and the decoder
    // never reads its pages: the bytes it reads end where that link begins.
    const int settable = CountLinksTheDecoderSetsUp(m_OggStream, playable);
    if (settable == 0) {
        Refuse(kErrorFormat, "its Ogg Vorbis stream cannot be decoded: %s", VorbisErrorText(OV_EBADLINK));
        ClearOgg();
        ResetWave();
        return kErrorFormat;
    }
    const bool brokenLink = settable < playable;
    if (brokenLink) {
        playable = settable;
        changed = nullptr;
    }
    if (playable < links && m_OggStream.offsets != nullptr) m_OggSource.end = m_OggStream.offsets[playable];
    m_OggLinks = playable;
    m_FormatKind = 1;
    m_Format.channels = static_cast<std::uint16_t>(info->channels > 0 && info->channels < 65536 ? info->channels : 0);
    m_Format.sampleRate = info->rate > 0 && info->rate <= std::numeric_limits<std::uint32_t>::max()
                              ? static_cast<std::uint32_t>(info->rate)
                              : 0;
    m_Format.bitsPerSample = 16;
    m_Format.blockAlign = static_cast<std::uint16_t>(m_Format.channels * 2);
    const std::uint64_t byteRate = std::uint64_t{m_Format.blockAlign} * m_Format.sampleRate;
    if (byteRate == 0 || byteRate > std::numeric_limits<std::uint32_t>::max()) {
        Refuse(kErrorFormat, "its Vorbis stream of %d channels at %ld Hz cannot be played", info->channels, info->rate);
        ClearOgg();
        ResetWave();
        return kErrorFormat;
    }
    m_Format.byteRate = static_cast<std::uint32_t>(byteRate);
    // Chosen first: a layout that cannot play is refused before any decoding to measure it.
    const int selected = SelectFormat();
    if (selected != 0) {
        ClearOgg();
        ResetWave();
        return selected;
    }
    // The length the granule positions give, when the pages agree with them: the decoder
    // sees the same links, and no link claims more than its packets can decode to.
    std::int64_t frames = 0;
    for (int link = 0; link < playable && frames >= 0; ++link) {
        const ogg_int64_t linkFrames = g_Vorbis.pcmTotal(&m_OggStream, link);
        frames = linkFrames < 0 || linkFrames > std::numeric_limits<std::uint32_t>::max() ? -1 : frames + linkFrames;
    }
    constexpr std::uint64_t kMostFramesAPacket = 4096;
    const bool granulesAgree = !pages.granulesUntrusted && pages.links == links && frames >= 0 &&
                               static_cast<std::uint64_t>(frames) <= pages.packets * kMostFramesAPacket;
    std::uint64_t dataSize = 0;
    int result = 0;
    if (granulesAgree) {
        dataSize = static_cast<std::uint64_t>(frames) * m_Format.blockAlign;
        if (dataSize > std::numeric_limits<std::uint32_t>::max())
            result = Refuse(kErrorFormat, "it decodes to more than 4 GB of samples");
    } else if (Seek(0) != 0) {
        // From the first sample: the open leaves the decoder past the first link's first page.
        result = Refuse(kErrorFormat, "its Ogg Vorbis stream cannot be read from its start");
    } else if (!CountDecodedOggBytes(dataSize)) {
        result = Refuse(kErrorFormat, "it decodes to more than 4 GB of samples");
    }
    if (result == 0) {
        m_DataSize = static_cast<std::uint32_t>(dataSize - dataSize % m_Format.blockAlign);
        m_Duration = static_cast<double>(m_DataSize) / static_cast<double>(byteRate);
        m_DataOffset = 0;
        result = Seek(0);
        if (result != 0) Refuse(result, "its Ogg Vorbis stream cannot be read from its start");
    }
    if (result != 0) {
        ClearOgg();
        ResetWave();
        return result;
    }
    if (playable < links) {
        char notice[200];
        if (changed != nullptr) {
            std::snprintf(notice, sizeof notice,
                          "it ends after %d of its %ld joined Ogg Vorbis links, where link %d changes from %d channels "
                          "at %ld Hz to %d channels at %ld Hz",
                          playable, links, playable + 1, info->channels, info->rate, changed->channels, changed->rate);
        } else if (brokenLink) {
            std::snprintf(notice, sizeof notice,
                          "it ends after %d of its %ld joined Ogg Vorbis links, where link %d cannot be decoded",
                          playable, links, playable + 1);
        } else {
            std::snprintf(notice, sizeof notice, "it ends after %d of its %ld joined Ogg Vorbis links", playable, links);
        }
        m_Notice = notice;
    }
    return 0;
}

int SoundData::OpenWav(std::FILE* file) {
    m_WavFile = file;
    if (fseeko(file, 0, SEEK_END) != 0) {
        ResetWave();
        return Refuse(kErrorFormat, "its size cannot be read");
    }
    const std::int64_t fileSize = ftello(file);
    fseeko(file, 0, SEEK_SET);
    std::uint8_t header[12];
    if (fileSize < 12 || std::fread(header, 1, 12, file) != 12) {
        ResetWave();
        return Refuse(kErrorFormat, "its RIFF header is cut short");
    }
    if (!SameLetters(reinterpret_cast<const char*>(header + 8), "WAVE", 4)) {
        char kind[5];
        FourCharacterText(header + 8, kind);
        ResetWave();
        return Refuse(kErrorFormat, "it is a RIFF file of kind \"%s\", not WAVE", kind);
    }
    bool foundFormat = false;
    bool foundData = false;
    std::uint32_t formatSize = 0;
    std::uint16_t otherTag = 0;
    ChunkCursor cursor(file, fileSize, 12);
    std::uint8_t chunk[8];
    while (cursor.Read(chunk, 8)) {
        // No chunk has an id of four zero bytes: that is padding, or a writer that stopped,
        // and nothing after it is read as chunks (a zero tail ends the walk at once).
        if (U32(chunk) == 0) break;
        const std::uint32_t size = U32(chunk + 4);
        const char* id = reinterpret_cast<const char*>(chunk);
        bool walked = true;
        if (SameLetters(id, "fmt ", 4)) {
            // The known fields are read; what a writer added past them (a longer chunk,
            // as some tools write) is skipped, as the common readers do.
            const std::uint32_t known = std::min<std::uint32_t>(size, 44);
            std::uint8_t block[44] = {};
            if (!cursor.Read(block, known)) {
                ResetWave();
                return Refuse(kErrorFormat, "its fmt chunk is cut short");
            }
            const std::uint16_t tag = U16(block);
            if (tag == 1 || tag == 0xFFFE) {
                m_Format = FormatBlock();
                m_Format.formatTag = tag;
                m_Format.channels = U16(block + 2);
                m_Format.sampleRate = U32(block + 4);
                m_Format.byteRate = U32(block + 8);
                m_Format.blockAlign = U16(block + 12);
                m_Format.bitsPerSample = U16(block + 14);
                m_Format.extensionSize = U16(block + 16);
                if (tag == 0xFFFE) {
                    m_FormatKind = 2;
                    m_Format.validBitsPerSample = U16(block + 18);
                    m_Format.channelMask = U32(block + 20);
                    std::memcpy(m_Format.subFormat, block + 24, 16);
                } else {
                    m_FormatKind = 1;
                }
                formatSize = size;
            } else {
                otherTag = tag;
            }
            foundFormat = true;
            if (size > known) walked = cursor.Skip(size - known);
        } else if (SameLetters(id, "data", 4)) {
            const std::int64_t here = cursor.Position();
            // A size past the end of the file (0xFFFFFFFF from a writer that never
            // finished, or a hostile one) is cut to the bytes that are really there.
            const std::int64_t available = std::max<std::int64_t>(0, fileSize - here);
            if (here > std::numeric_limits<std::uint32_t>::max()) {
                ResetWave();
                return Refuse(kErrorFormat, "its data chunk starts past 4 GB");
            }
            m_DataSize = static_cast<std::uint32_t>(std::min<std::int64_t>(size, available));
            m_DataOffset = static_cast<std::uint32_t>(here);
            foundData = true;
            walked = cursor.Skip(m_DataSize) && m_DataSize == size;
        } else {
            walked = cursor.Skip(size);
        }
        if (!walked) break;
        if ((size & 1) != 0 && !cursor.Skip(1)) break;
    }
    const int checked = CheckWavFormat(foundFormat, foundData, formatSize, otherTag);
    if (checked != 0) {
        ResetWave();
        return checked;
    }
    // OpenAL takes whole sample frames only.
    const std::uint32_t align = m_Format.blockAlign;
    m_DataSize -= m_DataSize % align;
    m_Duration = static_cast<double>(m_DataSize) / static_cast<double>(m_Format.byteRate);
    if (fseeko(file, static_cast<off_t>(m_DataOffset), SEEK_SET) != 0) {
        ResetWave();
        return Refuse(kErrorFormat, "its samples cannot be reached");
    }
    const int selected = SelectFormat();
    if (selected != 0) {
        ResetWave();
        return selected;
    }
    return 0;
}

int SoundData::CheckWavFormat(bool foundFormat, bool foundData, std::uint32_t formatSize, std::uint16_t otherTag) {
    if (!foundFormat) return Refuse(kErrorFormat, "it has no fmt chunk");
    if (!foundData) return Refuse(kErrorFormat, "it has no data chunk");
    FormatBlock& format = m_Format;
    if (format.formatTag == 0) {
        const char* name = WaveFormatTagName(otherTag);
        if (name != nullptr) return Refuse(kErrorFormat, "its samples are %s (format tag 0x%04X), not PCM", name, otherTag);
        return Refuse(kErrorFormat, "its format tag 0x%04X is not PCM", otherTag);
    }
    if (formatSize < 16) return Refuse(kErrorFormat, "its fmt chunk holds %u bytes, fewer than 16", formatSize);
    if (m_FormatKind == 2) {
        // An extensible file names its coding in the sub-format; only PCM plays.
        std::uint16_t subTag = 0;
        if (formatSize < 40) return Refuse(kErrorFormat, "its extensible fmt chunk holds no sub-format");
        if (!WaveSubFormatTag(format.subFormat, subTag))
            return Refuse(kErrorFormat, "its extensible sub-format is not PCM");
        if (subTag != 1) {
            const char* name = WaveFormatTagName(subTag);
            if (name != nullptr)
                return Refuse(kErrorFormat, "its extensible sub-format is %s (0x%04X), not PCM", name, subTag);
            return Refuse(kErrorFormat, "its extensible sub-format 0x%04X is not PCM", subTag);
        }
    }
    // Only 8- and 16-bit samples have an OpenAL format (24-bit played as 16-bit is noise);
    // a zero or inconsistent layout would divide by zero or read frames out of step.
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        return Refuse(kErrorFormat, "its samples have %u bits; 8 and 16 play", unsigned{format.bitsPerSample});
    if (format.channels == 0) return Refuse(kErrorFormat, "its format has no channels");
    if (format.sampleRate == 0) return Refuse(kErrorFormat, "its sample rate is 0");
    const std::uint32_t align = std::uint32_t{format.channels} * format.bitsPerSample / 8;
    if (align != format.blockAlign) {
        return Refuse(kErrorFormat, "its block align of %u bytes does not hold %u channels of %u bits",
                      unsigned{format.blockAlign}, unsigned{format.channels}, unsigned{format.bitsPerSample});
    }
    const std::uint64_t byteRate = std::uint64_t{align} * format.sampleRate;
    if (byteRate > std::numeric_limits<std::uint32_t>::max())
        return Refuse(kErrorFormat, "its sample rate of %u Hz is beyond any player", format.sampleRate);
    // The byte-rate field is only a hint to streaming readers: the common readers go by
    // the block align and the sample rate, and so does this one.
    format.byteRate = static_cast<std::uint32_t>(byteRate);
    return 0;
}

int SoundData::SelectFormat() {
    if (!HasFile()) return kErrorNoFile;
    const FormatBlock& format = m_Format;
    const char* name = nullptr;
    const bool eight = format.bitsPerSample == 8;
    // A mask of 0 names no speakers, and a mask of one speaker on a one-channel file
    // names where the single channel goes: either plays as plain PCM of that many
    // channels, as the common readers play it. The top bit alone is the "any speakers"
    // mask, which names no layout either.
    const bool plainLayout = m_FormatKind == 1 || format.channelMask == 0 || format.channelMask == kAnySpeakers ||
                             (format.channels == 1 && HasOneBitAtMost(format.channelMask));
    if (m_Type == kOgg) {
        // Vorbis fixes the layout by the channel count; these have an OpenAL format.
        switch (format.channels) {
            case 1: name = "AL_FORMAT_MONO16"; break;
            case 2: name = "AL_FORMAT_STEREO16"; break;
            case 4: name = "AL_FORMAT_QUAD16"; break;
            case 6: name = "AL_FORMAT_51CHN16"; break;
            case 7: name = "AL_FORMAT_61CHN16"; break;
            case 8: name = "AL_FORMAT_71CHN16"; break;
            default:
                return Refuse(kErrorFormat, "its Vorbis stream of %u channels has no OpenAL format",
                              unsigned{format.channels});
        }
    } else if (m_Type == kWav && (m_FormatKind == 1 || m_FormatKind == 2) && plainLayout) {
        // Without a mask, channels come in the order of the mask bits, the first ones set:
        // 5.1 and 7.1 are then the order OpenAL plays them in.
        if (format.channels == 1) {
            name = eight ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
        } else if (format.channels == 2) {
            name = eight ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
        } else if (format.channels == 4 && !eight) {
            name = "AL_FORMAT_QUAD16";
        } else if (format.channels == 6 && !eight) {
            name = "AL_FORMAT_51CHN16";
        } else if (format.channels == 8 && !eight) {
            name = "AL_FORMAT_71CHN16";
        } else {
            return Refuse(kErrorFormat, "%u channels of %u bits have no OpenAL format", unsigned{format.channels},
                          unsigned{format.bitsPerSample});
        }
    } else if (m_Type == kWav && m_FormatKind == 2) {
        struct Layout {
            std::uint16_t channels;
            std::uint32_t mask;
            const char* name;
        };
        static const Layout kSixteenBit[] = {
            {2, 0x30, "AL_FORMAT_REAR16"},   {4, 0x33, "AL_FORMAT_QUAD16"},  {6, 0x3F, "AL_FORMAT_51CHN16"},
            {7, 0x13F, "AL_FORMAT_61CHN16"}, {8, 0x63F, "AL_FORMAT_71CHN16"},
        };
        // A pair on the sides (0x600) is a left and a right heard from beside the listener:
        // with no format of its own it plays as stereo, which keeps left left and right right.
        if (format.channels == 1 && format.channelMask == 0x4) {
            name = eight ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
        } else if (format.channels == 2 && (format.channelMask == 0x3 || format.channelMask == 0x600)) {
            name = eight ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
        } else if (format.bitsPerSample == 16) {
            for (const Layout& layout : kSixteenBit) {
                if (layout.channels == format.channels && layout.mask == format.channelMask) name = layout.name;
            }
        }
        if (name == nullptr) {
            return Refuse(kErrorFormat, "%u channels of %u bits with speaker mask 0x%X have no OpenAL format",
                          unsigned{format.channels}, unsigned{format.bitsPerSample}, format.channelMask);
        }
    } else {
        return Refuse(kErrorFormat, "its layout has no OpenAL format");
    }
    const ALenum value = FormatByName(name);
    // An implementation without the named format cannot play the file.
    if (value == 0 || value == -1) return Refuse(kErrorFormat, "the OpenAL in use has no %s", name);
    m_ALFormat = value;
    return 0;
}

bool SoundData::IsPlayableOggLink(int link) {
    if (link < 0 || link >= m_OggLinks) return false;
    const vorbis_info* info = g_Vorbis.info(&m_OggStream, -1);
    return info != nullptr && info->channels == m_Format.channels && info->rate > 0 &&
           static_cast<std::uint64_t>(info->rate) == m_Format.sampleRate;
}

std::uint32_t SoundData::ReadOggPcm(std::uint8_t* buffer, std::uint32_t request) {
    if (g_Vorbis.read == nullptr || buffer == nullptr || m_OggInfo == nullptr || m_OggPastPlayableLinks) return 0;
    std::uint32_t got = 0;
    int holes = 0;
    while (got < request) {
        int link = 0;
        const std::uint32_t want = std::min<std::uint32_t>(request - got, 1u << 30);
        const long result = g_Vorbis.read(&m_OggStream, reinterpret_cast<char*>(buffer + got),
                                          static_cast<int>(want), 0, 2, 1, &link);
        if (result == OV_HOLE) {
            // A gap in the pages (a damaged or spliced file): the samples after it still play.
            if (++holes > kMaximumHolesPerRead) break;
            continue;
        }
        if (result <= 0) break;
        if (!IsPlayableOggLink(link)) {
            // The decoder has entered a link of another layout: its samples (just written
            // past `got`) are dropped, and the sound ends here.
            m_OggPastPlayableLinks = true;
            break;
        }
        got += static_cast<std::uint32_t>(std::min<long>(result, static_cast<long>(want)));
    }
    ReorderFrames(buffer, got, m_Format.channels);
    return got;
}

int SoundData::ReadChunk(std::uint32_t& bytesRead) {
    bytesRead = 0;
    if (!HasFile()) return kErrorNoFile;
    if (m_Data.size() < m_ChunkSize) m_Data.assign(m_ChunkSize, 0);
    if (m_OggInfo != nullptr) {
        bytesRead = ReadOggPcm(m_Data.data(), m_ChunkSize);
        return 0;
    }
    const std::int64_t here = ftello(m_WavFile);
    const std::int64_t end = std::int64_t{m_DataOffset} + m_DataSize;
    const std::int64_t remaining = here < 0 ? 0 : std::max<std::int64_t>(0, end - here);
    const std::uint32_t request = static_cast<std::uint32_t>(std::min<std::int64_t>(m_ChunkSize, remaining));
    if (request > 0) bytesRead = static_cast<std::uint32_t>(std::fread(m_Data.data(), 1, request, m_WavFile));
    return 0;
}

int SoundData::Rewind() { return Seek(0); }

int SoundData::Seek(std::int64_t offset) {
    if (!HasFile()) return kErrorNoFile;
    if (m_Type == kOgg) {
        if (!AreVorbisFunctionsRegistered() || m_OggInfo == nullptr) return kErrorNoVorbis;
        m_OggPastPlayableLinks = false;
        // The decoder reads nothing past the links that play: a seek there lands at their end.
        if (offset > m_OggSource.end && m_OggSource.end < m_OggStream.end) offset = m_OggSource.end;
        return g_Vorbis.rawSeek(&m_OggStream, offset) == 0 ? 0 : kErrorFormat;
    }
    if (m_Type != kWav) return kErrorNoVorbis;
    std::clearerr(m_WavFile);
    const std::int64_t bounded = std::max<std::int64_t>(0, std::min<std::int64_t>(offset, m_DataSize));
    return fseeko(m_WavFile, static_cast<off_t>(std::int64_t{m_DataOffset} + bounded), SEEK_SET) == 0 ? 0
                                                                                                      : kErrorFormat;
}

int SoundData::Close() {
    if (m_WavFile != nullptr) {
        std::fclose(m_WavFile);
        m_WavFile = nullptr;
    }
    ClearOgg();
    return 0;
}

int SoundData::ReadAll(const char* path) {
    int result = OpenPath(path);
    if (result == 0) result = ReadRest();
    return Reported(path, result);
}

int SoundData::ReadAllFromStream(std::FILE* file, const char* path) {
    int result = OpenFromStream(file, path);
    if (result == 0) result = ReadRest();
    return Reported(path, result);
}

int SoundData::ReadOpened() {
    const std::string path = m_Path.c_str();
    return Reported(path.c_str(), ReadRest());
}

bool SoundData::CountDecodedOggBytes(std::uint64_t& bytes) {
    bytes = 0;
    const std::uint32_t align = m_Format.blockAlign;
    const std::uint32_t step = std::max<std::uint32_t>(align, (1u << 16) - (1u << 16) % align);
    std::vector<std::uint8_t> scratch(step);
    for (;;) {
        const std::uint32_t got = ReadOggPcm(scratch.data(), step);
        bytes += got;
        if (bytes > std::numeric_limits<std::uint32_t>::max()) return false;
        if (got == 0) return true;
    }
}

int SoundData::ReadRest() {
    if (!HasFile()) return kErrorNoFile;
    if (m_Type == kOgg) {
        // One second of PCM per step, as decoded: the claimed length is not trusted.
        const std::uint32_t align = m_Format.blockAlign;
        std::uint32_t step = std::min<std::uint32_t>(m_Format.byteRate, 1u << 20);
        step -= step % align;
        if (step == 0) step = align;
        std::vector<std::uint8_t> all;
        for (;;) {
            const std::size_t before = all.size();
            if (before + step > kMaximumWholeSize) {
                Close();
                ResetWave();
                m_Path.clear();
                return Refuse(kErrorFormat, "it decodes to more than the %u MiB a sound loaded whole may hold",
                              kMaximumWholeSize >> 20);
            }
            all.resize(before + step);
            const std::uint32_t got = ReadOggPcm(all.data() + before, step);
            all.resize(before + got);
            if (got < step) break;
        }
        all.resize(all.size() - all.size() % align);
        m_Data.swap(all);
        m_DataSize = static_cast<std::uint32_t>(m_Data.size());
        Close();
        return 0;
    }
    if (m_DataSize > kMaximumWholeSize) {
        const std::uint32_t size = m_DataSize;
        ResetWave();
        m_Path.clear();
        return Refuse(kErrorFormat, "its %u bytes of samples are more than the %u MiB a sound loaded whole may hold",
                      size, kMaximumWholeSize >> 20);
    }
    m_Data.assign(m_DataSize, 0);
    if (m_DataSize > 0 && std::fread(m_Data.data(), 1, m_DataSize, m_WavFile) != m_DataSize) {
        ResetWave();
        m_Path.clear();
        return Refuse(kErrorFormat, "its samples cannot be read whole");
    }
    Close();
    return 0;
}
