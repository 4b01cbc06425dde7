// The waterfall stage's own sounds, synthesised: the monkeys' (a throw's chatter, the knock
// of a spear, the cry of a fall, a dying squeal), the rock breaking, the splashing of the
// pool and the waterfall's roar. The splashing restarts in every frame the hunter wades,
// so it opens with water at once and a restart every frame keeps it splashing; the roar
// loops, its ends meeting quietly.
#include "tools/content/LaterStagesContent.h"
#include "tools/content/SoundTrack.h"

namespace Content {

namespace {

// A monkey's call: quick yelps gliding up, each a little higher.
void Chatter(Track& t, double at, int yelps, double pitch, std::uint32_t seed) {
    Scatter scatter(seed);
    for (int i = 0; i < yelps; ++i) {
        const double start = pitch * (1.0 + 0.08 * i) * scatter.Range(0.95f, 1.05f);
        t.Tone(at + 0.07 * i, 0.06, start, start * 1.35, 0.3, 0.004, 25.0, 0.8);
    }
}

Samples MonkeyThrow() {
    Track t(0.5);
    Chatter(t, 0.0, 4, 900.0, 200u);
    t.Noise(0.22, 0.25, 0.5, 0.6, 0.05, 10.0, 201u);
    return t.Render();
}

// A spear's blow on a monkey: a dull knock and a yelp.
Samples MonkeyKnock() {
    Track t(0.45);
    t.Tone(0.0, 0.2, 210.0, 150.0, 0.7, 0.001, 22.0, 0.7);
    t.Noise(0.0, 0.05, 0.6, 0.6, 0.0005, 60.0, 202u);
    t.Tone(0.08, 0.25, 1300.0, 1700.0, 0.3, 0.005, 9.0, 0.8);
    return t.Render();
}

// Knocked off its branch: a cry falling away.
Samples MonkeyFall() {
    Track t(0.9);
    t.Tone(0.0, 0.85, 1500.0, 420.0, 0.4, 0.01, 2.2, 0.9);
    t.Noise(0.1, 0.7, 0.3, 0.2, 0.2, 3.0, 203u);
    return t.Render();
}

Samples MonkeyDie() {
    Track t(0.7);
    t.Tone(0.0, 0.3, 1200.0, 1000.0, 0.4, 0.005, 5.0, 0.8);
    t.Tone(0.28, 0.4, 950.0, 380.0, 0.35, 0.01, 5.0, 0.8);
    return t.Render();
}

// The charge bursts the rock: a crack, the boom of the mass, and pieces rattling down.
Samples RockBreak() {
    Track t(1.3);
    t.Noise(0.0, 0.12, 0.9, 0.9, 0.0005, 30.0, 204u);
    t.Tone(0.0, 0.8, 60.0, 38.0, 0.7, 0.002, 4.5, 0.6);
    t.Noise(0.02, 0.9, 0.35, 0.6, 0.005, 4.0, 205u);
    Scatter scatter(206u);
    for (int i = 0; i < 14; ++i) {
        const double at = 0.15 + 0.07 * i + scatter.Range(0.0f, 0.04f);
        t.Noise(at, 0.04, 0.85, scatter.Range(0.15f, 0.45f), 0.0005, 70.0, 210u + i);
    }
    return t.Render();
}

// Wading: water at once, so that a restart in every frame splashes on.
Samples WaterSplash() {
    Track t(0.35);
    t.Noise(0.0, 0.3, 0.75, 0.8, 0.0005, 9.0, 230u);
    t.Noise(0.0, 0.25, 0.15, 0.5, 0.0005, 12.0, 231u);
    Scatter scatter(232u);
    for (int i = 0; i < 5; ++i) {
        const double pitch = scatter.Range(700.0f, 1500.0f);
        t.Tone(0.03 + 0.05 * i, 0.05, pitch, pitch * 1.6, 0.12, 0.002, 40.0);
    }
    return t.Render();
}

// The fall's roar: deep rushing noise with a brighter spray over it, slowly swelling.
Samples Waterfall() {
    Track t(4.0);
    t.Noise(0.0, 4.0, 0.03, 0.8, 0.0, 0.0, 240u);
    t.Noise(0.0, 4.0, 0.25, 0.25, 0.0, 0.0, 241u);
    for (int i = 0; i < 4; ++i) t.Noise(1.0 * i, 1.0, 0.06, 0.25, 0.5, 1.0, 250u + i);
    t.FadeEnds(0.08);
    return t.Render();
}

} // namespace

void WriteWaterfallSounds(const fs::path& sounds) {
    const SoundRecipe table[] = {
        {"monkey_throw", MonkeyThrow}, {"monkey_knock", MonkeyKnock}, {"monkey_fall", MonkeyFall},
        {"monkey_die", MonkeyDie},     {"rock_break", RockBreak},     {"water_splash", WaterSplash},
        {"waterfall", Waterfall},
    };
    WriteSounds(sounds, table);
}

} // namespace Content
