// The creatures of the first stage, one strip per animation in the order their script
// constructors receive them: the bull (160 x 96 frames), the night bird (48 x 40), the
// meadow bunny (48 x 36) and the golden hole bunny (40 x 36) with its holes, the glow that
// flashes at a transformation, the bird's dropping and the roast food. Creatures face
// left, the way they first move (the game flips them), and stand four pixels above their
// cell's bottom.
#include "tools/content/StageContent.h"

#include <algorithm>
#include <string>

namespace Content {

namespace {

constexpr float kDegrees = static_cast<float>(kPi) / 180.0f;
const Rgba kOutline{24, 16, 22, 255};

float Wave(int frame, int frames, float phase = 0.0f) {
    return std::sin(2.0f * static_cast<float>(kPi) * (static_cast<float>(frame) / frames + phase));
}

struct Point {
    float x, y;
};

// Points of a body turned about a pivot.
struct Turn {
    Point pivot;
    float degrees;
    Point shift{0.0f, 0.0f};
    Point operator()(Point p) const {
        const float a = degrees * kDegrees;
        const float dx = p.x - pivot.x, dy = p.y - pivot.y;
        return {pivot.x + dx * std::cos(a) - dy * std::sin(a) + shift.x, pivot.y + dx * std::sin(a) + dy * std::cos(a) + shift.y};
    }
};

void Capsule(Canvas& c, const Turn& t, Point a, Point b, float r, Rgba colour, bool outline) {
    const Point pa = t(a), pb = t(b);
    BlendCapsule(c, pa.x, pa.y, pb.x, pb.y, r + (outline ? 1.4f : 0.0f), outline ? kOutline : colour);
}

void Disc(Canvas& c, const Turn& t, Point centre, float rx, float ry, Rgba colour, bool outline) {
    const Point p = t(centre);
    BlendEllipse(c, p.x, p.y, rx + (outline ? 1.4f : 0.0f), ry + (outline ? 1.4f : 0.0f), outline ? kOutline : colour);
}

// ---- The bull ------------------------------------------------------------------------

struct BullPose {
    float frontLegs[2] = {0.0f, 0.0f};  // degrees from straight down, positive forwards (left)
    float backLegs[2] = {0.0f, 0.0f};
    float head = 0.0f;                  // lowered by this many degrees
    float rear = 0.0f;                  // body raised at the front, degrees
    float turn = 0.0f;                  // the whole bull rolled over (dying), degrees
    float lift = 0.0f;
    bool angry = false, dead = false, snort = false;
    float tail = 0.0f;
};

const Rgba kBullHide{92, 58, 42, 255};
const Rgba kBullDark{62, 38, 30, 255};
const Rgba kBullBelly{132, 92, 64, 255};
const Rgba kHorn{238, 228, 204, 255};

void DrawBull(Canvas& cell, const BullPose& pose) {
    // Body centre at (84, 50); the head at the left; hooves reach y 4.
    // Rearing turns the bull about its hind hooves, rolling over about its middle.
    // Four up: the hooves then rest on the row four above the cell's bottom.
    const Turn t{pose.rear > 0.0f ? Point{112.0f, 6.0f} : Point{84.0f, 30.0f}, pose.turn - pose.rear, {0.0f, pose.lift + 4.0f}};
    const Point body{84.0f, 50.0f};
    auto leg = [&](Point hip, float degrees, float length) {
        return Point{hip.x - length * std::sin(degrees * kDegrees), hip.y - length * std::cos(degrees * kDegrees)};
    };
    const Point frontHips[2] = {{58.0f, 40.0f}, {66.0f, 40.0f}};
    const Point backHips[2] = {{104.0f, 40.0f}, {112.0f, 40.0f}};
    const float headTilt = pose.head * kDegrees;
    const Point neck{46.0f, 58.0f};
    const Point head{neck.x - 14.0f * std::cos(headTilt), neck.y - 14.0f * std::sin(headTilt) - 2.0f};
    for (int pass = 0; pass < 2; ++pass) {
        const bool outline = pass == 0;
        // Far legs first, darker.
        for (int i = 0; i < 2; ++i) {
            const Point* hips = i == 0 ? &frontHips[1] : &backHips[1];
            const float degrees = i == 0 ? pose.frontLegs[1] : pose.backLegs[1];
            const Point knee = leg(*hips, degrees, 18.0f), hoof = leg(knee, degrees * 0.4f, 16.0f);
            Capsule(cell, t, *hips, knee, 5.0f, kBullDark, outline);
            Capsule(cell, t, knee, hoof, 3.8f, kBullDark, outline);
        }
        Capsule(cell, t, {118.0f, 58.0f}, {132.0f, 40.0f + pose.tail}, 1.6f, kBullDark, outline);
        Disc(cell, t, body, 42.0f, 22.0f, kBullHide, outline);
        Disc(cell, t, {60.0f, 56.0f}, 22.0f, 20.0f, kBullHide, outline);
        Capsule(cell, t, neck, head, 12.0f, kBullHide, outline);
        Disc(cell, t, {head.x - 8.0f, head.y - 6.0f}, 9.0f, 8.0f, kBullBelly, outline);
        for (int i = 0; i < 2; ++i) {
            const Point* hips = i == 0 ? &frontHips[0] : &backHips[0];
            const float degrees = i == 0 ? pose.frontLegs[0] : pose.backLegs[0];
            const Point knee = leg(*hips, degrees, 18.0f), hoof = leg(knee, degrees * 0.4f, 16.0f);
            Capsule(cell, t, *hips, knee, 5.5f, kBullHide, outline);
            Capsule(cell, t, knee, hoof, 4.2f, kBullHide, outline);
            Capsule(cell, t, hoof, {hoof.x, hoof.y + 3.0f}, 4.4f, kBullDark, outline);
        }
        // Horns sweep up and forwards from the top of the head.
        Capsule(cell, t, {head.x + 4.0f, head.y + 8.0f}, {head.x - 4.0f, head.y + 18.0f}, 2.6f, kHorn, outline);
        Capsule(cell, t, {head.x - 4.0f, head.y + 18.0f}, {head.x - 12.0f, head.y + 20.0f}, 1.8f, kHorn, outline);
    }
    Disc(cell, t, {body.x + 4.0f, body.y - 12.0f}, 28.0f, 8.0f, WithAlpha(kBullBelly, 150), false);
    Capsule(cell, t, {68.0f, 70.0f}, {110.0f, 70.0f}, 2.0f, Rgba{150, 120, 110, 110}, false);  // moonlit back
    Capsule(cell, t, {130.0f, 40.0f + pose.tail}, {133.0f, 36.0f + pose.tail}, 3.0f, kBullDark, false);
    const Point eye{head.x - 2.0f, head.y + 4.0f};
    if (pose.dead) {
        Capsule(cell, t, {eye.x - 2, eye.y - 2}, {eye.x + 2, eye.y + 2}, 0.8f, kOutline, false);
        Capsule(cell, t, {eye.x - 2, eye.y + 2}, {eye.x + 2, eye.y - 2}, 0.8f, kOutline, false);
    } else {
        Disc(cell, t, eye, 2.4f, 2.2f, pose.angry ? Rgba{255, 70, 40, 255} : Rgba{250, 240, 210, 255}, false);
        Disc(cell, t, {eye.x - 0.6f, eye.y}, 1.1f, 1.1f, kOutline, false);
        if (pose.angry) Capsule(cell, t, {eye.x - 4, eye.y + 4}, {eye.x + 3, eye.y + 2}, 1.0f, kOutline, false);
    }
    Disc(cell, t, {head.x - 12.0f, head.y - 7.0f}, 1.4f, 1.2f, kOutline, false);  // nostril
    Capsule(cell, t, {head.x - 10.0f, head.y - 11.0f}, {head.x - 6.0f, head.y - 12.0f}, 1.6f, Rgba{214, 200, 90, 255}, false);
    if (pose.snort) {
        for (int i = 0; i < 3; ++i) {
            const Point p = t({head.x - 20.0f - 6.0f * i, head.y - 8.0f + 2.0f * i});
            BlendEllipse(cell, p.x, p.y, 4.0f - i, 3.0f - 0.5f * i, Rgba{230, 230, 240, static_cast<std::uint8_t>(170 - 40 * i)});
        }
    }
}

BullPose BullIdle(int f) {
    BullPose pose;
    pose.head = 10.0f + 4.0f * Wave(f, 6);
    pose.tail = 6.0f * Wave(f, 6);
    pose.lift = 0.5f * Wave(f, 6, 0.25f);
    return pose;
}

// Frame 2 is the hooves striking the ground (the camera shakes on it).
BullPose BullRun(int f) {
    BullPose pose;
    const float s = Wave(f, 6, -1.0f / 6.0f);
    pose.frontLegs[0] = 30.0f * s;
    pose.frontLegs[1] = -30.0f * s;
    pose.backLegs[0] = -28.0f * s;
    pose.backLegs[1] = 28.0f * s;
    pose.head = 16.0f;
    pose.lift = f == 2 ? -1.0f : 1.5f * std::fabs(s);
    pose.tail = 10.0f;
    return pose;
}

// Frames 0..12 roll the dying bull onto its side; it lies still from 13 on.
BullPose BullDead(int f) {
    BullPose pose;
    const float amount = std::min(1.0f, f / 12.0f);
    pose.turn = -80.0f * amount;
    pose.lift = -20.0f * amount;
    pose.frontLegs[0] = pose.frontLegs[1] = -30.0f * amount;
    pose.backLegs[0] = pose.backLegs[1] = 30.0f * amount;
    pose.dead = f >= 10;
    pose.head = 30.0f * amount;
    return pose;
}

// The crash: the bull staggers against the wall and goes down; frame 8 is the landing.
BullPose BullDying(int f) {
    BullPose pose;
    pose.rear = f < 3 ? 6.0f * f : std::max(0.0f, 18.0f - 6.0f * (f - 3));
    pose.turn = f >= 5 ? -12.0f * std::min(3, f - 5) : 0.0f;
    pose.head = -20.0f + 10.0f * f;
    pose.frontLegs[0] = 20.0f * Wave(f, 4);
    pose.frontLegs[1] = -20.0f * Wave(f, 4);
    pose.lift = f >= 8 ? -6.0f : 0.0f;
    pose.snort = f >= 8;
    return pose;
}

// 0..4 pawing and snorting (looped while the bull hesitates), 5..7 rearing up, 8..12 the
// charge (looped), 13 lowering the head once more.
BullPose BullRage(int f) {
    BullPose pose;
    pose.angry = true;
    if (f <= 4) {
        pose.frontLegs[0] = f % 2 == 0 ? 35.0f : -10.0f;
        pose.head = 22.0f;
        pose.snort = f == 1 || f == 3;
        pose.tail = 8.0f * Wave(f, 5);
    } else if (f <= 7) {
        pose.rear = 8.0f * (f - 4);
        pose.frontLegs[0] = 40.0f;
        pose.frontLegs[1] = 25.0f;
        pose.head = -10.0f;
        pose.snort = f == 7;
    } else {
        pose = BullRun(f - 8);
        pose.angry = true;
        pose.head = 26.0f;
        pose.snort = f == 13;
    }
    return pose;
}

void WriteBull(const fs::path& images) {
    const struct {
        const char* name;
        int frames;
        BullPose (*pose)(int);
    } animations[] = {{"bull_idle", 6, BullIdle}, {"bull_run", 6, BullRun}, {"bull_dead", 17, BullDead},
                      {"bull_dying", 10, BullDying}, {"bull_rage", 14, BullRage}};
    for (const auto& animation : animations) {
        WriteStrip(images / (std::string(animation.name) + ".png"), 160, 96, animation.frames,
                   [&](Canvas& cell, int f) { DrawBull(cell, animation.pose(f)); });
    }
}

// ---- The night bird ------------------------------------------------------------------

const Rgba kPlume{116, 78, 150, 255};
const Rgba kPlumeLight{170, 130, 200, 255};
const Rgba kBeak{246, 196, 70, 255};

// Wings at `wing` degrees (positive up); `squash` narrows the body as the bird turns.
void DrawBird(Canvas& cell, float wing, float squash, bool hurt, bool upsideDown) {
    const Turn t{{24.0f, 20.0f}, upsideDown ? 160.0f : 0.0f};
    const float bw = 12.0f * squash;
    for (int pass = 0; pass < 2; ++pass) {
        const bool outline = pass == 0;
        const float a = wing * kDegrees;
        const Point root{25.0f, 22.0f};
        const Point tip{root.x + 4.0f, root.y + 16.0f * std::sin(a) + 2.0f};
        // The far wing, then the body, then the near wing.
        Capsule(cell, t, root, {tip.x + 6.0f, tip.y - 1.0f}, 3.5f, kPlume, outline);
        Capsule(cell, t, {34.0f, 20.0f}, {44.0f, 24.0f}, 3.0f, kPlume, outline);  // tail
        Disc(cell, t, {26.0f, 19.0f}, bw, 7.0f, kPlume, outline);
        Disc(cell, t, {14.0f, 23.0f}, 6.0f * std::max(0.6f, squash), 6.0f, kPlume, outline);
        Capsule(cell, t, {9.0f, 22.0f}, {3.0f, 21.0f}, 1.6f, kBeak, outline);
        Capsule(cell, t, root, tip, 4.0f, kPlumeLight, outline);
    }
    Disc(cell, t, {26.0f, 16.0f}, bw * 0.7f, 3.0f, Rgba{200, 170, 220, 200}, false);
    if (hurt) {
        Capsule(cell, t, {11.0f, 24.0f}, {14.0f, 27.0f}, 0.7f, kOutline, false);
        Capsule(cell, t, {11.0f, 27.0f}, {14.0f, 24.0f}, 0.7f, kOutline, false);
    } else {
        Disc(cell, t, {12.5f, 25.0f}, 1.8f, 1.8f, Rgba{255, 230, 120, 255}, false);
        Disc(cell, t, {12.0f, 25.0f}, 0.8f, 0.8f, kOutline, false);
    }
}

// Meat left where the bird fell: a roast with a bone, as the roast food.
void DrawRoast(Canvas& cell, float cx, float cy, float scale) {
    BlendCapsule(cell, cx + 6 * scale, cy + 2 * scale, cx + 14 * scale, cy + 8 * scale, 2.2f * scale + 1.2f, kOutline);
    BlendCapsule(cell, cx + 6 * scale, cy + 2 * scale, cx + 14 * scale, cy + 8 * scale, 2.2f * scale, Rgba{244, 236, 218, 255});
    BlendEllipse(cell, cx + 15 * scale, cy + 9 * scale, 3.2f * scale, 2.6f * scale, Rgba{244, 236, 218, 255});
    BlendEllipse(cell, cx, cy, 11.0f * scale + 1.3f, 8.0f * scale + 1.3f, kOutline);
    BlendEllipse(cell, cx, cy, 11.0f * scale, 8.0f * scale, Rgba{168, 82, 40, 255});
    BlendEllipse(cell, cx - 2 * scale, cy + 2.5f * scale, 7.0f * scale, 3.5f * scale, Rgba{214, 130, 70, 255});
    BlendEllipse(cell, cx - 5 * scale, cy + 4 * scale, 2.0f * scale, 1.2f * scale, Rgba{255, 220, 170, 220});
}

void WriteBird(const fs::path& images) {
    WriteStrip(images / "bird_fly.png", 48, 40, 6, [](Canvas& cell, int f) {
        DrawBird(cell, 70.0f * Wave(f, 6, 0.25f), 1.0f, false, false);
    });
    WriteStrip(images / "bird_turn.png", 48, 40, 4, [](Canvas& cell, int f) {
        DrawBird(cell, 40.0f - 20.0f * f, 1.0f - 0.15f * (f < 2 ? f : 3 - f), false, false);
    });
    // 0 struck, 1 falling (held), 2 lying as meat.
    WriteStrip(images / "bird_fall.png", 48, 40, 3, [](Canvas& cell, int f) {
        if (f == 2) {
            DrawRoast(cell, 22.0f, 12.0f, 0.9f);
            return;
        }
        DrawBird(cell, f == 0 ? 80.0f : -20.0f, 1.0f, true, f == 1);
        if (f == 0) {
            Scatter scatter(31u);
            for (int i = 0; i < 6; ++i)
                BlendEllipse(cell, scatter.Range(4, 44), scatter.Range(4, 36), 2.5f, 1.2f, WithAlpha(kPlumeLight, 220));
        }
    });
}

// ---- Bunnies -------------------------------------------------------------------------

struct BunnyLook {
    Rgba fur, light, eye;
};

// A bunny facing left with its hind feet at (cx + 10, 4). `hop` lifts it, `stretch` leans
// it forwards, `ears` tilts the ears back, `lying` rolls it onto its side.
void DrawBunny(Canvas& cell, const BunnyLook& look, float cx, float hop, float stretch, float ears, float lying,
               bool dazed) {
    const Turn t{{cx, 8.0f}, -90.0f * lying, {0.0f, hop - 2.0f * lying + 3.0f}};
    for (int pass = 0; pass < 2; ++pass) {
        const bool outline = pass == 0;
        Disc(cell, t, {cx + 6.0f, 14.0f}, 11.0f + 2.0f * stretch, 9.0f - stretch, look.fur, outline);
        Disc(cell, t, {cx + 16.0f, 16.0f}, 4.0f, 4.0f, look.light, outline);  // tail
        Disc(cell, t, {cx - 6.0f - 3.0f * stretch, 20.0f - stretch}, 7.0f, 6.5f, look.fur, outline);
        Capsule(cell, t, {cx - 4.0f, 25.0f}, {cx - 2.0f + 6.0f * ears, 34.0f - 2.0f * ears}, 2.2f, look.fur, outline);
        Capsule(cell, t, {cx - 7.0f, 25.0f}, {cx - 7.0f + 5.0f * ears, 33.0f - 2.0f * ears}, 2.2f, look.fur, outline);
        Capsule(cell, t, {cx + 8.0f, 6.0f}, {cx + 14.0f - 4.0f * stretch, 5.0f}, 2.5f, look.fur, outline);
        Capsule(cell, t, {cx - 4.0f, 8.0f}, {cx - 8.0f - 4.0f * stretch, 5.0f}, 1.8f, look.fur, outline);
    }
    Disc(cell, t, {cx + 4.0f, 10.0f}, 8.0f, 3.0f, WithAlpha(look.light, 200), false);
    Capsule(cell, t, {cx - 4.0f, 27.0f}, {cx - 2.0f + 6.0f * ears, 33.0f - 2.0f * ears}, 0.9f, Rgba{230, 160, 170, 255}, false);
    const Point eye{cx - 9.0f - 3.0f * stretch, 21.0f - stretch};
    if (dazed) {
        Capsule(cell, t, {eye.x - 1.5f, eye.y - 1.5f}, {eye.x + 1.5f, eye.y + 1.5f}, 0.6f, kOutline, false);
        Capsule(cell, t, {eye.x - 1.5f, eye.y + 1.5f}, {eye.x + 1.5f, eye.y - 1.5f}, 0.6f, kOutline, false);
    } else {
        Disc(cell, t, eye, 1.6f, 1.8f, look.eye, false);
    }
    Disc(cell, t, {cx - 13.0f - 3.0f * stretch, 19.0f - stretch}, 1.2f, 1.0f, Rgba{220, 120, 130, 255}, false);
}

const BunnyLook kMeadowBunny{{196, 192, 210, 255}, {236, 234, 244, 255}, {40, 30, 40, 255}};
const BunnyLook kGoldenBunny{{214, 162, 76, 255}, {248, 220, 150, 255}, {120, 255, 220, 255}};

void WriteBunnies(const fs::path& images) {
    WriteStrip(images / "bunny_stand.png", 48, 36, 4, [](Canvas& cell, int f) {
        DrawBunny(cell, kMeadowBunny, 24.0f, 0.0f, 0.0f, f == 2 ? 0.6f : 0.0f, 0.0f, false);
    });
    // Up and stretched in the first half, crouched and gathering in the second.
    WriteStrip(images / "bunny_hop.png", 48, 36, 6, [](Canvas& cell, int f) {
        const float s = Wave(f, 6, 1.0f / 12.0f);
        DrawBunny(cell, kMeadowBunny, 24.0f, 5.0f * std::max(0.0f, s), s, 0.5f * std::max(0.0f, s) + 0.2f * f / 5.0f, 0.0f,
                  false);
    });
    // Frame 4 ends the dying (the game then shows the lying frame).
    WriteStrip(images / "bunny_dying.png", 48, 36, 5, [](Canvas& cell, int f) {
        DrawBunny(cell, kMeadowBunny, 24.0f, f == 1 ? 4.0f : 0.0f, 0.0f, 0.8f, f / 4.0f, f >= 2);
    });
    WriteStrip(images / "bunny_dead.png", 48, 36, 1, [](Canvas& cell, int) {
        DrawBunny(cell, kMeadowBunny, 24.0f, 0.0f, 0.0f, 0.8f, 1.0f, true);
    });
    // The golden bunny peeks from its hole: only its top half ever shows above the rim.
    WriteStrip(images / "gbunny_peek.png", 40, 36, 4, [](Canvas& cell, int f) {
        DrawBunny(cell, kGoldenBunny, 22.0f, 0.0f, 0.0f, f % 2 == 0 ? 0.0f : 0.5f, 0.0f, false);
        BlendGlow(cell, 12.0f, 22.0f, 8.0f, Rgba{140, 255, 230, 90});
    });
    WriteStrip(images / "gbunny_dying.png", 40, 36, 5, [](Canvas& cell, int f) {
        DrawBunny(cell, kGoldenBunny, 22.0f, 0.0f, 0.0f, 0.8f, f / 4.0f, f >= 2);
    });
    WriteStrip(images / "gbunny_dead.png", 40, 36, 1, [](Canvas& cell, int) {
        DrawBunny(cell, kGoldenBunny, 22.0f, 0.0f, 0.0f, 0.8f, 1.0f, true);
    });
    // A burrow, placed with its centre 20 below the ground line: the earth and grass of
    // the terrain in front, which hide the golden bunny while it waits below, and the dark
    // mouth at the ground line it rises through.
    Canvas hole(64, 48);
    for (int y = 0; y < 44; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int below = 43 - y;  // pixels below the ground line
            Rgba colour = Mix(Rgba{58, 42, 36, 255}, Rgba{40, 30, 30, 255}, std::min(1.0f, (below + 4) / 60.0f));
            if (below < 10) colour = below < 3 ? Rgba{108, 160, 118, 255} : Rgba{52, 104, 70, 255};
            hole.Set(x, y, colour);
        }
    }
    BlendEllipse(hole, 32.0f, 42.0f, 23.0f, 5.5f, Rgba{30, 22, 18, 255});
    BlendEllipse(hole, 32.0f, 41.0f, 20.0f, 4.0f, Rgba{8, 6, 6, 255});
    BlendEllipse(hole, 32.0f, 36.0f, 26.0f, 3.0f, Rgba{92, 68, 50, 255});
    Scatter scatter(97u);
    for (int i = 0; i < 12; ++i)
        BlendEllipse(hole, scatter.Range(4, 60), scatter.Range(4, 26), scatter.Range(1.0f, 2.5f), 1.2f,
                     Rgba{84, 70, 66, 255});
    WritePng(images / "hole.png", hole);
}

// ---- Glow, dropping, roast food ------------------------------------------------------

void WriteSmallThings(const fs::path& images) {
    Canvas glow(96, 96);
    BlendGlow(glow, 48.0f, 48.0f, 47.0f, Rgba{255, 200, 90, 255});
    BlendGlow(glow, 48.0f, 48.0f, 24.0f, Rgba{255, 250, 210, 255});
    for (int i = 0; i < 8; ++i) {
        const float a = i * static_cast<float>(kPi) / 4.0f;
        BlendCapsule(glow, 48.0f, 48.0f, 48.0f + 44.0f * std::cos(a), 48.0f + 44.0f * std::sin(a), 1.5f,
                     Rgba{255, 240, 180, 110});
    }
    WritePng(images / "glow.png", glow);

    WriteStrip(images / "dropping.png", 16, 16, 2, [](Canvas& cell, int f) {
        BlendEllipse(cell, 8.0f, 7.0f, 5.5f + 0.5f * f, 6.0f - 0.5f * f, kOutline);
        BlendEllipse(cell, 8.0f, 7.0f, 4.5f + 0.5f * f, 5.0f - 0.5f * f, Rgba{236, 236, 226, 255});
        BlendEllipse(cell, 7.0f, 5.0f, 2.0f, 1.5f, Rgba{120, 130, 110, 255});
    });

    // The roast on a flat stone with its steam rising.
    WriteStrip(images / "roast.png", 48, 40, 4, [](Canvas& cell, int f) {
        BlendEllipse(cell, 24.0f, 6.0f, 20.0f, 4.0f, Rgba{110, 110, 124, 255});
        DrawRoast(cell, 22.0f, 14.0f, 1.0f);
        for (int i = 0; i < 2; ++i) {
            const float y = 24.0f + 4.0f * ((f + 2 * i) % 4);
            BlendCapsule(cell, 18.0f + 8.0f * i, y, 20.0f + 8.0f * i + 2.0f * Wave(f + i, 4), y + 5.0f, 1.2f,
                         Rgba{240, 240, 250, static_cast<std::uint8_t>(150 - 25 * ((f + 2 * i) % 4))});
        }
    });
}

} // namespace

void WriteCreatureArt(const fs::path& images) {
    WriteBull(images);
    WriteBird(images);
    WriteBunnies(images);
    WriteSmallThings(images);
}

} // namespace Content
