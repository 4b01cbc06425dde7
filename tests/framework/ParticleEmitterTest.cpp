// Where each emitter shape puts particles and which way it sends them, drawn from the
// game's random generator, and the emitters' records.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/CircleEmitter.h"
#include "framework/DiskEmitter.h"
#include "framework/FilledRectangleEmitter.h"
#include "framework/GameRandom.h"
#include "framework/LineEmitter.h"
#include "framework/ParticleEmitter.h"
#include "framework/PointEmitter.h"
#include "framework/RectangleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ParticleEmitterTestFile {

using Core::SmartPointer;
using namespace Kelvane;

namespace {

// Sample size behind the limits on the distribution. They are written as fractions of it, so they
// scale along: kDraws / 8 is 50, two fifths are 160 and three fifths 240. A much smaller number
// would make those checks depend on the luck of the seed.
constexpr int kDraws = 400;
// Suits values around 1, such as the components of a unit direction. Checks on positions about 100
// units out use 1e-2 instead, because float rounding grows with the size of the value.
constexpr float kTolerance = 1e-3f;

struct Sample {
    Math::Point2D position;
    Math::Vector2D direction;
};

// Seeds the generator itself, so a result depends on the emitter and the seed and not on earlier
// draws. That is what lets two calls with one seed be compared sample by sample. The generator is
// left advanced afterwards.
std::vector<Sample> Draw(ParticleEmitter& emitter, std::uint32_t seed) {
    SetRandomSeed(seed);
    std::vector<Sample> samples(kDraws);
    for (Sample& sample : samples) emitter.GetPositionAndDirection(0.01f, sample.position, sample.direction);
    return samples;
}

float Length(const Math::Vector2D& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Distance(const Math::Point2D& a, const Math::Point2D& b) { return Length(a.Subtract(b)); }

// The side of the rectangle emitters that a direction names: 0 bottom, 1 right, 2 top, 3 left.
int SideOf(const Math::Vector2D& d) {
    // The comparisons are exact, so an emitter must deliver clean axis directions: one computed
    // through sine and cosine with a tiny remainder gives -1. The numbering matches the order in
    // which RectangleEmitter walks its corners, so side 0 runs from corner 0 to corner 1.
    if (d.x == 0.0f && d.y == -1.0f) return 0;
    if (d.x == 1.0f && d.y == 0.0f) return 1;
    if (d.x == 0.0f && d.y == 1.0f) return 2;
    if (d.x == -1.0f && d.y == 0.0f) return 3;
    return -1;
}

struct ShapeCase {
    const char* name;
    // Returns a fresh object by raw pointer. The caller has to put it in a SmartPointer, which
    // then releases it.
    std::function<ParticleEmitter*()> make;
    // Checks every sample; the whole set is given for checks on the distribution.
    std::function<void(const std::vector<Sample>&)> check;
};

std::vector<ShapeCase> ShapeCases() {
    return {
        {"point straight up", [] { return new PointEmitter(Math::Point2D(5, 7), 90.0f, 90.0f); },
         [](const std::vector<Sample>& samples) {
             for (const Sample& s : samples) {
                 // Minimum and maximum angle are both 90, so the draw has no room to vary. The
                 // cosine of 90 degrees in float is close to 0 but not exactly 0, hence the
                 // tolerance on the direction, while the position must match exactly.
                 EXPECT_EQ(s.position, Math::Point2D(5, 7));
                 EXPECT_NEAR(s.direction.x, 0.0f, kTolerance);
                 EXPECT_NEAR(s.direction.y, 1.0f, kTolerance);
             }
         }},
        {"point full circle", [] { return new PointEmitter(); },
         [](const std::vector<Sample>& samples) {
             int quadrants[4] = {0, 0, 0, 0};
             for (const Sample& s : samples) {
                 EXPECT_EQ(s.position, Math::Point2D(0, 0));
                 EXPECT_NEAR(Length(s.direction), 1.0f, kTolerance);
                 // Builds the index from two signs: 1 for a negative x plus 2 for a negative y. A
                 // direction of (-0.6, 0.8) counts in slot 1 and (-0.6, -0.8) in slot 3. An even
                 // spread puts about 100 of the 400 draws in each slot, and the check below asks
                 // for more than 50.
                 ++quadrants[(s.direction.x >= 0 ? 0 : 1) + (s.direction.y >= 0 ? 0 : 2)];
             }
             for (int count : quadrants) EXPECT_GT(count, kDraws / 8);
         }},
        {"line left to right", [] { return new LineEmitter(Math::Point2D(0, 0), Math::Point2D(10, 0)); },
         [](const std::vector<Sample>& samples) {
             // Both start at the opposite end of the line, so the first sample replaces them. The
             // limits after the loop ask for at least one sample in the first tenth of the line
             // and one in the last.
             float lowest = 10.0f;
             float highest = 0.0f;
             for (const Sample& s : samples) {
                 EXPECT_EQ(s.position.y, 0.0f);
                 EXPECT_GE(s.position.x, 0.0f);
                 EXPECT_LE(s.position.x, 10.0f);
                 lowest = std::min(lowest, s.position.x);
                 highest = std::max(highest, s.position.x);
                 EXPECT_NEAR(s.direction.x, 0.0f, kTolerance);
                 EXPECT_NEAR(s.direction.y, 1.0f, kTolerance);
             }
             EXPECT_LT(lowest, 1.0f);
             EXPECT_GT(highest, 9.0f);
         }},
        {"line right to left", [] { return new LineEmitter(Math::Point2D(10, 0), Math::Point2D(0, 0)); },
         [](const std::vector<Sample>& samples) {
             for (const Sample& s : samples) {
                 EXPECT_NEAR(s.direction.x, 0.0f, kTolerance);
                 // The direction is the normal to the left of the way from the first point to the
                 // second. Going from x = 0 to x = 10 that is (0, 1). With the end points swapped
                 // it turns over to (0, -1), so the order of the constructor's arguments matters.
                 EXPECT_NEAR(s.direction.y, -1.0f, kTolerance);
             }
         }},
        {"line of one point", [] { return new LineEmitter(Math::Point2D(3, 4), Math::Point2D(3, 4)); },
         [](const std::vector<Sample>& samples) {
             for (const Sample& s : samples) {
                 EXPECT_EQ(s.position, Math::Point2D(3, 4));
                 // A line without length has no normal. Dividing by its length would give NaN,
                 // which compares unequal to everything, so this check also shows that the emitter
                 // handles the case apart and sends the particle nowhere.
                 EXPECT_EQ(s.direction, Math::Vector2D(0, 0));
             }
         }},
        {"circle", [] { return new CircleEmitter(Math::Point2D(0, 0), 100.0f); },
         [](const std::vector<Sample>& samples) {
             for (const Sample& s : samples) {
                 EXPECT_NEAR(Distance(s.position, Math::Point2D(0, 0)), 100.0f, 1e-2f);
                 // With the centre at the origin, the outward unit vector times the radius is the
                 // position itself: a particle at (60, 80) must have the direction (0.6, 0.8). An
                 // inward direction would fail by its sign.
                 EXPECT_NEAR(s.direction.x * 100.0f, s.position.x, 1e-2f) << "outward";
                 EXPECT_NEAR(s.direction.y * 100.0f, s.position.y, 1e-2f);
             }
         }},
        {"disk", [] { return new DiskEmitter(Math::Point2D(20, -10), 100.0f); },
         [](const std::vector<Sample>& samples) {
             int inner = 0;
             for (const Sample& s : samples) {
                 const float distance = Distance(s.position, Math::Point2D(20, -10));
                 EXPECT_LE(distance, 100.0f + 1e-2f);
                 EXPECT_NEAR(Length(s.direction), 1.0f, kTolerance);
                 EXPECT_NEAR(20.0f + s.direction.x * distance, s.position.x, 1e-2f) << "away from the centre";
                 if (distance < 50.0f) ++inner;
             }
             // The distance is drawn uniformly: half fall within half the radius (a
             // uniform spread over the area would put a quarter there).
             EXPECT_GT(inner, kDraws * 2 / 5);
             EXPECT_LT(inner, kDraws * 3 / 5);
         }},
        {"rectangle outline", [] { return new RectangleEmitter(0, 0, 100, 50); },
         [](const std::vector<Sample>& samples) {
             int sides[4] = {0, 0, 0, 0};
             for (const Sample& s : samples) {
                 const int side = SideOf(s.direction);
                 // Has to be an ASSERT: it leaves the lambda when the direction names no side,
                 // before -1 is used as an index into sides.
                 ASSERT_GE(side, 0);
                 ++sides[side];
                 const Math::Point2D& p = s.position;
                 // The side fixes one coordinate exactly, and the range checks after the switch
                 // hold the other one within the rectangle. Together they put the particle on the
                 // edge its direction belongs to.
                 switch (side) {
                 case 0: EXPECT_EQ(p.y, 0.0f); break;
                 case 1: EXPECT_EQ(p.x, 100.0f); break;
                 case 2: EXPECT_EQ(p.y, 50.0f); break;
                 default: EXPECT_EQ(p.x, 0.0f); break;
                 }
                 EXPECT_GE(p.x, 0.0f);
                 EXPECT_LE(p.x, 100.0f);
                 EXPECT_GE(p.y, 0.0f);
                 EXPECT_LE(p.y, 50.0f);
             }
             // RandomInteger(3) rounds: the middle two sides come twice as often.
             EXPECT_GT(sides[1], sides[0] * 3 / 2);
             EXPECT_GT(sides[2], sides[3] * 3 / 2);
             EXPECT_GT(sides[0], 0);
             EXPECT_GT(sides[3], 0);
         }},
        {"filled rectangle", [] { return new FilledRectangleEmitter(10, 20, 30, 40); },
         [](const std::vector<Sample>& samples) {
             for (const Sample& s : samples) {
                 EXPECT_GE(SideOf(s.direction), 0);
                 EXPECT_GE(s.position.x, 10.0f);
                 // The constructor takes a corner and a size, not two corners: x runs from 10 to
                 // 10 + 30 = 40, and y from 20 to 20 + 40 = 60.
                 EXPECT_LE(s.position.x, 40.0f);
                 EXPECT_GE(s.position.y, 20.0f);
                 EXPECT_LE(s.position.y, 60.0f);
             }
         }},
    };
}

std::vector<std::uint8_t> Record(Core::Object* object) {
    Core::MemoryFile file;
    // WriteObject stores enough for ReadObject to make the right class again, so these bytes can
    // be read without knowing the kind. The bytes are copied out because the file's buffer ends
    // with this function.
    file.WriteObject(object);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace

TEST(ParticleEmitters, EveryShapePlacesAndSendsParticlesWhereItShould) {
    for (const ShapeCase& shape : ShapeCases()) {
        SCOPED_TRACE(shape.name);
        SmartPointer<ParticleEmitter> emitter(shape.make());
        const std::vector<Sample> samples = Draw(*emitter, 1234);
        shape.check(samples);
        // The game's generator alone decides: the same seed gives the same particles.
        const std::vector<Sample> again = Draw(*emitter, 1234);
        for (int i = 0; i < kDraws; ++i) {
            EXPECT_EQ(samples[i].position, again[i].position);
            EXPECT_EQ(samples[i].direction, again[i].direction);
        }
    }
}

TEST(ParticleEmitters, DrawsComeFromTheGameGeneratorInTheirOrder) {
    // A point emitter's one draw is its angle.
    SmartPointer<PointEmitter> point(new PointEmitter(Math::Point2D(0, 0), 10.0f, 80.0f));
    // The pattern of this test: seed, make the expected draws by hand, seed again with the same
    // number, then let the emitter draw. The results agree only if the emitter makes the same
    // calls with the same ranges in the same order.
    SetRandomSeed(99);
    // The point emitter's limits are in degrees, so the drawn value is turned into radians before
    // the cosine and sine: 45 becomes about 0.785. The disk below draws its angle in radians
    // directly.
    const float angle = RandomFloat(10.0f, 80.0f) * 0.017453292f;
    Math::Point2D position;
    Math::Vector2D direction;
    SetRandomSeed(99);
    point->GetPositionAndDirection(0.0f, position, direction);
    EXPECT_FLOAT_EQ(direction.x, std::cos(angle));
    EXPECT_FLOAT_EQ(direction.y, std::sin(angle));

    // A disk draws its distance first, then its angle.
    SmartPointer<DiskEmitter> disk(new DiskEmitter(Math::Point2D(0, 0), 50.0f));
    SetRandomSeed(5);
    const float distance = RandomFloat(0.0f, 50.0f);
    const float theta = RandomFloat(0.0f, 6.2831855f);
    SetRandomSeed(5);
    disk->GetPositionAndDirection(0.0f, position, direction);
    EXPECT_FLOAT_EQ(position.x, std::cos(theta) * distance);
    EXPECT_FLOAT_EQ(position.y, std::sin(theta) * distance);

    // The rectangle draws its side, then where along it.
    SmartPointer<RectangleEmitter> rectangle(new RectangleEmitter(0, 0, 10, 10));
    SetRandomSeed(77);
    const int side = RandomInteger(3);
    const float t = RandomFloat(0.0f, 1.0f);
    SetRandomSeed(77);
    rectangle->GetPositionAndDirection(0.0f, position, direction);
    const Math::Point2D corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Math::Point2D& a = corners[side];
    // The remainder closes the outline: side 3 runs from corner 3 back to corner 0. For side 1 and
    // t = 0.25 the particle sits a quarter of the way from (10, 0) to (10, 10), at (10, 2.5).
    const Math::Point2D& b = corners[(side + 1) % 4];
    EXPECT_FLOAT_EQ(position.x, a.x + (b.x - a.x) * t);
    EXPECT_FLOAT_EQ(position.y, a.y + (b.y - a.y) * t);
}

TEST(ParticleEmitters, BaseEmitterWithoutAScriptKeepsWhatItWasGiven) {
    SmartPointer<ParticleEmitter> emitter(new ParticleEmitter());
    Math::Point2D position(0, 0);
    Math::Vector2D direction(0, 0);
    emitter->GetPositionAndDirection(0.1f, position, direction);
    EXPECT_EQ(position, Math::Point2D(0, 0));
    EXPECT_EQ(direction, Math::Vector2D(0, 0));
    // The round with zeros could not tell an emitter that leaves its arguments alone from one that
    // sets them to zero. Values other than zero can.
    position = Math::Point2D(3, -2);
    direction = Math::Vector2D(0.5f, 0.25f);
    emitter->GetPositionAndDirection(0.1f, position, direction);
    EXPECT_EQ(position, Math::Point2D(3, -2));
    EXPECT_EQ(direction, Math::Vector2D(0.5f, 0.25f));
    emitter->Update(0.1f);  // no script: nothing to call
}

TEST(ParticleEmitters, RegistryMadeKindsHoldTheirDefaults) {
    for (const char* name : {"Kelvane::ParticleEmitter", "Kelvane::PointEmitter", "Kelvane::LineEmitter",
                             "Kelvane::CircleEmitter", "Kelvane::DiskEmitter", "Kelvane::RectangleEmitter",
                             "Kelvane::FilledRectangleEmitter"}) {
        SmartPointer<Core::Object> object(Core::CreateByName(name));
        // An ASSERT, because the following lines use the object: a kind missing from the registry
        // ends the test here instead of following a null pointer.
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(object->GetClassName(), name);
        EXPECT_NE(dynamic_cast<ParticleEmitter*>(object.Get()), nullptr);
    }
    SmartPointer<PointEmitter> point(static_cast<PointEmitter*>(Core::CreateByName("Kelvane::PointEmitter")));
    EXPECT_EQ(point->GetMinimumAngle(), 0.0f);
    EXPECT_EQ(point->GetMaximumAngle(), 360.0f);
    SmartPointer<CircleEmitter> circle(static_cast<CircleEmitter*>(Core::CreateByName("Kelvane::CircleEmitter")));
    EXPECT_EQ(circle->GetRadius(), 100.0f);
    SmartPointer<RectangleEmitter> rectangle(
        static_cast<RectangleEmitter*>(Core::CreateByName("Kelvane::RectangleEmitter")));
    EXPECT_EQ(rectangle->GetCorner(2), Math::Point2D(100, 100));
}

TEST(ParticleEmitters, RecordsReadBackToTheSameEmitterAndBytes) {
    std::vector<SmartPointer<ParticleEmitter>> emitters = {
        new ParticleEmitter(),
        new PointEmitter(Math::Point2D(1.5f, -2), 30, 150),
        new LineEmitter(Math::Point2D(-4, 2), Math::Point2D(6, 8)),
        new CircleEmitter(Math::Point2D(7, 7), 12.5f),
        new DiskEmitter(Math::Point2D(-1, -1), 3),
        new RectangleEmitter(5, 6, 7, 8),
        new FilledRectangleEmitter(-10, -20, 30, 40),
    };
    // Emitters 2 and 3 get values that differ from the defaults, so a script name or restore flag
    // dropped by the record would be noticed. The indices follow the list above: a new entry at
    // its front would move these settings to other kinds.
    emitters[2]->SetScriptName("not running.lua");
    emitters[3]->SetRestoreFlag(1);
    for (const auto& emitter : emitters) {
        SCOPED_TRACE(emitter->GetClassName());
        const std::vector<std::uint8_t> bytes = Record(emitter.Get());
        Core::MemoryFile input(bytes.data(), bytes.size());
        SmartPointer<Core::Object> read(input.ReadObject());
        ASSERT_FALSE(input.HasFailed());
        ASSERT_TRUE(read);
        EXPECT_STREQ(read->GetClassName(), emitter->GetClassName());
        EXPECT_EQ(Record(read.Get()), bytes);
        auto* copy = static_cast<ParticleEmitter*>(read.Get());
        EXPECT_EQ(copy->GetScriptName(), emitter->GetScriptName());
        EXPECT_EQ(copy->GetRestoreFlag(), emitter->GetRestoreFlag());
        // The same draws give the same particles from the original and the read copy.
        const std::vector<Sample> a = Draw(*emitter, 3);
        const std::vector<Sample> b = Draw(*copy, 3);
        EXPECT_EQ(a[0].position, b[0].position);
        EXPECT_EQ(a[0].direction, b[0].direction);
        // Every cut of the record fails the read rather than reading on.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            Core::MemoryFile truncated(bytes.data(), cut);
            SmartPointer<Core::Object> partial(truncated.ReadObject());
            EXPECT_TRUE(truncated.HasFailed()) << "cut at " << cut;
        }
        // A clone is a separate emitter of the same kind and fields.
        SmartPointer<Core::Object> clone(emitter->Clone());
        EXPECT_NE(clone.Get(), emitter.Get());
        EXPECT_EQ(Record(clone.Get()), bytes);
    }
}

TEST(ParticleEmitters, RunningScriptInARecordIsRefusedWithoutAScriptEngine) {
    // The script-running byte says the managed objects' records follow; they can only be
    // read by objects the restarted script makes, so no script engine means no read.
    Core::MemoryFile file;
    // Written field by field and read with Load on an existing emitter, so the record does not
    // begin with a class name. The three floats at the end complete the circle's record, so that
    // the failure comes from the script and not from running out of bytes.
    file.WriteByte(1);
    Core::WriteString(file, Core::String("emitter.lua"));
    file.WriteByte(0);
    file.WriteByte(0);
    file.WriteFloat(0.0f);
    file.WriteFloat(0.0f);
    file.WriteFloat(1.0f);
    Core::MemoryFile input(file.GetData(), file.GetSize());
    SmartPointer<CircleEmitter> emitter(new CircleEmitter());
    emitter->Load(input);
    EXPECT_TRUE(input.HasFailed());
    // A script name that leaves the scripts directory is refused as well.
    Core::MemoryFile hostile;
    hostile.WriteByte(1);
    Core::WriteString(hostile, Core::String("../../outside.lua"));
    hostile.WriteByte(0);
    hostile.WriteByte(0);
    Core::MemoryFile hostileInput(hostile.GetData(), hostile.GetSize());
    SmartPointer<ParticleEmitter> base(new ParticleEmitter());
    base->Load(hostileInput);
    EXPECT_TRUE(hostileInput.HasFailed());
    // The refusal must also leave no script attached, so the emitter stays usable as one without a
    // script.
    EXPECT_EQ(base->GetScript(), nullptr);
}

} // namespace ParticleEmitterTestFile
