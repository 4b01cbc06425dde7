// Sound files followed by a long tail (zeros a writer reserved, junk, a huge sparse hole)
// open in time proportional to their chunks and pages: the reads and seeks an open makes
// are counted through a stream whose tail is made up as it is read, so a tail of
// gigabytes costs no memory or disk.
#include "audio/SoundData.h"
#include "audio/SoundFileReport.h"

#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace SoundFileTailTestFile {

namespace {

using namespace AudioTest;

// A file of `head` then `tailSize` bytes repeating `pattern`, read through stdio with
// every read and seek of the underlying stream counted.
struct TailedFile {
    Bytes head;
    Bytes pattern;
    std::uint64_t tailSize = 0;
    std::int64_t position = 0;
    int reads = 0;
    int seeks = 0;

    std::int64_t Size() const { return static_cast<std::int64_t>(head.size() + tailSize); }

    static ssize_t Read(void* cookie, char* buffer, size_t size) {
        TailedFile& file = *static_cast<TailedFile*>(cookie);
        ++file.reads;
        const std::int64_t count = std::min<std::int64_t>(static_cast<std::int64_t>(size), file.Size() - file.position);
        for (std::int64_t i = 0; i < count; ++i) {
            const std::uint64_t at = static_cast<std::uint64_t>(file.position + i);
            buffer[i] = static_cast<char>(at < file.head.size() ? file.head[at]
                                                                : file.pattern[(at - file.head.size()) % file.pattern.size()]);
        }
        file.position += std::max<std::int64_t>(count, 0);
        return static_cast<ssize_t>(std::max<std::int64_t>(count, 0));
    }
    static int Seek(void* cookie, off64_t* offset, int whence) {
        TailedFile& file = *static_cast<TailedFile*>(cookie);
        ++file.seeks;
        const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.position : file.Size();
        if (base + *offset < 0) return -1;
        file.position = base + *offset;
        *offset = file.position;
        return 0;
    }
    static int Close(void*) { return 0; }

    std::FILE* Open() {
        position = 0;
        reads = 0;
        seeks = 0;
        return fopencookie(this, "rb", cookie_io_functions_t{&Read, nullptr, &Seek, &Close});
    }
};

void Quiet(const char*) {}

class SoundFileTailTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoundData::RegisterVorbisFunctions();
        m_PreviousSink = SetSoundReportSink(&Quiet);
    }
    void TearDown() override {
        SetSoundReportSink(m_PreviousSink);
        SoundData::ClearVorbisFunctions();
    }
    SoundReportSink m_PreviousSink = nullptr;
};

constexpr std::uint64_t kGigabytes = 1ull << 30;

// 4 GB and more: past any 32-bit offset, and far more than a walk chunk by chunk or a
// backward search could cover in the bound on reads below.
constexpr std::uint64_t kHugeTail = 4 * kGigabytes + 12345;

TEST_F(SoundFileTailTest, AWavChunkWalkStopsAtZerosAndReadsTinyChunksFromItsBuffer) {
    const Bytes pcm = SampleBytes(Tone({440.0}, 8000, 800));
    const Bytes wav = ToneWav(Tone({440.0}, 8000, 800), 1, 8000);
    const Bytes emptyChunk = {'J', 'U', 'N', 'K', 0, 0, 0, 0};
    const struct {
        const char* name;
        Bytes pattern;
        std::uint64_t tail;
        int mostReads;
    } cases[] = {
        {"a zero tail past 4 GB", Bytes{0}, kHugeTail, 8},
        // 131072 empty chunks: a buffer of them a read, not a seek and a read each.
        {"1 MB of empty chunks", emptyChunk, 1u << 20, (1 << 20) / 4096 + 8},
        {"empty chunks, then zeros past 4 GB", emptyChunk, kHugeTail, 8},
    };
    for (const auto& c : cases) {
        TailedFile file{wav, c.pattern, c.tail};
        if (std::string(c.name).find("then zeros") != std::string::npos) {
            // A few empty chunks before the zeros.
            for (int i = 0; i < 5; ++i) file.head.insert(file.head.end(), emptyChunk.begin(), emptyChunk.end());
            file.pattern = Bytes{0};
        }
        SoundData sound;
        ASSERT_EQ(sound.OpenStream(file.Open(), "tail.wav"), 0) << c.name;
        EXPECT_EQ(sound.GetDataSize(), pcm.size()) << c.name;
        EXPECT_LE(file.reads, c.mostReads) << c.name;
        EXPECT_LE(file.seeks, c.mostReads + 8) << c.name;

        SoundData whole;
        ASSERT_EQ(whole.ReadAllFromStream(file.Open(), "tail.wav"), 0) << c.name;
        EXPECT_EQ(whole.GetData(), pcm) << c.name;
    }
}

TEST_F(SoundFileTailTest, AnOggWithAJunkTailIsReadOnlyUpToItsLastPage) {
    const Bytes ogg = EncodeOgg(Tone({440.0, 660.0}, 22050, 22050), 2, 22050);
    SoundData plain;
    TailedFile plainFile{ogg, Bytes{0}, 0};
    ASSERT_EQ(plain.ReadAllFromStream(plainFile.Open(), "plain.ogg"), 0);
    const Bytes decoded = plain.GetData();
    ASSERT_GT(decoded.size(), 80000u);
    const struct {
        const char* name;
        Bytes pattern;
        std::uint64_t tail;
    } cases[] = {
        {"zeros past 4 GB", Bytes{0}, kHugeTail},
        {"junk bytes past 4 GB", Bytes{0xA5, 0x13, 'O', 'g', 'g', 0x7E}, kHugeTail},
        {"a page header's start, then zeros", Bytes{'O', 'g', 'g', 'S', 0, 0}, 64u << 20},
    };
    for (const auto& c : cases) {
        TailedFile file{ogg, c.pattern, c.tail};
        SoundData sound;
        ASSERT_EQ(sound.OpenStream(file.Open(), "tail.ogg"), 0) << c.name;
        EXPECT_EQ(sound.GetDataSize(), decoded.size()) << c.name;
        // The pages of the file and one search past the last: a few hundred reads at most,
        // where a search of the tail would make one a 64 KB of it.
        EXPECT_LE(file.reads, 300) << c.name;
        EXPECT_LE(file.seeks, 600) << c.name;

        SoundData whole;
        ASSERT_EQ(whole.ReadAllFromStream(file.Open(), "tail.ogg"), 0) << c.name;
        EXPECT_EQ(whole.GetData(), decoded) << c.name;
    }
}

TEST_F(SoundFileTailTest, FilesWithASparseMultiGigabyteTailOpenByPath) {
    TempDirectory directory;
    const Bytes wav = ToneWav(Tone({440.0}, 8000, 800), 1, 8000);
    const Bytes ogg = EncodeOgg(Tone({440.0}, 8000, 8000), 1, 8000);
    SoundData plainOgg;
    ASSERT_EQ(plainOgg.Open(directory.Write("plain.ogg", ogg).c_str()), 0);
    const struct {
        const char* name;
        const Bytes& bytes;
        std::uint32_t dataSize;
    } cases[] = {
        {"tail.wav", wav, 1600},
        {"tail.ogg", ogg, plainOgg.GetDataSize()},
    };
    for (const auto& c : cases) {
        const std::string path = directory.Write(c.name, c.bytes);
        // A hole: the file system stores none of it, and reads it back as zeros.
        std::error_code error;
        std::filesystem::resize_file(path, c.bytes.size() + 3 * kGigabytes, error);
        if (error) GTEST_SKIP() << "no sparse files here: " << error.message();
        SoundData sound;
        ASSERT_EQ(sound.Open(path.c_str()), 0) << c.name;
        EXPECT_EQ(sound.GetDataSize(), c.dataSize) << c.name;
    }
}

} // namespace

} // namespace SoundFileTailTestFile
