// The hunter of the first stage, one strip of 64 x 64 frames per animation, and the small
// sprites drawn with it: the emotion above its head, the power badge of the heads-up
// display, the overlay its power puts on its head and the charge gauge. The hunter faces
// right (the game flips it) and stands with its feet four pixels above the cell's bottom,
// on the centre line.
#include "tools/content/StageContent.h"

#include <algorithm>
#include <string>

namespace Content {

namespace {

// Turns a frame number into pictures of the hunter in two steps: a pose function picks joint
// angles for the frame, and DrawHunter builds a skeleton from them and paints it as capsules and
// discs. The table of animations joins each pose function to a strip name and a frame count, and
// the strip writer calls back once per frame with a cell to draw in. A pose is a plain value made
// afresh for every frame, so frames depend on nothing drawn before them. The emotion, power and
// gauge sprites skip the pose and draw their shapes straight into the cell. Throughout, y grows
// upwards.
constexpr int kCell = 64;
constexpr float kDegrees = static_cast<float>(kPi) / 180.0f;

const Rgba kOutline{26, 18, 28, 255};
const Rgba kSkin{226, 176, 128, 255};
// The far arm and far leg use the darker shade of each pair, which keeps them apart from the near
// ones where they cross.
const Rgba kSkinShade{186, 132, 96, 255};
// Also the colour of the shoes and the belt, so a change here shows in more than the hair.
const Rgba kHair{48, 32, 30, 255};
const Rgba kFur{128, 86, 52, 255};
const Rgba kFurLight{168, 122, 76, 255};
const Rgba kTrousers{66, 60, 78, 255};
const Rgba kTrousersBack{48, 44, 60, 255};
const Rgba kBand{206, 58, 46, 255};
const Rgba kMoonlight{220, 230, 255, 255};

// Where the body parts are: angles in degrees. Limbs are measured from straight down,
// positive towards the way the hunter faces; the torso from straight up, positive leaning
// forward.
struct Pose {
    // With the default angles the two ten-unit leg parts reach from the hip at 24 down to about 4,
    // and BodyPainter::Place then lifts everything by three.
    float hipX = 32.0f, hipY = 24.0f;
    float torso = 3.0f;
    // Every limb angle is absolute, not relative to the joint before it: turning a thigh moves the
    // knee but leaves the shin's direction alone. A pose that swings a thigh or an upper arm must
    // therefore set the lower part as well if the two should move together.
    float frontThigh = 4.0f, frontShin = 0.0f, backThigh = -4.0f, backShin = -2.0f;
    float frontUpper = 8.0f, frontLower = 14.0f, backUpper = -8.0f, backLower = -2.0f;
    // The whole body turned about the hip (degrees, counter-clockwise) and then moved.
    float turn = 0.0f, shiftX = 0.0f, shiftY = 0.0f;
    // DrawHunter tests crossed eyes first, then closed ones, and looks at wideEyes only when
    // neither is set.
    bool eyesClosed = false, crossedEyes = false, mouthOpen = false, wideEyes = false;
    bool meatInHand = false;
    float glow = 0.0f;  // 0..1: the golden light of a transformation
};

struct Point {
    float x, y;
};

// The end of a limb that starts at `from`. Cosine is subtracted because y grows upwards and 0
// degrees hangs down: from (32, 24) with length 10, 0 gives (32, 14), 90 gives (42, 24) and 180
// gives (32, 34).
Point Limb(Point from, float degrees, float length) {
    return {from.x + length * std::sin(degrees * kDegrees), from.y - length * std::cos(degrees * kDegrees)};
}

// One pass of capsules and discs in body space, turned and moved by the pose.
class BodyPainter {
public:
    BodyPainter(Canvas& canvas, const Pose& pose) : m_Canvas(canvas), m_Pose(pose) {}
    // Turns the point about the hip, then moves it. The hip itself is unaffected by the turn,
    // which is why a pose can tip the body over without working out where it lands. At a turn of
    // 90 a point 26 above the hip ends 26 behind it, level with it: the hunter is on its back.
    Point Place(Point p) const {
        const float a = m_Pose.turn * kDegrees;
        const float dx = p.x - m_Pose.hipX, dy = p.y - m_Pose.hipY;
        // Three up: the soles then rest on the row four above the cell's bottom.
        return {m_Pose.hipX + dx * std::cos(a) - dy * std::sin(a) + m_Pose.shiftX,
                m_Pose.hipY + dx * std::sin(a) + dy * std::cos(a) + m_Pose.shiftY + 3.0f};
    }
    // In the outline pass the colour is ignored and the shape grows by 1.3 on every side, which is
    // the part that stays visible once the fill covers it.
    void Capsule(Point a, Point b, float radius, Rgba colour, bool outline) {
        const Point pa = Place(a), pb = Place(b);
        BlendCapsule(m_Canvas, pa.x, pa.y, pb.x, pb.y, radius + (outline ? 1.3f : 0.0f), outline ? kOutline : colour);
    }
    // Only the centre is turned with the body. The radii stay along the canvas axes, so a disc
    // with unequal radii does not tilt when the hunter lies down.
    void Disc(Point c, float rx, float ry, Rgba colour, bool outline) {
        const Point p = Place(c);
        BlendEllipse(m_Canvas, p.x, p.y, rx + (outline ? 1.3f : 0.0f), ry + (outline ? 1.3f : 0.0f),
                     outline ? kOutline : colour);
    }

private:
    // Both are references, so the canvas and the pose must outlive the painter; DrawHunter keeps
    // it as a local for that one drawing.
    Canvas& m_Canvas;
    const Pose& m_Pose;
};

// Works out all joints in upright body space first, then paints from back to front; later shapes
// cover earlier ones, so the order of the calls is the depth order.
void DrawHunter(Canvas& canvas, const Pose& pose) {
    // The halo goes down before the body so that it shines from behind. The glow must stay within
    // 0..1 for the alpha to fit its byte; at 1 the alpha is 200 and the radius 32.
    if (pose.glow > 0.0f) {
        const std::uint8_t alpha = static_cast<std::uint8_t>(std::lround(200.0f * pose.glow));
        BlendGlow(canvas, 32.0f, 35.0f, 14.0f + 18.0f * pose.glow, Rgba{255, 214, 110, alpha});
    }
    BodyPainter body(canvas, pose);
    const Point hip{pose.hipX, pose.hipY};
    // Shoulder, neck and head lie on one line from the hip, 16, 19 and 26 along it, so leaning the
    // torso carries all three. The cosine is added here, unlike in Limb, because the torso is
    // measured from straight up.
    const Point shoulder = {hip.x + 16.0f * std::sin(pose.torso * kDegrees), hip.y + 16.0f * std::cos(pose.torso * kDegrees)};
    const Point neck = {hip.x + 19.0f * std::sin(pose.torso * kDegrees), hip.y + 19.0f * std::cos(pose.torso * kDegrees)};
    const Point head = {hip.x + 26.0f * std::sin(pose.torso * kDegrees) + 1.0f,
                        hip.y + 26.0f * std::cos(pose.torso * kDegrees)};
    // Each joint starts where the last one ended, so the knee must be known before the foot. The
    // legs hang from the hip and ignore the torso's lean; the arms hang from the shoulder and are
    // carried by it.
    const Point backKnee = Limb(hip, pose.backThigh, 10.0f), backFoot = Limb(backKnee, pose.backShin, 10.0f);
    const Point frontKnee = Limb(hip, pose.frontThigh, 10.0f), frontFoot = Limb(frontKnee, pose.frontShin, 10.0f);
    const Point backElbow = Limb(shoulder, pose.backUpper, 8.0f), backHand = Limb(backElbow, pose.backLower, 8.0f);
    const Point frontElbow = Limb(shoulder, pose.frontUpper, 8.0f), frontHand = Limb(frontElbow, pose.frontLower, 8.0f);

    // Outline pass, then colour pass: the outlines of all parts sit under every fill.
    for (int pass = 0; pass < 2; ++pass) {
        const bool outline = pass == 0;
        // Far arm and far leg first, then the torso, near leg and head, and the near arm last, so
        // a raised near hand shows in front of the face.
        body.Capsule(shoulder, backElbow, 2.2f, kSkinShade, outline);
        body.Capsule(backElbow, backHand, 2.0f, kSkinShade, outline);
        body.Capsule(hip, backKnee, 3.0f, kTrousersBack, outline);
        body.Capsule(backKnee, backFoot, 2.6f, kTrousersBack, outline);
        // The shoe runs forward along body x whatever the shin's angle, and turns only with the
        // whole body.
        body.Capsule(backFoot, {backFoot.x + 3.0f, backFoot.y}, 2.0f, kHair, outline);
        body.Capsule(hip, shoulder, 6.0f, kFur, outline);
        body.Capsule(hip, frontKnee, 3.2f, kTrousers, outline);
        body.Capsule(frontKnee, frontFoot, 2.8f, kTrousers, outline);
        body.Capsule(frontFoot, {frontFoot.x + 3.5f, frontFoot.y}, 2.1f, kHair, outline);
        body.Capsule(shoulder, neck, 2.5f, kSkin, outline);
        body.Disc(head, 7.5f, 8.0f, kSkin, outline);
        body.Capsule(shoulder, frontElbow, 2.4f, kSkin, outline);
        body.Capsule(frontElbow, frontHand, 2.2f, kSkin, outline);
    }
    // Fur cloak's lighter edge, hair, headband and face.
    body.Capsule({hip.x - 1.0f, hip.y + 2.0f}, {shoulder.x - 2.0f, shoulder.y - 1.0f}, 2.0f, kFurLight, false);
    body.Capsule({hip.x - 5.0f, hip.y - 1.0f}, {hip.x + 5.0f, hip.y - 1.0f}, 1.6f, kHair, false);
    body.Disc({head.x - 2.0f, head.y + 3.5f}, 7.0f, 4.5f, kHair, false);
    body.Disc({head.x - 6.0f, head.y - 1.0f}, 3.0f, 5.0f, kHair, false);
    // Drawn after the hair, which would otherwise cover the band; the next capsule is its loose
    // end trailing behind the head.
    body.Capsule({head.x - 7.0f, head.y + 1.5f}, {head.x + 7.0f, head.y + 1.5f}, 1.3f, kBand, false);
    body.Capsule({head.x - 7.5f, head.y + 1.0f}, {head.x - 11.0f, head.y - 3.0f}, 1.0f, kBand, false);
    const Point eye{head.x + 3.5f, head.y - 1.0f};
    if (pose.crossedEyes) {
        body.Capsule({eye.x - 1.5f, eye.y - 1.5f}, {eye.x + 1.5f, eye.y + 1.5f}, 0.6f, kOutline, false);
        body.Capsule({eye.x - 1.5f, eye.y + 1.5f}, {eye.x + 1.5f, eye.y - 1.5f}, 0.6f, kOutline, false);
    } else if (pose.eyesClosed) {
        body.Capsule({eye.x - 1.5f, eye.y}, {eye.x + 1.5f, eye.y}, 0.6f, kOutline, false);
    } else {
        // The white comes first and the pupil over it, set half a unit forward so that the gaze
        // follows the way the hunter faces.
        body.Disc(eye, pose.wideEyes ? 2.0f : 1.3f, pose.wideEyes ? 2.2f : 1.6f, Rgba{250, 250, 250, 255}, false);
        body.Disc({eye.x + 0.5f, eye.y}, 0.9f, 1.1f, kOutline, false);
    }
    if (pose.mouthOpen) body.Disc({head.x + 5.0f, head.y - 4.5f}, 1.6f, 1.4f, Rgba{120, 30, 30, 255}, false);
    else body.Capsule({head.x + 3.5f, head.y - 4.5f}, {head.x + 5.5f, head.y - 4.5f}, 0.5f, kOutline, false);
    // Painted after the body passes, so the meat covers the hand instead of hiding behind it.
    if (pose.meatInHand) {
        body.Disc({frontHand.x + 1.0f, frontHand.y + 2.0f}, 3.5f, 3.0f, Rgba{150, 70, 40, 255}, false);
        body.Capsule({frontHand.x + 1.0f, frontHand.y + 2.0f}, {frontHand.x + 4.0f, frontHand.y + 6.0f}, 0.9f,
                     Rgba{240, 230, 210, 255}, false);
    }
    // A rim of moonlight on the back of the head and shoulders.
    body.Capsule({head.x - 5.0f, head.y + 5.0f}, {head.x - 2.0f, head.y + 7.0f}, 0.7f, WithAlpha(kMoonlight, 140), false);
    // Tints the finished picture towards pale gold, up to 120/255 or about 0.47 at full glow. It
    // has to come last to reach the face and hair too. Empty pixels are skipped and the others get
    // their own alpha back, so the silhouette and the halo's soft edge keep their shape.
    if (pose.glow > 0.0f) {
        const std::uint8_t alpha = static_cast<std::uint8_t>(std::lround(120.0f * pose.glow));
        for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
            Rgba& p = canvas.pixels[i];
            if (p.a > 0) p = WithAlpha(Mix(p, Rgba{255, 236, 160, 255}, alpha / 255.0f), p.a);
        }
    }
}

// One full sine over `frames` frames. Frame `frames` would equal frame 0, so a strip of that
// length loops without a jump: with 4 frames the values are 0, 1, 0, -1. The cast keeps the
// division from being done in integers.
float Wave(int frame, int frames, float phase = 0.0f) {
    return std::sin(2.0f * static_cast<float>(kPi) * (static_cast<float>(frame) / frames + phase));
}

// Lying on the back: the pose turned a quarter about the hip and lowered to the ground.
Pose Lying(float amount) {
    // An amount of 0 gives exactly the default pose and 1 the hunter flat on its back, so values
    // between them blend smoothly from standing to lying. The limb formulas start from the
    // defaults in Pose and must change along with them.
    Pose pose;
    pose.turn = 90.0f * amount;
    pose.shiftX = 6.0f * amount;
    pose.shiftY = -13.0f * amount;
    pose.frontThigh = 4.0f + 6.0f * amount;
    pose.backThigh = -4.0f + 10.0f * amount;
    pose.frontUpper = 8.0f + 20.0f * amount;
    pose.frontLower = 14.0f + 40.0f * amount;
    return pose;
}

// A breathing loop of four frames, the hip going 24, 24.5, 24, 23.5. Since the wave is 0 at frame
// 0, Stand(0) equals the default pose, and several other poses use it as a neutral start.
Pose Stand(int f) {
    Pose pose;
    pose.hipY = 24.0f + 0.5f * Wave(f, 4);
    pose.frontUpper = 8.0f + 3.0f * Wave(f, 4);
    pose.backUpper = -8.0f - 3.0f * Wave(f, 4);
    return pose;
}

// One sine drives the whole stride over eight frames. At frame 2 it is 1: the front thigh is at
// 30, the back thigh at -30 and the hip at 23. At frame 6 the legs have changed places.
Pose Walk(int f) {
    Pose pose;
    const float s = Wave(f, 8);
    // The absolute value makes the hip dip twice a cycle, once for each step, because spread legs
    // reach less far down.
    pose.hipY = 24.0f - std::fabs(s) * 1.5f + 0.5f;
    pose.torso = 8.0f;
    pose.frontThigh = 30.0f * s;
    pose.backThigh = -30.0f * s;
    // Only the leg that is behind bends its knee: at frame 6 the thigh is at -30 and the shin at
    // -55, while the leading leg stays straight.
    pose.frontShin = pose.frontThigh - 25.0f * std::max(0.0f, -s);
    pose.backShin = pose.backThigh - 25.0f * std::max(0.0f, s);
    // Each arm swings against the leg on its own side, with the forearm held a fixed angle ahead
    // of the upper arm.
    pose.frontUpper = -28.0f * s;
    pose.frontLower = pose.frontUpper + 30.0f;
    pose.backUpper = 28.0f * s;
    pose.backLower = pose.backUpper + 25.0f;
    return pose;
}

Pose Look(int f) {
    Pose pose = Stand(f);
    // The upper arm goes up and forward, then the forearm folds back at 250 degrees, which brings
    // the hand to the head like someone shading their eyes.
    pose.frontUpper = 150.0f;
    pose.frontLower = 250.0f;
    pose.torso = 4.0f + 2.0f * Wave(f, 4);
    return pose;
}

Pose Squat(int f) {
    Pose pose;
    // The hip drops ten from its standing height while the thighs come up near level and the shins
    // fold back. The frame number adds a half-unit bob.
    pose.hipY = 14.0f + 0.5f * f;
    pose.torso = 22.0f;
    pose.frontThigh = 80.0f;
    pose.frontShin = -10.0f;
    pose.backThigh = 60.0f;
    pose.backShin = -30.0f;
    pose.frontUpper = 40.0f;
    pose.frontLower = 70.0f;
    pose.backUpper = 30.0f;
    pose.backLower = 60.0f;
    return pose;
}

// Even frames hold the mouth open with the hand lower; odd frames raise the hand and shut the
// mouth and eyes. The meat is gone in frame 5, which leaves a last closed-mouth frame to swallow.
Pose Eat(int f) {
    Pose pose = Squat(0);
    const bool bite = f % 2 == 1;
    pose.frontUpper = bite ? 70.0f : 50.0f;
    pose.frontLower = bite ? 170.0f : 140.0f;
    pose.mouthOpen = !bite;
    pose.eyesClosed = bite;
    pose.meatInHand = f < 5;
    return pose;
}

Pose Attack(int f) {
    Pose pose = Stand(0);
    // One entry per frame: `f` must be 0..5, so the frame count in the animation table cannot grow
    // without adding entries here. The same holds for Pick.
    const float wind[] = {-6.0f, -10.0f, -14.0f, 10.0f, 18.0f, 10.0f};
    const float arm[] = {120.0f, 150.0f, 170.0f, 100.0f, 70.0f, 50.0f};
    pose.torso = wind[f];
    // Frames 0 to 2 wind up with the arm behind the body, hence the negative angles -120, -150 and
    // -170. Frame 3 is also above 90 but stays positive, which brings the arm round to the front
    // for the blow.
    pose.frontUpper = arm[f] > 90.0f && f < 3 ? -arm[f] : arm[f];
    pose.frontLower = pose.frontUpper + (f < 3 ? -40.0f : 10.0f);
    pose.backUpper = f < 3 ? 50.0f : -40.0f;
    pose.backLower = pose.backUpper + 20.0f;
    pose.frontThigh = f < 3 ? -8.0f : 24.0f;
    pose.backThigh = f < 3 ? 12.0f : -18.0f;
    pose.mouthOpen = f == 3;
    return pose;
}

Pose Pick(int f) {
    Pose pose;
    // A single bend angle drives the torso, hip, near leg and both arms. At its deepest, 65, the
    // hip is at about 18.6 and the near thigh at 32.5; the repeated value holds that reach for two
    // frames.
    const float bend[] = {20.0f, 45.0f, 65.0f, 65.0f, 40.0f, 15.0f};
    pose.torso = bend[f];
    pose.hipY = 24.0f - bend[f] / 12.0f;
    pose.frontThigh = bend[f] / 2.0f;
    pose.frontShin = -bend[f] / 3.0f;
    pose.frontUpper = 20.0f + bend[f];
    pose.frontLower = pose.frontUpper + 5.0f;
    pose.backUpper = bend[f];
    pose.backLower = bend[f] + 10.0f;
    return pose;
}

// 0..2 crouch, 3 take-off, 4..10 rising and turning over the top, 11 held in the air,
// 12 and 13 the landing.
Pose Jump(int f) {
    Pose pose;
    if (f <= 2 || f >= 12) {
        // The crouch deepens through 1/3, 2/3 and 1 before the jump; the landing starts at full
        // depth in frame 12 and is half recovered in frame 13.
        const float depth = f <= 2 ? (f + 1) / 3.0f : (f == 12 ? 1.0f : 0.5f);
        pose.hipY = 24.0f - 8.0f * depth;
        pose.torso = 12.0f * depth;
        pose.frontThigh = 60.0f * depth;
        pose.frontShin = -20.0f * depth;
        pose.backThigh = 45.0f * depth;
        pose.backShin = -35.0f * depth;
        pose.frontUpper = -30.0f * depth;
        pose.backUpper = -40.0f * depth;
        pose.frontLower = pose.frontUpper + 20.0f;
        pose.backLower = pose.backUpper + 20.0f;
        return pose;
    }
    if (f == 3) {
        pose.hipY = 26.0f;
        pose.frontThigh = 6.0f;
        pose.frontShin = -4.0f;
        pose.backThigh = -16.0f;
        pose.backShin = -24.0f;
        pose.frontUpper = 160.0f;
        pose.frontLower = 170.0f;
        pose.backUpper = 140.0f;
        pose.backLower = 160.0f;
        pose.mouthOpen = true;
        return pose;
    }
    // The knees draw up from 0.2 in frame 4 to 1 in frame 8 and stay there. The hip is fixed at 27
    // in all these frames, so the strip itself shows no gain in height.
    const float tuck = f == 11 ? 1.0f : std::min(1.0f, (f - 3) / 5.0f);
    pose.hipY = 27.0f;
    pose.torso = 6.0f + 6.0f * tuck;
    pose.frontThigh = 70.0f * tuck;
    pose.frontShin = -40.0f * tuck;
    pose.backThigh = 40.0f * tuck - 10.0f;
    pose.backShin = -60.0f * tuck;
    pose.frontUpper = 120.0f - 20.0f * tuck + 6.0f * Wave(f, 4);
    pose.frontLower = pose.frontUpper + 20.0f;
    pose.backUpper = -110.0f;
    pose.backLower = -90.0f;
    return pose;
}

Pose Die(int f) {
    // Four frames of reeling back, the torso going from -6 to -24, before the fall begins.
    if (f < 4) {
        Pose pose = Stand(0);
        pose.torso = -6.0f * (f + 1);
        pose.frontUpper = 100.0f + 10.0f * f;
        pose.backUpper = 80.0f;
        pose.frontLower = pose.frontUpper + 30.0f;
        pose.backLower = pose.backUpper + 30.0f;
        pose.wideEyes = true;
        pose.mouthOpen = true;
        return pose;
    }
    // The fall runs from 0.2 in frame 4 to flat in frame 8. The clamp holds that pose through
    // frame 11, so the last frames are alike.
    Pose pose = Lying(std::min(1.0f, (f - 3) / 5.0f));
    pose.crossedEyes = f >= 8;
    pose.eyesClosed = f < 8;
    return pose;
}

// 0 asleep; 1..10 waking, sitting up and standing; 11..21 lying down again to sleep.
Pose Sleep(int f) {
    float lying = 1.0f;
    // Getting up takes frames 1 to 8, from 0.875 down to 0, leaving 9 and 10 upright for the
    // stretch. Lying down starts at 0 in frame 11, is complete at 20 and is clamped at 21, which
    // matches the sleeping frame 0.
    if (f >= 1 && f <= 10) lying = std::max(0.0f, 1.0f - f / 8.0f);
    if (f >= 11) lying = std::min(1.0f, (f - 11) / 9.0f);
    Pose pose = Lying(lying);
    // The eyes follow the body's angle instead of the frame: they open at frame 4 (0.5) on the way
    // up and close at frame 17 (0.67) on the way down.
    pose.eyesClosed = lying > 0.6f;
    if (f == 9 || f == 10) {
        pose.frontUpper = 150.0f;
        pose.backUpper = -150.0f;
        pose.frontLower = 160.0f;
        pose.backLower = -160.0f;
        pose.mouthOpen = true;
    }
    return pose;
}

Pose Fear(int f) {
    Pose pose = Stand(0);
    // Off the ground in frames 1, 2, 5 and 6, two hops in the eight-frame strip, while the
    // sideways shake changes direction on every frame.
    const float hop = f % 4 == 1 || f % 4 == 2 ? 3.0f : 0.0f;
    pose.shiftY = hop;
    pose.shiftX = f % 2 == 0 ? -1.0f : 1.0f;
    pose.torso = -8.0f;
    pose.frontUpper = 150.0f;
    pose.frontLower = 140.0f;
    pose.backUpper = -150.0f;
    pose.backLower = -140.0f;
    pose.wideEyes = true;
    pose.mouthOpen = true;
    return pose;
}

Pose Morph(int f) {
    Pose pose = Stand(0);
    pose.frontUpper = 160.0f;
    pose.backUpper = -160.0f;
    pose.frontLower = 175.0f;
    pose.backLower = -175.0f;
    pose.eyesClosed = f > 1 && f < 7;
    pose.shiftY = f >= 2 && f <= 6 ? 2.0f : 0.0f;
    // Half a sine wave centred on frame 4: about 0.31 in frames 0 and 8 and 1 in the middle. Over
    // the nine frames it stays within the 0..1 that DrawHunter needs; a longer strip would need a
    // new divisor.
    pose.glow = std::sin(static_cast<float>(kPi) * (f + 1) / 10.0f);
    return pose;
}

Pose Cheer(int f) {
    Pose pose = Stand(0);
    const bool up = f % 2 == 0;
    pose.frontUpper = up ? 170.0f : 130.0f;
    pose.frontLower = up ? 180.0f : 100.0f;
    pose.backUpper = 40.0f;
    pose.backLower = 80.0f;
    pose.shiftY = up ? 2.0f : 0.0f;
    pose.mouthOpen = true;
    return pose;
}

Pose Slide(int f) {
    Pose pose;
    pose.hipY = 18.0f;
    pose.torso = -22.0f;
    pose.frontThigh = 70.0f;
    pose.frontShin = 80.0f;
    pose.backThigh = 30.0f;
    pose.backShin = -30.0f;
    pose.frontUpper = -60.0f;
    // Only the far arm differs between the two frames; the rest of the movement comes from the
    // dust that WriteHunter adds.
    pose.backUpper = -80.0f + 6.0f * f;
    pose.frontLower = -40.0f;
    pose.backLower = -60.0f;
    pose.wideEyes = true;
    return pose;
}

// Hands over hands up a vine, seen from the side: arms reaching up in turn, knees drawn up.
Pose Climb(int f) {
    Pose pose;
    const float s = Wave(f, 4);
    pose.torso = -4.0f;
    // The near arm and near knee rise together while the far ones drop, then they change over, and
    // the body shifts up and down with the same wave.
    pose.frontUpper = 170.0f + 20.0f * s;
    pose.frontLower = 180.0f;
    pose.backUpper = 170.0f - 20.0f * s;
    pose.backLower = 180.0f;
    pose.frontThigh = 50.0f + 20.0f * s;
    pose.frontShin = -10.0f;
    pose.backThigh = 50.0f - 20.0f * s;
    pose.backShin = -10.0f;
    pose.shiftY = 2.0f * s;
    return pose;
}

// Frames 0..5 pull up and over the top onto the feet; 6..11 lower down from the top.
Pose ClimbOver(int f) {
    // The second half plays the first backwards: frame 6 is step 5 and frame 11 is step 0, so both
    // directions share one set of poses.
    const int step = f < 6 ? f : 11 - f;
    Pose pose = Climb(step);
    const float amount = step / 5.0f;
    // At amount 0 the body hangs 14 lower, leaning forward with the arms up; at 1 it is at full
    // height with the thighs at their standing angles. The shins and forearms keep what Climb gave
    // them.
    pose.shiftY = -14.0f * (1.0f - amount);
    pose.torso = 30.0f * (1.0f - amount);
    pose.frontUpper = 170.0f - 150.0f * amount;
    pose.backUpper = 170.0f - 170.0f * amount;
    pose.frontThigh = 60.0f * (1.0f - amount) + 4.0f * amount;
    pose.backThigh = 40.0f * (1.0f - amount) - 4.0f * amount;
    return pose;
}

// The name becomes the picture's file name, and the pose function is called with frames 0 to
// frames - 1, so it has to handle that whole range.
struct Animation {
    const char* name;
    int frames;
    Pose (*pose)(int);
};

// In the order the hunter's script constructor receives them (index 0 first).
const Animation kAnimations[] = {
    {"hero_stand", 4, Stand},  {"hero_walk", 8, Walk},  {"hero_look", 4, Look},      {"hero_squat", 2, Squat},
    {"hero_eat", 6, Eat},      {"hero_attack", 6, Attack}, {"hero_pick", 6, Pick},   {"hero_jump", 14, Jump},
    {"hero_die", 12, Die},     {"hero_sleep", 22, Sleep}, {"hero_fear", 8, Fear},    {"hero_morph", 9, Morph},
    {"hero_cheer", 6, Cheer},  {"hero_slide", 2, Slide},
    // The stage with the vines adds climbing (12) and going over a vine's top (14).
    {"hero_climb", 4, Climb},  {"hero_climbover", 12, ClimbOver},
};

// Dust kicked up at the feet of the sliding hunter.
void SlideDust(Canvas& cell, int f) {
    // Each puff further ahead is higher, smaller and fainter, with alpha 180, 130 and 80; the
    // second frame moves all three two pixels on.
    for (int i = 0; i < 3; ++i)
        BlendEllipse(cell, 44.0f + 6.0f * i + 2.0f * f, 6.0f + 2.0f * i, 4.0f - i, 3.0f - 0.6f * i,
                     Rgba{170, 150, 130, static_cast<std::uint8_t>(180 - 50 * i)});
}

void WriteHunter(const fs::path& images) {
    for (const Animation& animation : kAnimations) {
        WriteStrip(images / (std::string(animation.name) + ".png"), kCell, kCell, animation.frames,
                   [&](Canvas& cell, int f) {
                       DrawHunter(cell, animation.pose(f));
                       // The dust is no part of a pose, so the strip that needs it is recognised
                       // by its pose function. It is drawn after the hunter and lies over it.
                       if (animation.pose == Slide) SlideDust(cell, f);
                   });
    }
}

// "Z"s rising while asleep (animation 0) and a red "!" while afraid (animation 1).
void WriteEmotion(const fs::path& images) {
    WriteStrip(images / "emotion_sleep.png", 32, 32, 4, [](Canvas& cell, int f) {
        for (int i = 0; i < 2; ++i) {
            const float size = 5.0f + 2.0f * i;
            const float x = 8.0f + 10.0f * i + f * 0.5f;
            const float y = 6.0f + 10.0f * i + f * 1.5f;
            const std::uint8_t alpha = static_cast<std::uint8_t>(255 - 40 * f);
            // Each letter is drawn twice, in a wide dark ink and then a narrow light one, which
            // leaves a dark edge. Both inks share the alpha, which fades from 255 to 135 over the
            // four frames as the letters rise.
            for (const auto& [ink, radius] : {std::make_pair(Rgba{30, 40, 90, alpha}, 1.9f),
                                              std::make_pair(Rgba{200, 220, 255, alpha}, 1.1f)}) {
                BlendCapsule(cell, x, y + size, x + size, y + size, radius, ink);
                BlendCapsule(cell, x + size, y + size, x, y, radius, ink);
                BlendCapsule(cell, x, y, x + size, y, radius, ink);
            }
        }
    });
    WriteStrip(images / "emotion_fear.png", 32, 32, 4, [](Canvas& cell, int f) {
        // Odd frames swell by eight per cent, so the bubble pulses as the strip plays.
        const float grow = 1.0f + 0.08f * (f % 2);
        BlendEllipse(cell, 16.0f, 16.0f, 13.0f * grow, 14.0f * grow, Rgba{255, 250, 230, 230});
        BlendCapsule(cell, 16.0f, 24.0f * grow, 16.0f, 13.0f, 2.6f, Rgba{210, 40, 40, 255});
        BlendEllipse(cell, 16.0f, 7.5f, 2.6f, 2.6f, Rgba{210, 40, 40, 255});
    });
}

// The power badge (frame = power level): a stone spear head, a feather, a horn.
void DrawPowerIcon(Canvas& cell, int level) {
    const float c = cell.width / 2.0f;
    FillRoundedBox(cell, 0, 0, cell.width, cell.height, 9, Rgba{240, 226, 190, 255});
    // Inset by two on each side, which leaves the lighter box showing as a rim.
    FillRoundedBox(cell, 2, 2, cell.width - 4, cell.height - 4, 7, Rgba{40, 34, 70, 255});
    if (level == 0) {
        BlendPolygon(cell, {{c, 34}, {c + 7, 20}, {c, 8}, {c - 7, 20}}, Rgba{170, 176, 190, 255});
        BlendPolygon(cell, {{c, 34}, {c + 7, 20}, {c, 20}}, Rgba{210, 216, 230, 255});
    } else if (level == 1) {
        BlendCapsule(cell, c - 8, 6, c + 8, 34, 1.2f, Rgba{240, 240, 250, 255});
        for (int i = 0; i < 7; ++i) {
            // The barbs start a fifth of the way up the quill and end at four fifths. They get
            // shorter by half a pixel each, from 9 to 6 on one side and 8 to 5 on the other, to
            // taper towards the tip.
            const float t = 0.2f + i * 0.1f;
            const float x = c - 8 + 16 * t, y = 6 + 28 * t;
            BlendCapsule(cell, x, y, x - 9 + i * 0.5f, y + 4, 2.0f, Rgba{110, 170, 240, 255});
            BlendCapsule(cell, x, y, x + 8 - i * 0.5f, y - 3, 2.0f, Rgba{150, 200, 250, 255});
        }
    } else if (level == 3) {
        // The vine climber's power: a coiled vine with a golden leaf.
        for (int i = 0; i < 12; ++i) {
            // Twelve discs 0.9 radians apart wind a little over one and a half turns while they
            // climb from 8 to about 32, and they overlap enough to read as one stem.
            const float a = i * 0.9f;
            BlendEllipse(cell, c + 8.0f * std::cos(a), 8.0f + 2.2f * i, 2.6f, 2.6f, Rgba{80, 170, 80, 255});
        }
        BlendEllipse(cell, c + 4, 32, 5.0f, 3.0f, Rgba{240, 200, 70, 255});
    } else {
        // Level 2 is drawn here, as is any level without a branch of its own.
        BlendPolygon(cell, {{c - 10, 8}, {c + 2, 8}, {c + 12, 32}, {c + 4, 24}}, Rgba{236, 226, 200, 255});
        BlendPolygon(cell, {{c - 10, 8}, {c + 2, 8}, {c - 2, 14}}, Rgba{200, 60, 40, 255});
    }
}

void WritePowerSprites(const fs::path& images) {
    // Four levels: the stage with the vines reaches level 3.
    WriteStrip(images / "power.png", 40, 40, 4, DrawPowerIcon);
    // Worn on the head (placed 26 above the hunter's centre): a leaf crown, a feather
    // headdress, a horned helm, a golden wreath.
    WriteStrip(images / "morpher.png", 48, 32, 4, [](Canvas& cell, int level) {
        const float c = 24.0f;
        if (level == 0) {
            // Five leaves around the centre, the middle one two pixels higher than the outer ones;
            // the dark, larger ellipse under each gives it an edge.
            for (int i = -2; i <= 2; ++i) {
                BlendEllipse(cell, c + 4.0f * i, 9.0f + (2 - std::abs(i)), 3.2f, 4.4f, Rgba{30, 60, 40, 230});
                BlendEllipse(cell, c + 4.0f * i, 9.0f + (2 - std::abs(i)), 2.4f, 3.6f, Rgba{80, 160, 90, 230});
                BlendEllipse(cell, c + 4.0f * i - 0.6f, 10.0f + (2 - std::abs(i)), 0.9f, 1.6f, Rgba{160, 220, 160, 230});
            }
        } else if (level == 1) {
            for (int i = -2; i <= 2; ++i) {
                // The feathers fan out, their tips spaced twice as wide as their feet, and the
                // middle one is tallest at 26 against 20 at the ends. The band is drawn afterwards
                // to cover the feet.
                BlendCapsule(cell, c + 3.0f * i, 8.0f, c + 6.0f * i, 26.0f - 3.0f * std::abs(i), 2.2f,
                             i % 2 == 0 ? Rgba{110, 170, 240, 255} : Rgba{240, 240, 250, 255});
            }
            BlendCapsule(cell, c - 9, 8, c + 9, 8, 2.0f, Rgba{206, 58, 46, 255});
        } else if (level == 3) {
            for (int i = -2; i <= 2; ++i) {
                BlendEllipse(cell, c + 4.0f * i, 9.0f + (2 - std::abs(i)), 3.2f, 4.4f, Rgba{90, 60, 10, 230});
                BlendEllipse(cell, c + 4.0f * i, 9.0f + (2 - std::abs(i)), 2.4f, 3.6f, Rgba{240, 200, 70, 230});
            }
        } else {
            BlendEllipse(cell, c, 8.0f, 10.0f, 5.0f, Rgba{120, 100, 80, 255});
            BlendPolygon(cell, {{c - 8, 9}, {c - 18, 26}, {c - 12, 12}}, Rgba{236, 226, 200, 255});
            BlendPolygon(cell, {{c + 8, 9}, {c + 18, 26}, {c + 12, 12}}, Rgba{236, 226, 200, 255});
        }
    });
    // The charge gauge: the game stretches it from the left as the charge builds. A rim in
    // the hunger bar's colours makes it read as a gauge of the heads-up display.
    Canvas gauge(200, 12);
    FillRoundedBox(gauge, 0, 0, 200, 12, 5, Rgba{240, 230, 210, 255});
    FillRoundedBox(gauge, 2, 2, 196, 8, 3, Rgba{30, 20, 16, 235});
    for (int x = 3; x < 197; ++x) {
        // Columns 3 to 196 are filled, so dividing by 193 makes the blend run from exactly 0 to
        // exactly 1 across the bar.
        const Rgba colour = Mix(Rgba{250, 200, 70, 255}, Rgba{230, 60, 30, 255}, (x - 3) / 193.0f);
        // The top two rows, 7 and 8, are lightened as a highlight.
        for (int y = 3; y < 9; ++y) gauge.Set(x, y, y >= 7 ? Mix(colour, Rgba{255, 255, 255, 255}, 0.35f) : colour);
    }
    WritePng(images / "charger.png", gauge);
}

} // namespace

// The three writers produce different files and share only constants, so their order does not
// matter.
void WriteHeroArt(const fs::path& images) {
    WriteHunter(images);
    WriteEmotion(images);
    WritePowerSprites(images);
}

} // namespace Content
