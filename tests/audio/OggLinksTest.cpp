// Joined (chained) Ogg Vorbis files: links of the first link's channel count and rate
// play one after another; the sound ends at the first link that changes either, whole
// or streamed, and never plays a later link's samples in the first link's layout.
#include "audio/SoundData.h"
#include "audio/SoundFileReport.h"

#include "tests/audio/AudioFixtures.h"

#include <AL/al.h>
#include <gtest/gtest.h>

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

} // namespace
