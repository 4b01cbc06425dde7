// Joined (chained) Ogg Vorbis files: links of the first link's channel count and rate
// play one after another; the sound ends at the first link that changes either, whole
// or streamed, and never plays a later link's samples in the first link's layout.
#include "audio/SoundData.h"
#include "audio/SoundFileReport.h"

#include "tests/audio/AudioFixtures.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace AudioTest;

std::vector<std::string> g_LinkNotices;
void KeepLinkNotice(const char* line) { g_LinkNotices.push_back(line); }

struct Link {
    std::vector<double> frequencies;  // one a channel
    unsigned rate;
    std::size_t frames;
};

Bytes Joined(const std::vector<Link>& links) {
    Bytes file;
    int serial = 100;
    for (const Link& link : links) {
        const int channels = static_cast<int>(link.frequencies.size());
        const Bytes one = EncodeOgg(Tone(link.frequencies, link.rate, link.frames), channels, static_cast<long>(link.rate),
                                    0.4f, ++serial);
        file.insert(file.end(), one.begin(), one.end());
    }
    return file;
}

// The first Vorbis setup header of `file` with its first codebook made impossible: all its
// 256 code lengths 1 bit, more codes than one bit can tell apart. The headers still parse;
// building the book, when the decoder is set up for the link, fails. Empty when the book
// is not laid out as the encoder writes it (256 entries, lengths neither ordered nor sparse).
Bytes WithImpossibleCodebook(Bytes file) {
    static const std::uint8_t kSetup[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto setup = std::search(file.begin(), file.end(), std::begin(kSetup), std::end(kSetup));
    if (setup == file.end()) return {};
    const std::size_t packet = static_cast<std::size_t>(setup - file.begin());
    std::size_t bit = (packet + sizeof kSetup) * 8;
    // Vorbis packs fields from the low bit of each byte up.
    auto read = [&](int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++bit) value |= std::uint32_t((file[bit / 8] >> (bit % 8)) & 1u) << i;
        return value;
    };
    read(8);  // the number of books, less one
    const std::uint32_t sync = read(24);
    read(16);  // dimensions
    const std::uint32_t entries = read(24);
    const std::uint32_t ordered = read(1);
    const std::uint32_t sparse = read(1);
    if (sync != 0x564342 || entries != 256 || ordered != 0 || sparse != 0) return {};
    for (std::size_t end = bit + 256 * 5; bit < end; ++bit) file[bit / 8] &= static_cast<std::uint8_t>(~(1u << (bit % 8)));

    // The page that holds the header gets the checksum of its new bytes.
    static const std::uint8_t kCapture[] = {'O', 'g', 'g', 'S'};
    const auto page = std::find_end(file.begin(), setup, std::begin(kCapture), std::end(kCapture));
    if (page == setup) return {};
    std::uint8_t* header = &*page;
    const std::size_t headerSize = 27u + header[26];
    std::size_t bodySize = 0;
    for (std::size_t i = 27; i < headerSize; ++i) bodySize += header[i];
    ogg_page bytes;
    bytes.header = header;
    bytes.header_len = static_cast<long>(headerSize);
    bytes.body = header + headerSize;
    bytes.body_len = static_cast<long>(bodySize);
    ogg_page_checksum_set(&bytes);
    return file;
}

class OggLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        SoundData::RegisterVorbisFunctions();
        g_LinkNotices.clear();
        m_PreviousSink = SetSoundReportSink(&KeepLinkNotice);
    }
    void TearDown() override {
        SetSoundReportSink(m_PreviousSink);
        SoundData::ClearVorbisFunctions();
    }

    // Every byte a stream gives, chunk by chunk, up to its end.
    static Bytes Streamed(SoundData& sound, std::uint32_t chunk) {
        sound.SetChunkSize(chunk);
        Bytes all;
        for (int guard = 0; guard < 10000; ++guard) {
            std::uint32_t got = 0;
            if (sound.ReadChunk(got) != 0 || got == 0) break;
            all.insert(all.end(), sound.GetData().begin(), sound.GetData().begin() + got);
        }
        return all;
    }

    SoundReportSink m_PreviousSink = nullptr;
    TempDirectory directory;
};

TEST_F(OggLinksTest, LinksOfOneLayoutPlayInTurnAndTheFirstChangeEndsTheSound) {
    const Link mono440 = {{440.0}, 8000, 8000};
    const Link mono660 = {{660.0}, 8000, 4000};
    const Link stereo = {{300.0, 900.0}, 11025, 5000};
    const Link mono11k = {{440.0}, 11025, 5000};
    const struct {
        const char* name;
        std::vector<Link> links;
        int playable;
        std::size_t frames;  // of the playable links
        unsigned channels;
        bool notice;
    } cases[] = {
        {"one layout", {mono440, mono660}, 2, 12000, 1, false},
        {"channels change", {mono440, mono660, stereo}, 2, 12000, 1, true},
        {"rate changes", {mono440, mono11k}, 1, 8000, 1, true},
        {"changes and changes back", {mono440, stereo, mono660}, 1, 8000, 1, true},
        {"stereo, then mono", {stereo, mono11k}, 1, 5000, 2, true},
    };
    for (const auto& c : cases) {
        const std::string path = directory.Write(std::string(c.name) + ".ogg", Joined(c.links));
        const std::size_t bytes = c.frames * c.channels * 2;
        g_LinkNotices.clear();
        SoundData streamed;
        ASSERT_EQ(streamed.Open(path.c_str()), 0) << c.name;
        EXPECT_EQ(streamed.GetPlayableOggLinks(), c.playable) << c.name;
        EXPECT_EQ(streamed.GetFormat().channels, c.channels) << c.name;
        EXPECT_EQ(streamed.GetFormat().sampleRate, c.links[0].rate) << c.name;
        EXPECT_EQ(streamed.GetDataSize(), bytes) << c.name;
        EXPECT_NEAR(streamed.GetDuration(), double(c.frames) / c.links[0].rate, 1e-6) << c.name;
        ASSERT_EQ(g_LinkNotices.size(), c.notice ? 1u : 0u) << c.name;
        if (c.notice) {
            EXPECT_NE(g_LinkNotices[0].find(path), std::string::npos) << g_LinkNotices[0];
        }

        const Bytes chunks = Streamed(streamed, 4000);
        EXPECT_EQ(chunks.size(), bytes) << c.name;
        // Played again from the start, as a looping stream does.
        ASSERT_EQ(streamed.Rewind(), 0) << c.name;
        EXPECT_EQ(Streamed(streamed, 3000), chunks) << c.name;

        SoundData whole;
        ASSERT_EQ(whole.ReadAll(path.c_str()), 0) << c.name;
        EXPECT_EQ(whole.GetData(), chunks) << c.name;

        // Each played link sounds as it was made, in the first link's layout.
        const auto samples = SamplesOf(chunks.data(), chunks.size());
        std::size_t first = 0;
        for (int index = 0; index < c.playable; ++index) {
            const Link& link = c.links[static_cast<std::size_t>(index)];
            for (std::size_t channel = 0; channel < c.channels; ++channel) {
                const std::vector<std::int16_t> one(samples.begin() + static_cast<long>(channel), samples.end());
                EXPECT_GT(ToneShare(one, first + 1000, 2000, c.channels, link.frequencies[channel], link.rate), 0.8)
                    << c.name << " link " << index << " channel " << channel;
            }
            first += link.frames;
        }
    }
}

TEST_F(OggLinksTest, ASeekIntoALinkThatIsNotPlayedEndsTheStreamUntilRewound) {
    const Bytes head = Joined({{{440.0}, 8000, 8000}});
    const Bytes file = Joined({{{440.0}, 8000, 8000}, {{300.0, 900.0}, 11025, 11025}});
    const std::string path = directory.Write("joined.ogg", file);
    SoundData sound;
    ASSERT_EQ(sound.Open(path.c_str()), 0);
    sound.SetChunkSize(4000);
    // Compressed byte positions: well inside the second link.
    ASSERT_EQ(sound.Seek(static_cast<std::int64_t>(head.size() + (file.size() - head.size()) / 2)), 0);
    std::uint32_t got = 1;
    ASSERT_EQ(sound.ReadChunk(got), 0);
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(sound.ReadChunk(got), 0);
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(sound.Rewind(), 0);
    EXPECT_EQ(Streamed(sound, 4000).size(), 16000u);
}

TEST_F(OggLinksTest, ALinkTheDecoderCannotSetUpIsNeverDecoded) {
    // Set up a second time, after a failed first, the decoder divides by a book it never
    // built: such a link ends the sound before it, however the sound is read, rewound or
    // sought, and a file whose first link is such is refused.
    const Bytes good = Joined({{{440.0}, 8000, 8000}});
    // Serial numbers of their own, as every link of a joined file has.
    const Bytes broken = WithImpossibleCodebook(EncodeOgg(Tone({660.0}, 8000, 4000), 1, 8000, 0.4f, 201));
    ASSERT_FALSE(broken.empty());
    const Bytes brokenStereo =
        WithImpossibleCodebook(EncodeOgg(Tone({300.0, 900.0}, 11025, 5000), 2, 11025, 0.4f, 202));
    ASSERT_FALSE(brokenStereo.empty());

    g_LinkNotices.clear();
    const std::string alone = directory.Write("broken.ogg", broken);
    SoundData refused;
    EXPECT_EQ(refused.Open(alone.c_str()), SoundData::kErrorFormat);
    EXPECT_FALSE(refused.HasFile());
    ASSERT_EQ(g_LinkNotices.size(), 1u);
    EXPECT_NE(g_LinkNotices[0].find("its codebooks are damaged"), std::string::npos) << g_LinkNotices[0];

    const struct {
        const char* name;
        Bytes second;
        const char* notice;
    } cases[] = {
        {"same layout", broken, "where link 2 cannot be decoded"},
        {"another layout", brokenStereo, "where link 2 changes"},
    };
    for (const auto& c : cases) {
        Bytes file = good;
        file.insert(file.end(), c.second.begin(), c.second.end());
        const std::string path = directory.Write(std::string(c.name) + ".ogg", file);
        g_LinkNotices.clear();
        SoundData sound;
        ASSERT_EQ(sound.Open(path.c_str()), 0) << c.name;
        EXPECT_EQ(sound.GetPlayableOggLinks(), 1) << c.name;
        EXPECT_EQ(sound.GetDataSize(), 16000u) << c.name;
        ASSERT_EQ(g_LinkNotices.size(), 1u) << c.name;
        EXPECT_NE(g_LinkNotices[0].find(c.notice), std::string::npos) << g_LinkNotices[0];

        const Bytes played = Streamed(sound, 4000);
        EXPECT_EQ(played.size(), 16000u) << c.name;
        for (int again = 0; again < 2; ++again) {
            ASSERT_EQ(sound.Rewind(), 0) << c.name;
            EXPECT_EQ(Streamed(sound, 3000), played) << c.name;
        }
        // Sought into the link that does not play: nothing more, until rewound.
        ASSERT_EQ(sound.Seek(static_cast<std::int64_t>(good.size() + c.second.size() / 2)), 0) << c.name;
        EXPECT_TRUE(Streamed(sound, 4000).empty()) << c.name;
        ASSERT_EQ(sound.Rewind(), 0) << c.name;
        EXPECT_EQ(Streamed(sound, 4000), played) << c.name;

        SoundData whole;
        ASSERT_EQ(whole.ReadAll(path.c_str()), 0) << c.name;
        EXPECT_EQ(whole.GetData(), played) << c.name;
    }
}

} // namespace
