// The length an Ogg Vorbis file reports is what it decodes to, whatever its granule
// positions claim: a damaged or hostile last position, or one file joined to itself with
// the same serial number, changes neither the length nor what plays.
#include "audio/SoundData.h"
#include "audio/SoundFileReport.h"

#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <string>

namespace {

using namespace AudioTest;

// The offset of each page of a well-made Ogg file.
std::vector<std::size_t> PageOffsets(const Bytes& ogg) {
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    while (at + 27 <= ogg.size()) {
        offsets.push_back(at);
        const std::size_t segments = ogg[at + 26];
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
        at += 27 + segments + body;
    }
    return offsets;
}

// The last page's granule position set to `granule`, its checksum made to match.
Bytes WithLastGranule(Bytes ogg, std::int64_t granule) {
    const std::size_t at = PageOffsets(ogg).back();
    for (int i = 0; i < 8; ++i) ogg[at + 6 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(granule) >> (8 * i));
    ogg_page page;
    page.header = ogg.data() + at;
    page.header_len = 27 + ogg[at + 26];
    page.body = ogg.data() + at + page.header_len;
    page.body_len = static_cast<long>(ogg.size() - at) - page.header_len;
    ogg_page_checksum_set(&page);
    return ogg;
}

void Quiet(const char*) {}

TEST(OggLengthTest, TheLengthIsWhatDecodesWhateverTheGranulesClaim) {
    SoundData::RegisterVorbisFunctions();
    const SoundReportSink previous = SetSoundReportSink(&Quiet);
    TempDirectory directory;
    // Six seconds, as the file the granule of 2^40 was found on.
    const unsigned rate = 8000;
    const Bytes ogg = EncodeOgg(Tone({440.0}, rate, rate * 6), 1, rate);
    SoundData plain;
    ASSERT_EQ(plain.ReadAll(directory.Write("plain.ogg", ogg).c_str()), 0);
    const std::size_t decoded = plain.GetData().size();
    ASSERT_EQ(decoded, rate * 6u * 2u);
    Bytes twice = ogg;
    twice.insert(twice.end(), ogg.begin(), ogg.end());
    // Without a true last position the decoder keeps the last block whole instead of
    // cutting it where the samples ended; the second copy of a file joined to itself plays
    // on from the first, overlapping it. Either gives up to a block more.
    const std::size_t block = 2048 * 2;
    const struct {
        const char* name;
        Bytes bytes;
        std::size_t least;
        std::size_t most;
    } cases[] = {
        {"last granule 2^40", WithLastGranule(ogg, std::int64_t{1} << 40), decoded, decoded + block},
        {"last granule 2^62", WithLastGranule(ogg, std::int64_t{1} << 62), decoded, decoded + block},
        {"last granule -1", WithLastGranule(ogg, -1), decoded, decoded + block},
        {"last granule 1", WithLastGranule(ogg, 1), decoded - block, decoded},
        {"the file twice, one serial", twice, 2 * decoded, 2 * decoded + block},
    };
    for (const auto& c : cases) {
        const std::string path = directory.Write("case.ogg", c.bytes);
        SoundData opened;
        ASSERT_EQ(opened.Open(path.c_str()), 0) << c.name;
        SoundData whole;
        ASSERT_EQ(whole.ReadAll(path.c_str()), 0) << c.name;
        EXPECT_GE(whole.GetData().size(), c.least) << c.name;
        EXPECT_LE(whole.GetData().size(), c.most) << c.name;
        EXPECT_EQ(opened.GetDataSize(), whole.GetData().size()) << c.name;
        EXPECT_NEAR(opened.GetDuration(), double(whole.GetData().size()) / (2.0 * rate), 1e-9) << c.name;
    }
    SetSoundReportSink(previous);
    SoundData::ClearVorbisFunctions();
}

} // namespace
