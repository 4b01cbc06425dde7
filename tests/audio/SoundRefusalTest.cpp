// Sound files are read as what their bytes say they are, whatever their names, and each
// refusal is reported once, naming the file and the reason, with the documented code.
#include "audio/SoundData.h"
#include "audio/SoundFileReport.h"

#include "core/ErrorReport.h"
#include "tests/audio/AudioFixtures.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace AudioTest;

// Builds small WAV and Ogg files in memory, writes them to a temporary directory and opens them by
// path through SoundData, both opened and read whole in the first two tests. While a fixture test
// runs, the report sink appends each line to one global list, which the tests clear, count and
// search for the path or the reason. Ogg Vorbis decodes only while the decoder functions are
// registered, so two tests hold a registration for their whole body and the last one goes without
// it to see that refusal.
std::vector<std::string> g_ReportLines;
// The sink is a plain function pointer with no room for state, hence the global list. Storing a
// std::string copies the text, so the lines can be read after the call returns.
void KeepReportLine(const char* line) { g_ReportLines.push_back(line); }

class SoundRefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ReportLines.clear();
        m_PreviousSink = SetSoundReportSink(&KeepReportLine);
    }
    // Runs even when an ASSERT ends the test early, so later tests in the same process do not
    // write into this list.
    void TearDown() override { SetSoundReportSink(m_PreviousSink); }

    SoundReportSink m_PreviousSink = nullptr;
    TempDirectory directory;
};

// Ties the registration to a scope: a failed ASSERT returns from the test body, and the destructor
// still clears the decoder. A registration left behind would break the test that expects none.
struct VorbisForTheTest {
    VorbisForTheTest() { SoundData::RegisterVorbisFunctions(); }
    ~VorbisForTheTest() { SoundData::ClearVorbisFunctions(); }
};

// A fmt chunk whose extensible sub-format is the common GUID of another format tag.
Bytes ExtensibleBody(unsigned channels, unsigned bits, std::uint16_t subTag, std::uint32_t mask) {
    FormatFields fields;
    fields.tag = 0xFFFE;
    fields.channels = channels;
    fields.bits = bits;
    fields.mask = mask;
    fields.size = 40;
    Bytes body = FormatBody(fields);
    // The sub-format GUID fills bytes 24 to 39 of the 40-byte body, and its first two bytes hold
    // the format tag, low byte first: tag 3 gives 03 00.
    body[24] = static_cast<std::uint8_t>(subTag);
    body[25] = static_cast<std::uint8_t>(subTag >> 8);
    return body;
}

FormatFields Plain(unsigned tag, unsigned channels, unsigned bits) {
    FormatFields fields;
    fields.tag = tag;
    fields.channels = channels;
    fields.bits = bits;
    return fields;
}

// One Ogg page of a codec other than Vorbis: enough for the bytes to name it.
Bytes OggPageOf(const std::string& packet) {
    Bytes page = {'O', 'g', 'g', 'S', 0, 2};
    // Granule position, serial number, sequence number and checksum stay zero; the checksum is not
    // computed, so the codec has to be named without a valid one.
    page.resize(26, 0);
    page.push_back(1);  // one segment
    // A single length byte must stay below 255, since 255 would mean the packet goes on in another
    // segment. "OpusHead-version-1" gives 18.
    page.push_back(static_cast<std::uint8_t>(packet.size()));
    page.insert(page.end(), packet.begin(), packet.end());
    return page;
}

TEST_F(SoundRefusalTest, FilesAreKnownByTheirBytesNotTheirNames) {
    VorbisForTheTest vorbis;
    const Bytes wav = ToneWav(Tone({440.0}, 8000, 800), 1, 8000);
    const Bytes ogg = EncodeOgg(Tone({440.0}, 8000, 4000), 1, 8000);
    const struct {
        const char* name;
        // A reference, so the rows share the two files built above, which must outlive the table.
        const Bytes& bytes;
        SoundData::Type type;
    } cases[] = {
        {"tone.oga", ogg, SoundData::kOgg},   {"tone.OGA", ogg, SoundData::kOgg},   {"ogg named.wav", ogg, SoundData::kOgg},
        {"wav named.ogg", wav, SoundData::kWav}, {"no extension", wav, SoundData::kWav}, {"tone.snd", ogg, SoundData::kOgg},
    };
    for (const auto& c : cases) {
        const std::string path = directory.Write(c.name, c.bytes);
        SoundData opened;
        EXPECT_EQ(opened.Open(path.c_str()), 0) << c.name;
        EXPECT_EQ(opened.GetType(), c.type) << c.name;
        SoundData whole;
        ASSERT_EQ(whole.ReadAll(path.c_str()), 0) << c.name;
        const auto samples = SamplesOf(whole.GetData().data(), whole.GetData().size());
        // Guards the tone check below, which works on samples from 100 on: the WAV has 800 samples
        // and the Ogg was encoded from 4000.
        ASSERT_GT(samples.size(), 700u) << c.name;
        // Vorbis is lossy, so the decoded samples are judged by how much of them is the 440 Hz
        // tone, not compared byte for byte.
        EXPECT_GT(ToneShare(samples, 100, 600, 1, 440.0, 8000), 0.8) << c.name;
    }
    EXPECT_TRUE(g_ReportLines.empty());
}

TEST_F(SoundRefusalTest, EachRefusalIsReportedOnceWithTheFileAndTheReason) {
    // Needed for the cut Ogg file: without a decoder it would be refused for that reason instead
    // of for its damaged stream.
    VorbisForTheTest vorbis;
    const Bytes pcm = SampleBytes(Tone({440.0}, 8000, 200));
    Bytes cutOgg = EncodeOgg(Tone({440.0}, 8000, 4000), 1, 8000);
    // The first page has a 28-byte header, so 12 of the 30 bytes of the identification packet
    // remain: enough to show Vorbis, too few to decode.
    cutOgg.resize(40);
    FormatFields noAlign = Plain(1, 1, 16);
    noAlign.blockAlign = 0;
    FormatFields noRate = Plain(1, 1, 16);
    noRate.rate = 0;
    FormatFields shortExtensible = Plain(0xFFFE, 1, 16);
    // An 18-byte body ends before byte 24, where the sub-format would start.
    shortExtensible.size = 18;
    Bytes unknownGuid = ExtensibleBody(1, 16, 1, 0x4);
    // Changes only the last GUID byte. The tag bytes still say 1 for PCM, so the refusal must come
    // from the rest of the GUID.
    unknownGuid[39] = 0x72;
    const struct {
        const char* name;
        Bytes bytes;
        int code;
        // Matched as a part of the reported line, so a row gives only the words that set its
        // reason apart.
        const char* reason;
    } cases[] = {
        {"text.wav", Bytes{'h', 'e', 'l', 'l', 'o'}, -2, "neither a WAV nor an Ogg file"},
        {"empty.wav", Bytes(), -2, "the file is empty"},
        {"song.ogg", Bytes{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0}, -2, "an MP3 file, neither"},
        {"song.wav", Bytes{'f', 'L', 'a', 'C', 0, 0, 0, 34}, -2, "a FLAC file, neither"},
        {"movie.wav", WavBuilder().Format(Plain(1, 1, 16)).Build("RIFF", "AVI "), -2, "RIFF file of kind \"AVI \""},
        {"nofmt.wav", WavBuilder().Chunk("data", pcm).Build(), -2, "no fmt chunk"},
        {"nodata.wav", WavBuilder().Format(Plain(1, 1, 16)).Build(), -2, "no data chunk"},
        {"cutfmt.wav", WavBuilder().Chunk("fmt ", Bytes(8, 0), 16).Build(), -2, "fmt chunk is cut short"},
        {"float.wav", WavBuilder().Format(Plain(3, 1, 32)).Chunk("data", pcm).Build(), -2,
         "IEEE float (format tag 0x0003), not PCM"},
        {"alaw.wav", WavBuilder().Format(Plain(6, 1, 8)).Chunk("data", pcm).Build(), -2, "A-law"},
        {"x-float16.wav", WavBuilder().Chunk("fmt ", ExtensibleBody(1, 16, 3, 0x4)).Chunk("data", pcm).Build(), -2,
         "sub-format is IEEE float (0x0003), not PCM"},
        {"x-float8.wav", WavBuilder().Chunk("fmt ", ExtensibleBody(2, 8, 3, 0x3)).Chunk("data", pcm).Build(), -2,
         "IEEE float"},
        {"x-alaw.wav", WavBuilder().Chunk("fmt ", ExtensibleBody(1, 8, 6, 0x4)).Chunk("data", pcm).Build(), -2,
         "sub-format is A-law"},
        {"x-mulaw.wav", WavBuilder().Chunk("fmt ", ExtensibleBody(2, 8, 7, 0x3)).Chunk("data", pcm).Build(), -2,
         "sub-format is mu-law"},
        {"x-adpcm.wav", WavBuilder().Chunk("fmt ", ExtensibleBody(1, 16, 2, 0)).Chunk("data", pcm).Build(), -2,
         "sub-format is ADPCM (0x0002)"},
        {"x-guid.wav", WavBuilder().Chunk("fmt ", unknownGuid).Chunk("data", pcm).Build(), -2,
         "sub-format is not PCM"},
        {"x-short.wav", WavBuilder().Format(shortExtensible).Chunk("data", pcm).Build(), -2, "holds no sub-format"},
        {"24bit.wav", WavBuilder().Format(Plain(1, 1, 24)).Chunk("data", Bytes(300, 0)).Build(), -2, "24 bits"},
        {"align0.wav", WavBuilder().Format(noAlign).Chunk("data", pcm).Build(), -2, "block align of 0 bytes"},
        {"rate0.wav", WavBuilder().Format(noRate).Chunk("data", pcm).Build(), -2, "sample rate is 0"},
        {"three.wav", WavBuilder().Format(Plain(1, 3, 16)).Chunk("data", Bytes(120, 0)).Build(), -2,
         "3 channels of 16 bits have no OpenAL format"},
        {"rear8.wav", WavBuilder().Chunk("fmt ", ExtensibleBody(2, 8, 1, 0x30)).Chunk("data", pcm).Build(), -2,
         "speaker mask 0x30"},
        {"cut.ogg", cutOgg, -2, "Ogg Vorbis stream cannot be decoded"},
        {"voice.oga", OggPageOf("OpusHead-version-1"), -2, "holds Opus, not Vorbis"},
        {"lossless.oga", OggPageOf("\x7f" "FLAC-mapping"), -2, "holds FLAC"},
    };
    for (const auto& c : cases) {
        const std::string path = directory.Write(c.name, c.bytes);
        // Pass 0 opens the file and pass 1 reads it whole; both must refuse with the same code and
        // a single line.
        for (int whole = 0; whole < 2; ++whole) {
            g_ReportLines.clear();
            // Nearly every row expects the same code, so without this reset a refusal that set no
            // error would pass on the value left by the one before.
            PAL::SetLastError(0);
            SoundData sound;
            EXPECT_EQ(whole != 0 ? sound.ReadAll(path.c_str()) : sound.Open(path.c_str()), c.code) << c.name;
            EXPECT_FALSE(sound.HasFile()) << c.name;
            // An ASSERT, because the checks below index the first line.
            ASSERT_EQ(g_ReportLines.size(), 1u) << c.name << (whole != 0 ? " whole" : " opened");
            EXPECT_NE(g_ReportLines[0].find(path), std::string::npos) << g_ReportLines[0];
            EXPECT_NE(g_ReportLines[0].find(c.reason), std::string::npos) << c.name << ": " << g_ReportLines[0];
            EXPECT_EQ(PAL::GetLastError(), c.code) << c.name;
            EXPECT_NE(std::string(PAL::GetLastErrorText()).find(c.name), std::string::npos) << c.name;
        }
    }
}

TEST_F(SoundRefusalTest, OpeningFailuresKeepTheirCodesAndSayWhy) {
    // A complete, valid file, so the absent decoder is the only ground for refusing it. No
    // registration may be alive in this test.
    const std::string ogg = directory.Write("before.ogg", EncodeOgg(Tone({440.0}, 8000, 2000), 1, 8000));
    const struct {
        std::string path;
        int code;
        const char* reason;
    } cases[] = {
        {"ab", SoundData::kErrorOpen, "shorter than 3 characters"},
        {directory.Path() + "/missing.wav", SoundData::kErrorOpen, "cannot be opened (No such file"},
        {directory.Path(), SoundData::kErrorOpen, "cannot be opened"},
        // Ogg Vorbis before any sound engine registered the decoder.
        {ogg, SoundData::kErrorNoVorbis, "only while a sound engine runs"},
    };
    for (const auto& c : cases) {
        g_ReportLines.clear();
        SoundData sound;
        EXPECT_EQ(sound.Open(c.path.c_str()), c.code) << c.path;
        ASSERT_EQ(g_ReportLines.size(), 1u) << c.path;
        EXPECT_NE(g_ReportLines[0].find(c.reason), std::string::npos) << g_ReportLines[0];
        EXPECT_EQ(PAL::GetLastError(), c.code);
    }
}

} // namespace
