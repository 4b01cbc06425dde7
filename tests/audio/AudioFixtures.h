// Sound fixtures the audio tests make themselves: RIFF WAVE files written chunk by chunk
// (so a test can bend any header field), sine tones, Ogg Vorbis files encoded with
// libvorbisenc, a private directory for them, and a tone detector for what comes out.
#pragma once

#include <vorbis/vorbisenc.h>


#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace AudioTest {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void PutU32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A "fmt " chunk body of `size` bytes (16, 18, 40, 44 or anything): the fields that fit.
struct FormatFields {
    unsigned tag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    // 0 means derived from the others, as a well-made file has them.
    std::uint32_t byteRate = 0;
    int blockAlign = -1;
    unsigned validBits = 0;
    std::uint32_t mask = 0;
    std::uint32_t size = 16;
};

inline Bytes FormatBody(const FormatFields& f) {
    const unsigned align = f.blockAlign >= 0 ? static_cast<unsigned>(f.blockAlign) : f.channels * f.bits / 8;
    const std::uint32_t byteRate = f.byteRate != 0 ? f.byteRate : align * f.rate;
    Bytes body;
    PutU16(body, f.tag);
    PutU16(body, f.channels);
    PutU32(body, f.rate);
    PutU32(body, byteRate);
    PutU16(body, align);
    PutU16(body, f.bits);
    PutU16(body, f.size >= 40 ? 22 : 0);
    PutU16(body, f.validBits != 0 ? f.validBits : f.bits);
    PutU32(body, f.mask);
    // Sub-format: PCM's GUID.
    const std::uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    body.insert(body.end(), guid, guid + 16);
    body.resize(f.size, 0);
    return body;
}

// A RIFF WAVE file built chunk by chunk; odd chunks get their pad byte.
class WavBuilder {
public:
    WavBuilder& Chunk(const char* id, const Bytes& body) { return Chunk(id, body, static_cast<std::uint32_t>(body.size())); }
    // `declared` is what the size field says, whatever the body holds.
    WavBuilder& Chunk(const char* id, const Bytes& body, std::uint32_t declared) {
        m_Body.insert(m_Body.end(), id, id + 4);
        PutU32(m_Body, declared);
        m_Body.insert(m_Body.end(), body.begin(), body.end());
        if (body.size() % 2 != 0) m_Body.push_back(0);
        return *this;
    }
    WavBuilder& Format(const FormatFields& fields) { return Chunk("fmt ", FormatBody(fields)); }
    Bytes Build(const char* riff = "RIFF", const char* wave = "WAVE") const {
        Bytes out(riff, riff + 4);
        PutU32(out, static_cast<std::uint32_t>(m_Body.size() + 4));
        out.insert(out.end(), wave, wave + 4);
        out.insert(out.end(), m_Body.begin(), m_Body.end());
        return out;
    }

private:
    Bytes m_Body;
};

// Interleaved 16-bit samples: channel c holds a sine of frequencies[c].
inline std::vector<std::int16_t> Tone(const std::vector<double>& frequencies, unsigned rate, std::size_t frames,
                                      double amplitude = 12000.0) {
    const std::size_t channels = frequencies.size();
    std::vector<std::int16_t> samples(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            const double value = amplitude * std::sin(2.0 * M_PI * frequencies[c] * static_cast<double>(i) / rate);
            samples[i * channels + c] = static_cast<std::int16_t>(std::lround(value));
        }
    }
    return samples;
}

inline Bytes SampleBytes(const std::vector<std::int16_t>& samples) {
    Bytes out;
    for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

inline std::vector<std::int16_t> SamplesOf(const std::uint8_t* bytes, std::size_t count) {
    std::vector<std::int16_t> samples(count / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

// A plain PCM WAV file of 16-bit samples.
inline Bytes ToneWav(const std::vector<std::int16_t>& samples, unsigned channels, unsigned rate) {
    FormatFields fields;
    fields.channels = channels;
    fields.rate = rate;
    return WavBuilder().Format(fields).Chunk("data", SampleBytes(samples)).Build();
}

// Ogg Vorbis of the interleaved samples, VBR at the given quality. The links of a joined
// (chained) file are such files one after another, each with its own serial number.
inline Bytes EncodeOgg(const std::vector<std::int16_t>& samples, int channels, long rate, float quality = 0.4f,
                       int serial = 12345) {
    vorbis_info info;
    vorbis_info_init(&info);
    Bytes out;
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_page page;
    ogg_packet packet;
    auto writePage = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    bool ended = false;
    while (!ended) {
        const std::size_t step = std::min<std::size_t>(1024, frames - done);
        if (step == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(step));
            for (std::size_t i = 0; i < step; ++i) {
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + static_cast<std::size_t>(c)] / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(step));
            done += step;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (step == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A fresh directory under the temporary directory, removed with its files. A test that
// runs part of itself in a child process (a death test re-runs the test from its start)
// passes `shareWithChild`: the child then finds the parent's directory instead of
// making (and leaving behind) one of its own.
class TempDirectory {
public:
    explicit TempDirectory(bool shareWithChild = false) {
        static const char* const kInherited = "ENGINE_AUDIO_TEST_DIRECTORY";
        if (shareWithChild) {
            if (const char* inherited = std::getenv(kInherited)) {
                m_Path = inherited;
                m_Owner = false;
                return;
            }
        }
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/engine-audio-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr) m_Path = buffer.data();
        if (shareWithChild) {
            setenv(kInherited, m_Path.c_str(), 1);
            m_Shared = true;
        }
    }
    ~TempDirectory() {
        if (!m_Owner) return;
        if (m_Shared) unsetenv("ENGINE_AUDIO_TEST_DIRECTORY");
        std::error_code ignored;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::string path = m_Path + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file != nullptr) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }

private:
    std::string m_Path;
    bool m_Owner = true;
    bool m_Shared = false;
};

// Power of one frequency in a run of samples (Goertzel), relative to the run's energy:
// near 1 for a pure tone of that frequency, near 0 when it is absent.
inline double ToneShare(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count,
                        std::size_t stride, double frequency, double rate) {
    const double w = 2.0 * M_PI * frequency / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = samples[(first + i) * stride];
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += x * x;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    if (energy <= 0.0) return 0.0;
    return 2.0 * power / (static_cast<double>(count) * energy);
}

} // namespace AudioTest
