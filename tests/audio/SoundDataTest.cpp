// The WAV and Ogg Vorbis readers on fixtures the tests write: header variants and hostile
// sizes, the OpenAL format choice, samples read whole and chunk by chunk, rewind and seek.
#include "audio/SoundData.h"

#include "tests/audio/AudioFixtures.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace AudioTest;

// The vorbisfile functions as an engine registers them.
struct VorbisRegistration {
    // Tests declare this before their SoundData objects, so the sounds, destroyed first, are gone
    // before the functions are cleared. A failed ASSERT returns from the test body and still runs
    // the destructor, so no registration leaks into a test that expects none.
    VorbisRegistration() { SoundData::RegisterVorbisFunctions(); }
    ~VorbisRegistration() { SoundData::ClearVorbisFunctions(); }
};

// Neighbouring samples differ by 37, so a lost, repeated or shifted sample shows when bytes are
// compared. The result is frames * channels * 2 bytes and also serves as raw data for other
// widths: Pcm16(10, 3) is 60 bytes, or 10 frames of six 8-bit channels.
Bytes Pcm16(std::size_t frames, unsigned channels) {
    std::vector<std::int16_t> samples(frames * channels);
    // The sum is done in std::size_t and wraps below zero for small i; the cast keeps the low 16
    // bits, so sample 0 is -20000 and sample 1 is -19963.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 37 - 20000);
    return SampleBytes(samples);
}

// Two failures are told apart: -1 for "ab" and the empty path, -2 for the extension of "e.mp3". No
// file is needed, as only the text of the path is examined.
TEST(SoundDataTest, TypeHintComesFromTheExtensionInAnyCase) {
    const struct {
        const char* path;
        int result;
        SoundData::Type type;
    } cases[] = {
        {"music/a.wav", 0, SoundData::kWav}, {"B.WaV", 0, SoundData::kWav}, {"c.Ogg", 0, SoundData::kOgg},
        {"D.OGG", 0, SoundData::kOgg},       {"e.mp3", -2, SoundData::kWav}, {"ab", -1, SoundData::kWav},
        {"f.oga", 0, SoundData::kOgg},
        {"", -1, SoundData::kWav},
    };
    for (const auto& c : cases) {
        SoundData sound;
        EXPECT_EQ(sound.DetectType(c.path), c.result) << c.path;
        // In rows that fail, the type column is only a filler, so it is compared on success alone.
        if (c.result == 0) {
            EXPECT_EQ(sound.GetType(), c.type) << c.path;
        }
    }
}

// Each row is a complete WAV file with the result Open must give; rows that open also name the
// OpenAL format and the exact bytes a whole read returns. Refused rows carry a null format and no
// data.
TEST(SoundDataTest, WavHeadersAreReadOrRefused) {
    TempDirectory directory;
    const Bytes pcm = Pcm16(100, 1);  // 200 bytes
    const Bytes stereo = Pcm16(100, 2);
    // The defaults give a plain PCM header, tag 1 with no speaker mask; extensible rows pass tag
    // 0xFFFE and a mask. `size` is the length of the fmt chunk, which the rows vary because the
    // extra fields after the first 16 bytes may or may not be there.
    auto format = [](unsigned channels, unsigned bits, std::uint32_t size, unsigned tag = 1, std::uint32_t mask = 0) {
        FormatFields f;
        f.channels = channels;
        f.bits = bits;
        f.size = size;
        f.tag = tag;
        f.mask = mask;
        return f;
    };
    // Of the header fields spoiled from here on, a block align of 0 and a sample rate of 0 make
    // the file refused with -2, while a wrong byte rate is accepted and replaced.
    FormatFields zeroAlign = format(1, 16, 16);
    zeroAlign.blockAlign = 0;
    FormatFields zeroRate = format(1, 16, 16);
    zeroRate.byteRate = 1;  // inconsistent with 8000 Hz x 2 bytes
    FormatFields noSampleRate = format(1, 16, 16);
    noSampleRate.rate = 0;
    // The common readers go by the block align and the sample rate, not the byte rate.
    FormatFields oddByteRate = format(2, 16, 40, 0xFFFE, 0x3);
    oddByteRate.byteRate = 12345;
    // RIFF follows a chunk of odd length with a pad byte. A reader that skipped only these 3 bytes
    // would look for the next chunk id one byte too early and miss the data.
    const Bytes odd = {'x', 'y', 'z'};
    // The mask matters as well as the channel count: two 16-bit channels are AL_FORMAT_STEREO16
    // with mask 0x3 or 0, AL_FORMAT_REAR16 with 0x30, and refused with 0x5. Sizes are cut to what
    // is there and to whole frames: a data size of 0xFFFFFFFF over 200 real bytes gives 200, and
    // 201 bytes of 16-bit mono give 200.
    const struct {
        const char* name;
        Bytes file;
        int result;
        // Kept as a name and looked up with alGetEnumValue, because the formats beyond mono and
        // stereo come from an OpenAL extension and have no constant in the core header.
        const char* alFormat;
        Bytes data;  // what a whole read gives
    } cases[] = {
        {"fmt 16", WavBuilder().Format(format(1, 16, 16)).Chunk("data", pcm).Build(), 0, "AL_FORMAT_MONO16", pcm},
        {"fmt 18", WavBuilder().Format(format(1, 16, 18)).Chunk("data", pcm).Build(), 0, "AL_FORMAT_MONO16", pcm},
        {"fmt 44", WavBuilder().Format(format(2, 16, 44)).Chunk("data", stereo).Build(), 0, "AL_FORMAT_STEREO16", stereo},
        {"fmt 46 reads its known fields", WavBuilder().Format(format(1, 16, 46)).Chunk("data", pcm).Build(), 0,
         "AL_FORMAT_MONO16", pcm},
        {"fmt 61 extensible, then LIST", WavBuilder().Format(format(2, 16, 61, 0xFFFE, 0x3)).Chunk("LIST", odd).Chunk("data", stereo).Build(),
         0, "AL_FORMAT_STEREO16", stereo},
        {"8-bit stereo", WavBuilder().Format(format(2, 8, 16)).Chunk("data", pcm).Build(), 0, "AL_FORMAT_STEREO8", pcm},
        {"quad", WavBuilder().Format(format(4, 16, 16)).Chunk("data", Pcm16(10, 4)).Build(), 0, "AL_FORMAT_QUAD16",
         Pcm16(10, 4)},
        {"odd LIST before data",
         WavBuilder().Format(format(1, 16, 16)).Chunk("LIST", odd).Chunk("data", pcm).Build(), 0, "AL_FORMAT_MONO16", pcm},
        {"lower-case ids", WavBuilder().Chunk("FMT ", FormatBody(format(1, 16, 16))).Chunk("DATA", pcm).Build("riff",
                                                                                                         "wave"),
         0, "AL_FORMAT_MONO16", pcm},
        {"data before fmt", WavBuilder().Chunk("data", pcm).Format(format(1, 16, 16)).Build(), 0, "AL_FORMAT_MONO16", pcm},
        {"extensible mono", WavBuilder().Format(format(1, 16, 40, 0xFFFE, 0x4)).Chunk("data", pcm).Build(), 0,
         "AL_FORMAT_MONO16", pcm},
        {"extensible stereo", WavBuilder().Format(format(2, 8, 40, 0xFFFE, 0x3)).Chunk("data", pcm).Build(), 0,
         "AL_FORMAT_STEREO8", pcm},
        {"extensible rear", WavBuilder().Format(format(2, 16, 40, 0xFFFE, 0x30)).Chunk("data", stereo).Build(), 0,
         "AL_FORMAT_REAR16", stereo},
        {"extensible 5.1", WavBuilder().Format(format(6, 16, 40, 0xFFFE, 0x3F)).Chunk("data", Pcm16(10, 6)).Build(),
         0, "AL_FORMAT_51CHN16", Pcm16(10, 6)},
        {"extensible 7.1", WavBuilder().Format(format(8, 16, 40, 0xFFFE, 0x63F)).Chunk("data", Pcm16(10, 8)).Build(),
         0, "AL_FORMAT_71CHN16", Pcm16(10, 8)},
        {"plain 5.1", WavBuilder().Format(format(6, 16, 16)).Chunk("data", Pcm16(10, 6)).Build(), 0,
         "AL_FORMAT_51CHN16", Pcm16(10, 6)},
        {"plain 7.1", WavBuilder().Format(format(8, 16, 16)).Chunk("data", Pcm16(10, 8)).Build(), 0,
         "AL_FORMAT_71CHN16", Pcm16(10, 8)},
        {"plain 8-bit 5.1", WavBuilder().Format(format(6, 8, 16)).Chunk("data", Pcm16(10, 3)).Build(), -2, nullptr, {}},
        {"plain 7 channels", WavBuilder().Format(format(7, 16, 16)).Chunk("data", Pcm16(10, 7)).Build(), -2, nullptr,
         {}},
        {"extensible side pair", WavBuilder().Format(format(2, 16, 40, 0xFFFE, 0x600)).Chunk("data", stereo).Build(), 0,
         "AL_FORMAT_STEREO16", stereo},
        {"extensible stereo, any speakers",
         WavBuilder().Format(format(2, 16, 40, 0xFFFE, 0x80000000u)).Chunk("data", stereo).Build(), 0,
         "AL_FORMAT_STEREO16", stereo},
        {"extensible stereo, no speaker mask", WavBuilder().Format(format(2, 16, 40, 0xFFFE, 0)).Chunk("data", stereo).Build(),
         0, "AL_FORMAT_STEREO16", stereo},
        {"extensible 8-bit mono, no speaker mask", WavBuilder().Format(format(1, 8, 40, 0xFFFE, 0)).Chunk("data", pcm).Build(),
         0, "AL_FORMAT_MONO8", pcm},
        {"extensible quad, no speaker mask", WavBuilder().Format(format(4, 16, 40, 0xFFFE, 0)).Chunk("data", Pcm16(10, 4)).Build(),
         0, "AL_FORMAT_QUAD16", Pcm16(10, 4)},
        {"extensible mono on the front left", WavBuilder().Format(format(1, 16, 40, 0xFFFE, 0x1)).Chunk("data", pcm).Build(),
         0, "AL_FORMAT_MONO16", pcm},
        {"extensible mono, two speakers", WavBuilder().Format(format(1, 16, 40, 0xFFFE, 0x3)).Chunk("data", pcm).Build(),
         -2, nullptr, {}},
        {"extensible 8-bit rear", WavBuilder().Format(format(2, 8, 40, 0xFFFE, 0x30)).Chunk("data", pcm).Build(), -2,
         nullptr, {}},
        {"extensible unknown mask", WavBuilder().Format(format(2, 16, 40, 0xFFFE, 0x5)).Chunk("data", stereo).Build(),
         -2, nullptr, {}},
        {"24-bit is refused", WavBuilder().Format(format(1, 24, 16)).Chunk("data", Pcm16(150, 1)).Build(), -2,
         nullptr, {}},
        {"IEEE float tag", WavBuilder().Format(format(1, 32, 16, 3)).Chunk("data", pcm).Build(), -2, nullptr, {}},
        {"block align 0", WavBuilder().Format(zeroAlign).Chunk("data", pcm).Build(), -2, nullptr, {}},
        {"byte rate of 1", WavBuilder().Format(zeroRate).Chunk("data", pcm).Build(), 0, "AL_FORMAT_MONO16", pcm},
        {"byte rate disagrees", WavBuilder().Format(oddByteRate).Chunk("data", stereo).Build(), 0, "AL_FORMAT_STEREO16",
         stereo},
        {"sample rate 0", WavBuilder().Format(noSampleRate).Chunk("data", pcm).Build(), -2, nullptr, {}},
        {"data size past the file",
         WavBuilder().Format(format(1, 16, 16)).Chunk("data", pcm, 0xFFFFFFFFu).Build(), 0, "AL_FORMAT_MONO16", pcm},
        {"odd data size keeps whole frames", WavBuilder().Format(format(1, 16, 16)).Chunk("data", Bytes(201, 1)).Build(),
         0, "AL_FORMAT_MONO16", Bytes(200, 1)},
        {"no data", WavBuilder().Format(format(1, 16, 16)).Build(), -2, nullptr, {}},
        {"no fmt", WavBuilder().Chunk("data", pcm).Build(), -2, nullptr, {}},
        {"fmt cut short", WavBuilder().Chunk("fmt ", Bytes(8, 0), 16).Build(), -2, nullptr, {}},
        {"not RIFF", WavBuilder().Format(format(1, 16, 16)).Chunk("data", pcm).Build("RIFX"), -2, nullptr, {}},
        {"not WAVE", WavBuilder().Format(format(1, 16, 16)).Chunk("data", pcm).Build("RIFF", "AVI "), -2, nullptr, {}},
        {"empty file", Bytes(), -2, nullptr, {}},
    };
    for (const auto& c : cases) {
        const std::string path = directory.Write("case.wav", c.file);
        // A new object for each row keeps one header's fields from hiding a failure to read the
        // next one's.
        SoundData sound;
        EXPECT_EQ(sound.Open(path.c_str()), c.result) << c.name;
        // A refused file must leave the object as if nothing had been opened, with no file and no
        // path. The row ends here, since its null format name must not reach alGetEnumValue.
        if (c.result != 0) {
            EXPECT_FALSE(sound.HasFile()) << c.name;
            EXPECT_TRUE(sound.GetPath().empty()) << c.name;
            continue;
        }
        EXPECT_EQ(sound.GetALFormat(), alGetEnumValue(c.alFormat)) << c.name;
        EXPECT_EQ(sound.GetDataSize(), c.data.size()) << c.name;
        EXPECT_EQ(sound.GetPath(), path.c_str()) << c.name;
        // The reported byte rate is worked out from the other two fields, not copied from the
        // header. In the "byte rate of 1" row, 8000 Hz with 2-byte frames must give 16000; with
        // the header's 1, the 200 bytes would seem to last 200 seconds instead of 0.0125.
        EXPECT_EQ(sound.GetFormat().byteRate, sound.GetFormat().sampleRate * sound.GetFormat().blockAlign) << c.name;
        EXPECT_NEAR(sound.GetDuration(), double(c.data.size()) / sound.GetFormat().byteRate, 1e-9) << c.name;
        // ReadAll takes the path itself and keeps no file open once the samples are in memory,
        // unlike Open, which keeps the file for ReadChunk.
        SoundData whole;
        ASSERT_EQ(whole.ReadAll(path.c_str()), 0) << c.name;
        EXPECT_FALSE(whole.HasFile()) << c.name;
        EXPECT_EQ(whole.GetData(), c.data) << c.name;
    }
}

// The end of the data is not an error: ReadChunk goes on returning 0 and reports 0 bytes. The 1000
// bytes in chunks of 300 come as 300, 300, 300, 100, then 0 each time it is asked again.
TEST(SoundDataTest, WavChunksEndShortThenEmptyAndRewindOrSeek) {
    TempDirectory directory;
    const Bytes pcm = Pcm16(500, 1);  // 1000 bytes
    const std::string path = directory.Write("chunks.WAV", ToneWav(SamplesOf(pcm.data(), pcm.size()), 1, 8000));
    SoundData sound;
    ASSERT_EQ(sound.Open(path.c_str()), 0);
    sound.SetChunkSize(301);  // rounded down to whole frames: 300
    EXPECT_EQ(sound.GetChunkSize(), 300u);
    std::vector<std::uint32_t> sizes;
    Bytes all;
    for (int i = 0; i < 6; ++i) {
        // Starts at a value no chunk here can have, so a ReadChunk that left it unset at the end
        // would show as 99 in the sizes.
        std::uint32_t got = 99;
        ASSERT_EQ(sound.ReadChunk(got), 0);
        sizes.push_back(got);
        // Only the first `got` bytes are taken, since the buffer's own size is not relied on to
        // shrink for the short last chunk.
        all.insert(all.end(), sound.GetData().begin(), sound.GetData().begin() + got);
    }
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{300, 300, 300, 100, 0, 0}));
    EXPECT_EQ(all, pcm);

    std::uint32_t got = 0;
    // The stream has already run to its end here, so this also checks that Rewind leaves the ended
    // state.
    ASSERT_EQ(sound.Rewind(), 0);
    ASSERT_EQ(sound.ReadChunk(got), 0);
    // Fatal on purpose: the comparison below reads 300 bytes of the buffer and must not run on a
    // shorter chunk.
    ASSERT_EQ(got, 300u);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.begin() + 300, sound.GetData().begin()));

    // The offset counts from the first sample byte, neither from the start of the file nor from
    // the current place. The stream stands at 300 now, so a relative seek would give bytes 800
    // onwards instead of 500 to 799.
    ASSERT_EQ(sound.Seek(500), 0);
    ASSERT_EQ(sound.ReadChunk(got), 0);
    ASSERT_EQ(got, 300u);
    EXPECT_TRUE(std::equal(pcm.begin() + 500, pcm.begin() + 800, sound.GetData().begin()));

    // Once closed, the object answers each of these calls with kErrorNoFile, SelectFormat
    // included, rather than acting on the file it had.
    EXPECT_EQ(sound.Close(), 0);
    EXPECT_EQ(sound.ReadChunk(got), SoundData::kErrorNoFile);
    EXPECT_EQ(sound.Rewind(), SoundData::kErrorNoFile);
    EXPECT_EQ(sound.Seek(0), SoundData::kErrorNoFile);
    EXPECT_EQ(sound.SelectFormat(), SoundData::kErrorNoFile);
}

TEST(SoundDataTest, PathsResolveWithBackslashesInAnyLetterCase) {
    TempDirectory directory;
    std::filesystem::create_directories(directory.Path() + "/Music");
    const std::string written =
        directory.Write("Music/Theme.wav", ToneWav(Tone({440.0}, 8000, 100), 1, 8000));
    SoundData sound;
    // Only the part below the temporary directory changes its separators and letter case. On a
    // case-sensitive file system the exact name does not exist, so Open has to find
    // Music/Theme.wav by itself; the 200 bytes are its 100 mono frames.
    const std::string asGameWrites = directory.Path() + "\\MUSIC\\theme.WAV";
    EXPECT_EQ(sound.Open(asGameWrites.c_str()), 0);
    EXPECT_EQ(sound.GetDataSize(), 200u);
    SoundData missing;
    // A path that matches nothing gives kErrorOpen, which callers can tell from a file that opens
    // but is refused for its contents.
    EXPECT_EQ(missing.Open((directory.Path() + "/none.wav").c_str()), SoundData::kErrorOpen);
}

// Vorbis is lossy, so the samples cannot be compared byte for byte. The length is exact, 22050
// frames of 2 bytes or 44100 bytes, and the sound is judged by how much of it lies at 440 Hz.
TEST(SoundDataTest, OggDecodesTheToneItWasMadeFrom) {
    VorbisRegistration vorbis;
    TempDirectory directory;
    const unsigned rate = 22050;
    const std::string path = directory.Write("tone.ogg", EncodeOgg(Tone({440.0}, rate, rate), 1, rate));
    SoundData sound;
    ASSERT_EQ(sound.ReadAll(path.c_str()), 0);
    EXPECT_FALSE(sound.HasFile());
    EXPECT_EQ(sound.GetALFormat(), alGetEnumValue("AL_FORMAT_MONO16"));
    EXPECT_EQ(sound.GetFormat().blockAlign, 2);
    EXPECT_EQ(sound.GetFormat().byteRate, rate * 2);
    EXPECT_NEAR(sound.GetDuration(), 1.0, 0.01);
    EXPECT_EQ(sound.GetDataSize(), rate * 2);
    const auto samples = SamplesOf(sound.GetData().data(), sound.GetData().size());
    EXPECT_GT(ToneShare(samples, 2000, 8000, 1, 440.0, rate), 0.9);
    // A tone that was never encoded must score near zero, which shows that the high score above
    // comes from the pitch and not from mere loudness.
    EXPECT_LT(ToneShare(samples, 2000, 8000, 1, 1000.0, rate), 0.05);
}

TEST(SoundDataTest, OggChunksRewindAndSeekByCompressedBytes) {
    VorbisRegistration vorbis;
    TempDirectory directory;
    const unsigned rate = 22050;
    const Bytes ogg = EncodeOgg(Tone({440.0, 660.0}, rate, rate * 10), 2, rate);
    const std::string path = directory.Write("stereo.OGG", ogg);
    SoundData sound;
    ASSERT_EQ(sound.Open(path.c_str()), 0);
    EXPECT_EQ(sound.GetALFormat(), alGetEnumValue("AL_FORMAT_STEREO16"));
    // A stereo 16-bit frame is 4 bytes, so 4002 is rounded down to 4000; a chunk ending inside a
    // frame would swap or split the channels of the next one.
    sound.SetChunkSize(4002);
    std::uint32_t got = 0;
    ASSERT_EQ(sound.ReadChunk(got), 0);
    ASSERT_EQ(got, 4000u);
    // Copied, because later reads refill the buffer that GetData returns.
    const Bytes first(sound.GetData().begin(), sound.GetData().begin() + got);
    std::uint32_t total = got;
    while (sound.ReadChunk(got) == 0 && got != 0) total += got;
    // The size reported for the file must equal what the chunks add up to: 220500 frames of 4
    // bytes, 882000 in all.
    EXPECT_EQ(total, sound.GetDataSize());
    ASSERT_EQ(sound.Rewind(), 0);
    ASSERT_EQ(sound.ReadChunk(got), 0);
    EXPECT_EQ(Bytes(sound.GetData().begin(), sound.GetData().begin() + got), first);
    // Seek(n) goes to compressed byte n: half-way through the file leaves about half of
    // the samples (a seek to sample n would leave nearly all of them).
    ASSERT_EQ(sound.Seek(static_cast<std::int64_t>(ogg.size() / 2)), 0);
    std::uint32_t rest = 0;
    while (sound.ReadChunk(got) == 0 && got != 0) rest += got;
    // The bounds are wide because a seek lands near a compressed byte, not on an exact sample, and
    // the headers take up part of the file. Of 882000 bytes, between 264600 and 617400 may remain.
    EXPECT_GT(rest, total * 3 / 10);
    EXPECT_LT(rest, total * 7 / 10);
}

// Giving each channel a tone of its own makes its place after decoding visible. In the 5.1 row the
// 700 Hz tone goes in third and must come out second, and the 80 Hz tone moves from last to
// fourth.
TEST(SoundDataTest, SurroundOggComesOutInOpenALOrder) {
    VorbisRegistration vorbis;
    TempDirectory directory;
    const unsigned rate = 44100;
    const struct {
        const char* format;
        // A tone a channel, in the Vorbis order; then the tone each OpenAL channel must hold.
        std::vector<double> vorbisOrder;
        std::vector<double> openALOrder;
    } cases[] = {
        // FL C FR RL RR LFE -> FL FR C LFE RL RR
        {"AL_FORMAT_51CHN16", {300, 500, 700, 900, 1100, 80}, {300, 700, 500, 80, 900, 1100}},
        // FL C FR SL SR RC LFE -> FL FR C LFE RC SL SR
        {"AL_FORMAT_61CHN16", {300, 500, 700, 900, 1100, 1300, 80}, {300, 700, 500, 80, 1300, 900, 1100}},
        // FL C FR SL SR RL RR LFE -> FL FR C LFE RL RR SL SR
        {"AL_FORMAT_71CHN16", {300, 500, 700, 900, 1100, 1300, 1500, 80}, {300, 700, 500, 80, 1300, 1500, 900, 1100}},
    };
    for (const auto& c : cases) {
        const int channels = static_cast<int>(c.vorbisOrder.size());
        const std::string path =
            directory.Write("surround.ogg", EncodeOgg(Tone(c.vorbisOrder, rate, rate / 2), channels, rate, 0.6f));
        SoundData sound;
        ASSERT_EQ(sound.ReadAll(path.c_str()), 0) << c.format;
        EXPECT_EQ(sound.GetALFormat(), alGetEnumValue(c.format));
        const auto samples = SamplesOf(sound.GetData().data(), sound.GetData().size());
        for (std::size_t channel = 0; channel < c.openALOrder.size(); ++channel) {
            // Dropping the first `channel` samples puts that channel at index 0, and the channel
            // count passed below is then the step from one of its samples to the next: channel 3
            // of 6 is read from samples 3, 9, 15 and so on.
            const std::vector<std::int16_t> one(samples.begin() + static_cast<long>(channel), samples.end());
            EXPECT_GT(ToneShare(one, 2000, 8000, c.openALOrder.size(), c.openALOrder[channel], rate), 0.5)
                << c.format << " channel " << channel;
        }
    }
}

// The same valid file is tried before and after registration, so the first failure can only come
// from the missing functions. This relies on other tests having cleared their own registration.
TEST(SoundDataTest, OggNeedsTheVorbisFunctionsAndAValidStream) {
    TempDirectory directory;
    const std::string good = directory.Write("good.ogg", EncodeOgg(Tone({440.0}, 8000, 4000), 1, 8000));
    {
        SoundData sound;
        EXPECT_EQ(sound.Open(good.c_str()), SoundData::kErrorNoVorbis);
    }
    VorbisRegistration vorbis;
    Bytes damaged = EncodeOgg(Tone({440.0}, 8000, 4000), 1, 8000);
    // The first Ogg page takes 58 bytes: a 27-byte header, one segment length and the 30-byte
    // Vorbis identification packet. Cutting at 40 leaves that packet 12 bytes long.
    damaged.resize(40);
    const struct {
        const char* name;
        Bytes bytes;
        int result;
    } cases[] = {
        {"cut inside the headers", damaged, -2},
        {"not Ogg at all", Bytes(300, 7), -2},
        {"empty", Bytes(), -2},
    };
    for (const auto& c : cases) {
        const std::string path = directory.Write("bad.ogg", c.bytes);
        SoundData sound;
        EXPECT_EQ(sound.Open(path.c_str()), c.result) << c.name;
        EXPECT_FALSE(sound.HasFile()) << c.name;
    }
    // The good file must still open after the refused ones, so a failed open leaves the registered
    // functions usable.
    SoundData sound;
    EXPECT_EQ(sound.Open(good.c_str()), 0);
    EXPECT_EQ(sound.GetALFormat(), alGetEnumValue("AL_FORMAT_MONO16"));
}

} // namespace
