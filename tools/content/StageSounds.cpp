// The first stage's sounds, synthesised: the hunter's (dying, eating, jumping, throwing,
// snoring, transforming), the spear's landing, the birds', the bull's, the trees' and the
// camp fire's. Sounds that the game restarts in every frame while something lasts open
// with silence longer than a frame, as the clicks do, so that they are heard once the
// restarting stops; the galloping rumble instead opens with its thud, so that restarting
// it every frame keeps it rumbling. Loops end where they begin.
#include "tools/content/SoundTrack.h"
#include "tools/content/StageContent.h"

namespace Content {

namespace {

Samples Die() {
    Track t(0.9);
    t.Tone(0.0, 0.8, 420.0, 110.0, 0.45, 0.01, 2.5, 0.6);
    t.Tone(0.05, 0.7, 300.0, 80.0, 0.25, 0.02, 3.0);
    return t.Render();
}

Samples Eat() {
    Track t(0.45);
    for (int i = 0; i < 3; ++i) t.Noise(0.02 + 0.13 * i, 0.09, 0.35, 0.6, 0.003, 30.0, 70u + i);
    t.Tone(0.30, 0.12, 500.0, 700.0, 0.2, 0.01, 15.0);
    return t.Render();
}

Samples Jump() {
    Track t(0.25);
    t.Tone(0.0, 0.22, 260.0, 780.0, 0.45, 0.005, 8.0, 0.4);
    t.Noise(0.0, 0.15, 0.2, 0.25, 0.01, 20.0, 5u);
    return t.Render();
}

Samples Throw() {
    Track t(0.3);
    t.Noise(0.0, 0.28, 0.5, 0.7, 0.06, 9.0, 9u);
    t.Tone(0.0, 0.25, 900.0, 300.0, 0.12, 0.05, 10.0);
    return t.Render();
}

// Two breaths of a snore; it loops while the hunter sleeps.
Samples Snore() {
    Track t(2.4);
    for (int i = 0; i < 2; ++i) {
        const double at = 1.2 * i;
        t.Noise(at + 0.05, 0.6, 0.05, 0.8, 0.25, 2.0, 11u + i);
        t.Tone(at + 0.05, 0.55, 70.0, 62.0, 0.3, 0.2, 2.5, 0.8);
        t.Noise(at + 0.7, 0.4, 0.25, 0.2, 0.15, 5.0, 21u + i);
    }
    t.FadeEnds(0.02);
    return t.Render();
}

Samples Morph() {
    Track t(1.4);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5, 1568.0};
    for (int i = 0; i < 6; ++i) t.Tone(0.1 * i, 0.8, notes[i], notes[i] * 1.01, 0.18, 0.01, 3.0, 0.3);
    t.Noise(0.0, 1.3, 0.9, 0.08, 0.4, 2.0, 33u);
    return t.Render();
}

Samples SpearLanding() {
    Track t(0.45);
    t.Noise(0.0, 0.08, 0.3, 0.8, 0.001, 40.0, 44u);
    t.Tone(0.0, 0.4, 180.0, 160.0, 0.35, 0.002, 9.0, 0.5);
    t.Tone(0.01, 0.35, 640.0, 600.0, 0.15, 0.002, 12.0);
    return t.Render();
}

// Wing beats; loops while the bird flaps on screen.
Samples BirdFly() {
    Track t(0.6);
    for (int i = 0; i < 3; ++i) t.Noise(0.2 * i + 0.01, 0.16, 0.12, 0.5, 0.04, 14.0, 50u + i);
    t.FadeEnds(0.005);
    return t.Render();
}

Samples BirdDie() {
    Track t(0.5);
    t.Tone(0.0, 0.18, 1400.0, 1900.0, 0.35, 0.005, 6.0, 0.7);
    t.Tone(0.2, 0.25, 1700.0, 900.0, 0.35, 0.005, 6.0, 0.7);
    return t.Render();
}

Samples BullDisturbed() {
    Track t(0.6);
    t.Noise(0.0, 0.5, 0.08, 0.9, 0.03, 6.0, 60u);
    t.Tone(0.0, 0.5, 95.0, 80.0, 0.3, 0.03, 5.0, 0.8);
    return t.Render();
}

Samples BullRoar() {
    Track t(1.3);
    t.Tone(0.0, 1.2, 120.0, 90.0, 0.45, 0.15, 1.8, 1.0);
    t.Tone(0.0, 1.2, 181.0, 134.0, 0.2, 0.15, 2.0, 0.5);
    t.Noise(0.0, 1.2, 0.15, 0.5, 0.15, 2.0, 61u);
    return t.Render();
}

Samples BullCrash() {
    Track t(0.9);
    t.Noise(0.0, 0.8, 0.6, 0.9, 0.001, 5.0, 62u);
    t.Tone(0.0, 0.6, 70.0, 40.0, 0.7, 0.001, 6.0, 0.5);
    return t.Render();
}

// The gallop's rumble: a thud at once, so that a restart every frame rumbles on.
Samples StompFast() {
    Track t(0.25);
    t.Tone(0.0, 0.25, 62.0, 45.0, 0.75, 0.0005, 12.0, 0.6);
    t.Noise(0.0, 0.1, 0.15, 0.5, 0.0005, 30.0, 63u);
    return t.Render();
}

Samples StompWalk() {
    Track t(0.35);
    t.Tone(kLead, 0.3, 80.0, 50.0, 0.8, 0.002, 14.0, 0.6);
    t.Noise(kLead, 0.08, 0.2, 0.5, 0.001, 40.0, 64u);
    t.Mute(kLead);
    return t.Render();
}

// The creak of wood giving way.
void Creak(Track& t, double at, double length, std::uint32_t seed) {
    Scatter scatter(seed);
    for (double x = at; x < at + length; x += 0.05) {
        const double pitch = scatter.Range(160.0f, 260.0f);
        t.Tone(x, 0.07, pitch, pitch * 0.9, 0.2, 0.005, 20.0, 1.0);
    }
}

Samples TreeFall() {
    Track t(1.2);
    Creak(t, 0.0, 1.0, 70u);
    t.Noise(0.2, 0.9, 0.3, 0.25, 0.3, 1.5, 71u);
    return t.Render();
}

Samples TreeCrash() {
    Track t(1.0);
    t.Noise(0.0, 0.9, 0.45, 0.9, 0.002, 4.0, 72u);
    t.Tone(0.0, 0.7, 55.0, 35.0, 0.6, 0.002, 5.0, 0.5);
    for (int i = 0; i < 5; ++i) t.Noise(0.15 + 0.1 * i, 0.05, 0.8, 0.3, 0.001, 40.0, 80u + i);
    return t.Render();
}

// Touching the great tree: restarted in every frame of contact, heard once it ends.
Samples BigTreeFalling() {
    Track t(1.6);
    Creak(t, kLead, 1.0, 73u);
    t.Noise(0.6, 0.9, 0.5, 0.6, 0.002, 3.5, 74u);
    t.Tone(0.6, 0.8, 50.0, 35.0, 0.5, 0.002, 4.0, 0.5);
    t.Mute(kLead);
    return t.Render();
}

// The camp fire's crackle; loops, its level set by the hunter's distance.
Samples Fire() {
    Track t(3.0);
    t.Noise(0.0, 3.0, 0.04, 0.5, 0.0, 0.0, 90u);
    Scatter scatter(91u);
    for (int i = 0; i < 40; ++i) {
        const double at = scatter.Range(0.02f, 2.9f);
        t.Noise(at, 0.03, 0.9, scatter.Range(0.2f, 0.6f), 0.0005, 80.0, 100u + i);
    }
    t.FadeEnds(0.05);
    return t.Render();
}

} // namespace

void WriteStageSounds(const fs::path& sounds) {
    const SoundRecipe table[] = {
        {"hero_die", Die},       {"hero_eat", Eat},          {"hero_jump", Jump},           {"hero_throw", Throw},
        {"hero_snore", Snore},   {"hero_morph", Morph},      {"spear_landing", SpearLanding}, {"bird_fly", BirdFly},
        {"bird_die", BirdDie},   {"bull_disturbed", BullDisturbed}, {"bull_roar", BullRoar}, {"bull_crash", BullCrash},
        {"stomp_fast", StompFast}, {"stomp_walk", StompWalk}, {"tree_fall", TreeFall},      {"tree_crash", TreeCrash},
        {"bigtree_falling", BigTreeFalling}, {"campfire", Fire},
    };
    WriteSounds(sounds, table);
}

} // namespace Content
