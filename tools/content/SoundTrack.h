// The mixing buffer the stages' synthesised sounds are built in: tones that glide, shaped
// noise, a silent lead and faded loop ends, written out as 16-bit samples.
#pragma once

#include "tools/content/ContentCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Content {

using Samples = std::vector<std::int16_t>;

constexpr double kTwoPi = 2.0 * kPi;

inline std::size_t Count(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

// A mixing buffer in floating point, written out clipped.
class Track {
public:
    explicit Track(double seconds) : m_Values(Count(seconds), 0.0) {}
    std::size_t Size() const { return m_Values.size(); }
    // A tone from `at` for `length` seconds gliding from `from` to `to` Hz, with an attack
    // of `attack` seconds and an exponential decay `decay` (per second); `harmonics` adds
    // the octave and the fifth above for a fuller colour.
    void Tone(double at, double length, double from, double to, double level, double attack, double decay,
              double harmonics = 0.0) {
        double phase = 0.0;
        const std::size_t first = Count(at), count = Count(length);
        for (std::size_t i = 0; i < count && first + i < m_Values.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            phase += kTwoPi * (from + (to - from) * (static_cast<double>(i) / count)) / kSampleRate;
            const double envelope = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-decay * t);
            const double wave = std::sin(phase) + harmonics * (0.5 * std::sin(2.0 * phase) + 0.3 * std::sin(1.5 * phase));
            m_Values[first + i] += level * envelope * wave;
        }
    }
    // Noise through a one-pole low-pass (`brightness` 0..1), shaped as a tone is.
    void Noise(double at, double length, double brightness, double level, double attack, double decay, std::uint32_t seed) {
        Scatter scatter(seed);
        double low = 0.0;
        const std::size_t first = Count(at), count = Count(length);
        for (std::size_t i = 0; i < count && first + i < m_Values.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double white = scatter.Range(-1.0f, 1.0f);
            low += brightness * (white - low);
            const double envelope = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-decay * t);
            m_Values[first + i] += level * envelope * low * (1.0 / std::sqrt(std::max(brightness, 0.02)));
        }
    }
    // Silence for the first `seconds`: what is there is cut.
    void Mute(double seconds) {
        for (std::size_t i = 0; i < std::min(Count(seconds), m_Values.size()); ++i) m_Values[i] = 0.0;
    }
    // Fades the last `seconds` to nothing, so that a loop meets its start.
    void FadeEnds(double seconds) {
        const std::size_t n = std::min(Count(seconds), m_Values.size() / 2);
        for (std::size_t i = 0; i < n; ++i) {
            const double g = static_cast<double>(i) / n;
            m_Values[i] *= g;
            m_Values[m_Values.size() - 1 - i] *= g;
        }
    }
    Samples Render() const {
        Samples out(m_Values.size());
        for (std::size_t i = 0; i < m_Values.size(); ++i) out[i] = ToSample(m_Values[i]);
        return out;
    }

private:
    std::vector<double> m_Values;
};

// The silence before a sound restarted every frame.
constexpr double kLead = 0.030;

// A sound's file name (without ".wav") and what makes it.
struct SoundRecipe {
    const char* name;
    Samples (*make)();
};

// Every sound of the table into <sounds>/<name>.wav.
template <std::size_t N>
void WriteSounds(const fs::path& sounds, const SoundRecipe (&table)[N]) {
    for (const SoundRecipe& sound : table) WriteWav(sounds / (std::string(sound.name) + ".wav"), sound.make());
}

} // namespace Content
