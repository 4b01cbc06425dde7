// The summit stage's own sounds, synthesised: the golden bird's call (a looped phrase of
// bell-like notes, its ends meeting quietly), the flock's flapping as it gathers for a
// volley, and a dropping's splash. The flight and the fall of the birds are the first
// stage's.
#include "tools/content/LaterStagesContent.h"
#include "tools/content/SoundTrack.h"

namespace Content {

namespace {

// A rising phrase of four notes with a trill at its end, then a rest before the loop.
Samples GoldenBirdCall() {
    Track t(3.0);
    const double notes[] = {1320.0, 1480.0, 1760.0, 1980.0};
    for (int i = 0; i < 4; ++i) t.Tone(0.1 + 0.22 * i, 0.4, notes[i], notes[i] * 1.02, 0.28, 0.006, 5.0, 0.6);
    for (int i = 0; i < 6; ++i) t.Tone(1.05 + 0.07 * i, 0.08, 2200.0 + 180.0 * (i % 2), 2300.0, 0.18, 0.003, 20.0, 0.4);
    t.FadeEnds(0.05);
    return t.Render();
}

// Many wings at once: overlapping soft beats, quickening.
Samples AllFlapping() {
    Track t(1.2);
    Scatter scatter(300u);
    for (int i = 0; i < 18; ++i) {
        const double at = 0.05 * i + scatter.Range(0.0f, 0.03f);
        t.Noise(at, 0.12, scatter.Range(0.08f, 0.2f), 0.35, 0.02, 18.0, 301u + i);
    }
    t.FadeEnds(0.01);
    return t.Render();
}

// A wet smack with a short drip.
Samples DroppingSplash() {
    Track t(0.3);
    t.Noise(0.0, 0.12, 0.6, 0.7, 0.001, 30.0, 320u);
    t.Tone(0.0, 0.1, 420.0, 180.0, 0.35, 0.001, 28.0, 0.5);
    t.Tone(0.12, 0.08, 1100.0, 1500.0, 0.12, 0.002, 35.0);
    return t.Render();
}

} // namespace

void WriteStage2Sounds(const fs::path& sounds) {
    const SoundRecipe table[] = {
        {"golden_bird", GoldenBirdCall}, {"all_flapping", AllFlapping}, {"dropping_splash", DroppingSplash},
    };
    WriteSounds(sounds, table);
}

} // namespace Content
