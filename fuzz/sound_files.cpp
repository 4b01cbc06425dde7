// The WAV and Ogg Vorbis readers on any bytes, which are the whole file: the readers
// tell WAV from Ogg by the bytes themselves. An opened file reads chunk by chunk and
// whole to the same bytes, never past what it said it holds; a refusal is reported once.
#include "audio/SoundData.h"
#include "audio/SoundFileReport.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Decoded bytes one input may produce before the target stops reading (Vorbis can
// expand a few bytes into much PCM).
constexpr std::uint64_t kReadLimit = 16u * 1024u * 1024u;

std::FILE* MemoryStream(const std::uint8_t* data, std::size_t size) {
    // fmemopen refuses an empty buffer: one zero byte past the end stands for it.
    static std::uint8_t empty = 0;
    if (size == 0) return fmemopen(&empty, 0 + 1, "rb");
    return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

int g_Reports = 0;
void CountReport(const char*) { ++g_Reports; }

void FuzzFile(const std::uint8_t* data, std::size_t size) {
    SoundData sound;
    std::FILE* file = MemoryStream(data, size);
    if (file == nullptr) return;
    g_Reports = 0;
    const int opened = sound.OpenStream(file, "fuzz.sound");
    if (opened != 0) {
        FUZZ_CHECK(opened == SoundData::kErrorFormat || opened == SoundData::kErrorOpen);
        FUZZ_CHECK(!sound.HasFile());
        FUZZ_CHECK(sound.GetPath().empty());
        FUZZ_CHECK(g_Reports == 1);
        return;
    }
    const SoundData::Type type = sound.GetType();
    // A joined Ogg file whose links change layout opens with a notice of what is left out.
    FUZZ_CHECK(g_Reports <= (type == SoundData::kOgg ? 1 : 0));
    if (type == SoundData::kOgg) FUZZ_CHECK(sound.GetPlayableOggLinks() >= 1);
    const SoundData::FormatBlock& format = sound.GetFormat();
    FUZZ_CHECK(format.blockAlign != 0 && format.channels != 0);
    FUZZ_CHECK(format.blockAlign == format.channels * format.bitsPerSample / 8);
    FUZZ_CHECK(sound.GetALFormat() != 0);
    FUZZ_CHECK(sound.GetDataSize() % format.blockAlign == 0);
    if (type == SoundData::kWav) {
        FUZZ_CHECK(std::uint64_t{sound.GetDataOffset()} + sound.GetDataSize() <= size);
        FUZZ_CHECK(format.byteRate == std::uint64_t{format.blockAlign} * format.sampleRate);
    }
    sound.SetChunkSize(format.blockAlign * 97u);
    std::uint64_t total = 0;
    std::vector<std::uint8_t> chunked;
    for (;;) {
        std::uint32_t got = 0;
        FUZZ_CHECK(sound.ReadChunk(got) == 0);
        FUZZ_CHECK(got <= sound.GetChunkSize());
        if (got == 0 || total + got > kReadLimit) break;
        chunked.insert(chunked.end(), sound.GetData().begin(), sound.GetData().begin() + got);
        total += got;
    }
    if (type == SoundData::kWav) FUZZ_CHECK(total == sound.GetDataSize());
    FUZZ_CHECK(sound.Rewind() == 0 || type == SoundData::kOgg);
    sound.Seek(static_cast<std::int64_t>(size / 2));
    std::uint32_t afterSeek = 0;
    FUZZ_CHECK(sound.ReadChunk(afterSeek) == 0);
    FUZZ_CHECK(afterSeek <= sound.GetChunkSize());

    if (type == SoundData::kWav) {
        SoundData whole;
        std::FILE* again = MemoryStream(data, size);
        if (again == nullptr) return;
        FUZZ_CHECK(whole.ReadAllFromStream(again, "fuzz.sound") == 0);
        FUZZ_CHECK(whole.GetData() == chunked);
        FUZZ_CHECK(!whole.HasFile());
    }
}

struct VorbisRegistration {
    VorbisRegistration() { SoundData::RegisterVorbisFunctions(); }
};

} // namespace

// The Vorbis decoder keeps no frame pointers: whole stacks let the leak check tell its
// known open-time leak (named by its entry point in scripts/lsan.supp) from one of ours.
extern "C" const char* __lsan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VorbisRegistration vorbis;
    (void)vorbis;
    static const SoundReportSink quiet = SetSoundReportSink(&CountReport);
    (void)quiet;
    FuzzFile(data, size);
    return 0;
}
