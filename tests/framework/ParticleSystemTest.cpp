// Particle systems without a window: emission, motion, ageing, recycling, reset, warm-up,
// copies and records.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/CircleEmitter.h"
#include "framework/GameRandom.h"
#include "framework/LineEmitter.h"
#include "framework/ParticleSystem.h"
#include "framework/PointEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ParticleSystemTestFile {

using Core::SmartPointer;
using namespace Kelvane;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A system as ParticleSystem.new makes it, sending particles along +x from the origin, and
// emitting every particle it has at its first step.
SmartPointer<ParticleSystem> MakeSystem(std::uint32_t count, const Math::Vector2D& gravity = Math::Vector2D()) {
    // Seeds first, so the draws of a test start from the same place. The rate of 100000 yields 100
    // particles even in a step of 0.001 seconds, and the system caps that at what it holds. Tests
    // that need a slower emission set their own rate afterwards.
    SetRandomSeed(42);
    SmartPointer<ParticleSystem> system(new ParticleSystem("", count, 64.0f, gravity));
    system->SetEmitter(new PointEmitter(Math::Point2D(0, 0), 0.0f, 0.0f));
    system->SetEmissionRate(100000.0f, 100000.0f);
    return system;
}

// Counts the game's particles, not the engine's records. The flag is compared with 0 rather than
// added up, so another non-zero value would still count once.
int AliveCount(const ParticleSystem& system) {
    int alive = 0;
    for (const Particle& particle : system.GetParticles()) alive += particle.alive != 0 ? 1 : 0;
    return alive;
}

// Save writes the fields without a class name in front, unlike WriteObject. The counterpart is
// Loads, which makes the object itself and calls Load on it.
Bytes Saved(ParticleSystem& system) {
    Core::MemoryFile file;
    system.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// The bytes of the base record (game object and engine node) of `system`.
std::size_t BaseRecordSize(ParticleSystem& system) {
    Core::MemoryFile file;
    // The qualified call bypasses ParticleSystem's own Save and writes the base part alone. Its
    // size is therefore the offset at which the derived part starts, which the tests on damaged
    // counts use to find their field.
    system.ParticleSystemBase::Save(file);
    return file.GetSize();
}

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    // Lowest byte first, the order the record uses: 4 becomes 04 00 00 00, and 0x7FFFFFFF becomes
    // FF FF FF 7F. The offset is not checked, so the four bytes must lie inside the vector.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool Loads(const Bytes& bytes, SmartPointer<ParticleSystem>* loaded = nullptr) {
    SmartPointer<ParticleSystem> system(new ParticleSystem());
    Core::MemoryFile file(bytes.data(), bytes.size());
    system->Load(file);
    // The system is handed out even after a failed read, so a caller has to look at the return
    // value before relying on its contents.
    if (loaded != nullptr) *loaded = system;
    return !file.HasFailed();
}

} // namespace

TEST(ParticleSystems, ScriptConstructorSettingsAndParticles) {
    SmartPointer<ParticleSystem> system(new ParticleSystem("", 50, 64.0f, Math::Vector2D(0, -10)));
    ASSERT_NE(system->GetEngineSystem(), nullptr);
    EXPECT_EQ(system->GetMaximumParticles(), 50u);
    EXPECT_EQ(system->GetParticles().size(), 50u);
    // The game's particles and the engine's records run side by side: entry i of one describes
    // entry i of the other. Both lists get their full size at construction, before anything is
    // emitted.
    EXPECT_EQ(system->GetEngineSystem()->GetParticles().size(), 50u);
    EXPECT_EQ(system->GetGravity(), Math::Vector2D(0, -10));
    EXPECT_TRUE(system->GetRecycleParticles());
    EXPECT_TRUE(system->GetDestroyWhenDone());
    EXPECT_EQ(AliveCount(*system), 0);
    for (const Engine::Particle& record : system->GetEngineSystem()->GetParticles()) {
        EXPECT_EQ(record.scaleX, 0.0f) << "dead particles are invisible";
        EXPECT_EQ(record.scaleY, 0.0f);
    }
    for (const Particle& particle : system->GetParticles()) {
        EXPECT_EQ(particle.lifeTime, 1.0f);
        EXPECT_EQ(particle.startingColor, Math::Color(1, 1, 1, 1));
        EXPECT_EQ(particle.endingScale, Math::Vector2D(1, 1));
    }
}

TEST(ParticleSystems, EmissionFollowsTheRateWithItsCarryAndTheParticlesAtHand) {
    // 30 per second at 60 steps a second: one particle every second step.
    SmartPointer<ParticleSystem> system = MakeSystem(20);
    // 30 per second over 1/60 of a second is half a particle per step. The half is carried over,
    // so the count stays at 0 after step 1, reaches 1 after step 2 and is 2 after step 5, as the
    // integer division step / 2 says. The long life time keeps deaths out of the count.
    system->SetEmissionRate(30.0f, 30.0f);
    system->SetParticleLifeTime(100.0f, 100.0f);
    const float dt = 1.0f / 60.0f;
    for (int step = 1; step <= 10; ++step) {
        system->FrameUpdate(dt);
        EXPECT_EQ(AliveCount(*system), step / 2) << "step " << step;
    }
    // A rate that asks for more than the system holds emits what it holds.
    SmartPointer<ParticleSystem> burst = MakeSystem(8);
    // 1000 per second over 0.1 seconds asks for 100 particles, and the system holds 8.
    burst->SetEmissionRate(1000.0f, 1000.0f);
    burst->SetRecycleParticles(false);
    burst->FrameUpdate(0.1f);
    EXPECT_EQ(AliveCount(*burst), 8);
    EXPECT_EQ(burst->GetEmittedCount(), 8u);
}

TEST(ParticleSystems, NonRecyclingSystemEmitsOneCycleThenDestroysItselfWhenAllDied) {
    SmartPointer<ParticleSystem> system = MakeSystem(10);
    system->SetEmissionRate(10.0f, 10.0f);
    // One particle is emitted per step and ages in that same step. Its age runs 0.1, 0.2, 0.3, 0.4
    // and passes 0.35 in its fourth step, so the particle of step n dies at step n + 3.
    system->SetParticleLifeTime(0.35f, 0.35f);
    system->SetRecycleParticles(false);
    for (int step = 1; step <= 10; ++step) {
        system->FrameUpdate(0.1f);
        EXPECT_EQ(system->GetEmittedCount(), static_cast<std::uint32_t>(step));
    }
    // The tenth particle dies at step 13; the step after that destroys the system.
    for (int step = 11; step <= 13; ++step) {
        system->FrameUpdate(0.1f);
        EXPECT_EQ(system->GetEmittedCount(), 10u) << "no second cycle";
        EXPECT_FALSE(system->IsDestroyRequested()) << "step " << step;
    }
    EXPECT_EQ(system->GetDeadCount(), 10u);
    EXPECT_EQ(AliveCount(*system), 0);
    // The system does not ask for its destruction in the step in which the last particle dies. It
    // takes one more step that finds all ten dead.
    system->FrameUpdate(0.1f);
    EXPECT_TRUE(system->IsDestroyRequested());

    // Without destroy-when-done it stays, emitting nothing more.
    SmartPointer<ParticleSystem> kept = MakeSystem(3);
    kept->SetRecycleParticles(false);
    kept->SetDestroyWhenDone(false);
    // Shorter than a step, so the three particles are emitted and die within the first one. The
    // nine steps after it would show a second cycle or a request for destruction.
    kept->SetParticleLifeTime(0.05f, 0.05f);
    for (int step = 0; step < 10; ++step) kept->FrameUpdate(0.1f);
    EXPECT_FALSE(kept->IsDestroyRequested());
    EXPECT_EQ(kept->GetEmittedCount(), 3u);

    // A system of no particles that does not recycle is done at once.
    SmartPointer<ParticleSystem> empty = MakeSystem(0);
    empty->SetRecycleParticles(false);
    empty->FrameUpdate(0.1f);
    EXPECT_TRUE(empty->IsDestroyRequested());
}

TEST(ParticleSystems, ParticlesMoveAgeAndDie) {
    // Velocity (10, 0), no gravity: a particle emitted in a step ages in that step.
    SmartPointer<ParticleSystem> system = MakeSystem(1);
    system->SetParticleSpeed(10.0f, 10.0f);
    system->SetParticleLifeTime(0.5f, 0.5f);
    // 10 per second over 0.25 seconds asks for two particles and a half, but the system has one.
    system->SetEmissionRate(10.0f, 10.0f);
    system->SetParticleStartingScale(Math::Vector2D(2, 2), Math::Vector2D(2, 2));
    system->SetParticleEndingScale(Math::Vector2D(4, 6), Math::Vector2D(4, 6));
    system->SetParticleStartingColor(Math::Color(1, 0, 0, 1), Math::Color(1, 0, 0, 1));
    system->SetParticleEndingColor(Math::Color(0, 0, 1, 0), Math::Color(0, 0, 1, 0));
    system->FrameUpdate(0.25f);
    // The references to the particle and its record are kept over the later steps, so the checks
    // below see the current values. That works because stepping does not resize either list.
    const Particle& particle = system->GetParticles()[0];
    ASSERT_EQ(particle.alive, 1);
    EXPECT_FLOAT_EQ(particle.position.x, 2.5f);
    EXPECT_FLOAT_EQ(particle.position.y, 0.0f);
    // Halfway through its life its record is halfway between the two looks.
    const Engine::Particle& record = system->GetEngineSystem()->GetParticles()[0];
    EXPECT_FLOAT_EQ(record.x, 2.5f);
    // Age 0.25 of a life of 0.5 gives a blend of one half: the x scale from 2 to 4 is at 3, the y
    // scale from 2 to 6 at 4, and red, blue and alpha are each at 0.5.
    EXPECT_FLOAT_EQ(record.scaleX, 3.0f);
    EXPECT_FLOAT_EQ(record.scaleY, 4.0f);
    EXPECT_FLOAT_EQ(record.r, 0.5f);
    EXPECT_FLOAT_EQ(record.b, 0.5f);
    EXPECT_FLOAT_EQ(record.a, 0.5f);
    // Age equal to the life time: still alive. Past it: dead and invisible.
    system->SetEmissionRate(0.0f, 0.0f);
    system->FrameUpdate(0.25f);
    EXPECT_EQ(particle.alive, 1);
    EXPECT_FLOAT_EQ(record.scaleX, 4.0f);
    system->FrameUpdate(0.25f);
    EXPECT_EQ(particle.alive, 0);
    EXPECT_EQ(particle.age, 0.0f);
    EXPECT_EQ(record.scaleX, 0.0f);
    EXPECT_EQ(record.scaleY, 0.0f);
}

TEST(ParticleSystems, RotationFollowsTheMotionOrTheRotationSpeed) {
    // Mode 0 under gravity (0, -10) from velocity (10, 0): just below 0, towards -90.
    SmartPointer<ParticleSystem> falling = MakeSystem(1, Math::Vector2D(0, -10));
    falling->SetParticleSpeed(10.0f, 10.0f);
    falling->SetParticleLifeTime(100.0f, 100.0f);
    // One step of 0.01 turns the velocity into about (10, -0.1), an angle near -0.57 degrees.
    // After 2000 more steps the vertical speed is about -200, which gives about -87 degrees: the
    // angle nears -90 but does not reach it while x still moves.
    falling->FrameUpdate(0.01f);
    const float first = falling->GetParticles()[0].rotation;
    EXPECT_LT(first, 0.0f);
    EXPECT_GT(first, -1.0f);
    for (int step = 0; step < 2000; ++step) falling->FrameUpdate(0.01f);
    EXPECT_LT(falling->GetParticles()[0].rotation, -85.0f);
    EXPECT_GT(falling->GetParticles()[0].rotation, -90.0f);
    EXPECT_FLOAT_EQ(falling->GetEngineSystem()->GetParticles()[0].rotation, falling->GetParticles()[0].rotation);

    // Mode 1 draws a rotation speed at emission and turns by it every step, not by dt.
    SmartPointer<ParticleSystem> spinning = MakeSystem(1);
    spinning->SetRotationMode(1);
    spinning->SetParticleRotationSpeed(5.0f, 5.0f);
    spinning->SetParticleLifeTime(100.0f, 100.0f);
    // Steps of 0.5, 0.01 and 0.01 seconds add 5 degrees each, 15 in all. Scaled by time, the
    // result would be 2.6.
    spinning->FrameUpdate(0.5f);
    spinning->FrameUpdate(0.01f);
    spinning->FrameUpdate(0.01f);
    EXPECT_FLOAT_EQ(spinning->GetParticles()[0].rotation, 15.0f);

    // Mode 2 turns by the speed the particle has, and none is drawn at emission.
    SmartPointer<ParticleSystem> still = MakeSystem(1);
    still->SetRotationMode(2);
    still->SetParticleRotationSpeed(5.0f, 5.0f);
    still->SetParticleLifeTime(100.0f, 100.0f);
    // The speed range of 5 to 5 has no effect in this mode. The particle's own rotation speed
    // stays 0, so five steps leave the angle at exactly 0.
    for (int step = 0; step < 5; ++step) still->FrameUpdate(0.01f);
    EXPECT_EQ(still->GetParticles()[0].rotation, 0.0f);
}

TEST(ParticleSystems, WorldCoordinatesCarryTheSystemsOwnMotion) {
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "world");
        SmartPointer<ParticleSystem> system = MakeSystem(4);
        system->SetUseLocalCoordinates(local);
        system->SetParticleLifeTime(100.0f, 100.0f);
        // One particle per step, so particle 0 belongs to the first step and particle 1 to the
        // step after the move. A burst would emit them all before the system has moved.
        system->SetEmissionRate(10.0f, 10.0f);
        system->SetPositionXY(100.0f, 50.0f);
        system->FrameUpdate(0.1f);  // the first step takes no motion
        const Particle& first = system->GetParticles()[0];
        EXPECT_EQ(first.velocity, Math::Vector2D(0, 0));
        system->SetPositionXY(105.0f, 50.0f);
        system->FrameUpdate(0.1f);
        const Particle& second = system->GetParticles()[1];
        ASSERT_EQ(second.alive, 1);
        if (local) {
            EXPECT_EQ(second.velocity, Math::Vector2D(0, 0));
            EXPECT_EQ(second.emissionPosition, Math::Point2D(0, 0));
        } else {
            // The inherited velocity is the distance moved in the step, not divided by its length:
            // 5 units in 0.1 seconds give 5 and not 50. Such a velocity therefore depends on the
            // frame rate.
            EXPECT_FLOAT_EQ(second.velocity.x, 5.0f) << "the system moved 5 since the previous step";
            EXPECT_FLOAT_EQ(second.emissionPosition.x, 105.0f);
            EXPECT_FLOAT_EQ(second.emissionPosition.y, 50.0f);
        }
    }
    // In world coordinates the emitter's place and direction turn with the object.
    SmartPointer<ParticleSystem> turned = MakeSystem(1);
    turned->SetUseLocalCoordinates(false);
    turned->SetEmitter(new PointEmitter(Math::Point2D(10, 0), 0.0f, 0.0f));
    turned->SetParticleSpeed(1.0f, 1.0f);
    turned->SetParticleLifeTime(100.0f, 100.0f);
    // A quarter turn takes the emitter's point (10, 0) to (0, 10) and its direction (1, 0) to (0,
    // 1). The tolerance covers the rounding of the sine and cosine.
    turned->SetRotationAngle(90.0f);
    turned->FrameUpdate(0.001f);
    const Particle& particle = turned->GetParticles()[0];
    EXPECT_NEAR(particle.emissionPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(particle.emissionPosition.y, 10.0f, 1e-4f);
    EXPECT_NEAR(particle.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(particle.velocity.y, 1.0f, 1e-4f);
}

TEST(ParticleSystems, WarmUpRunsHundredthSecondSteps) {
    // The first row pins the count at 28 steps for 0.29 seconds, where rounding to the nearest
    // step would give 29. Zero and negative times run no step at all.
    const struct {
        float seconds;
        int steps;
    } cases[] = {{0.29f, 28}, {1.0f, 100}, {0.0f, 0}, {-2.0f, 0}};
    for (const auto& c : cases) {
        SmartPointer<ParticleSystem> system = MakeSystem(100);
        system->SetLifeTime(1000.0f);  // the game object's age counts the steps
        system->SetParticleLifeTime(1000.0f, 1000.0f);
        // 100 per second over 0.01 seconds is one particle per step, so the number alive equals
        // the number of steps. The system holds 100, just enough for the longest row.
        system->SetEmissionRate(100.0f, 100.0f);
        system->WarmUp(c.seconds);
        EXPECT_NEAR(system->GetAge(), 0.01f * c.steps, 1e-4f) << c.seconds;
        EXPECT_EQ(AliveCount(*system), c.steps) << c.seconds;
    }
}

TEST(ParticleSystems, ResetHidesEveryParticleAndStartsACycle) {
    SmartPointer<ParticleSystem> system = MakeSystem(5);
    system->SetRecycleParticles(false);
    system->SetParticleLifeTime(100.0f, 100.0f);
    system->FrameUpdate(0.1f);
    system->FrameUpdate(0.1f);
    ASSERT_EQ(AliveCount(*system), 5);
    // Besides the particles, Reset has to clear the emitted count. This system does not recycle,
    // so a count left at 5 would mean that its cycle is over and the next step would emit nothing.
    system->Reset();
    EXPECT_EQ(AliveCount(*system), 0);
    EXPECT_EQ(system->GetEmittedCount(), 0u);
    EXPECT_EQ(system->GetDeadCount(), 0u);
    EXPECT_EQ(system->GetEmissionCarry(), 0.0f);
    for (const Engine::Particle& record : system->GetEngineSystem()->GetParticles()) EXPECT_EQ(record.scaleX, 0.0f);
    system->FrameUpdate(0.1f);
    EXPECT_EQ(AliveCount(*system), 5) << "a non-recycling system emits one more cycle";
}

TEST(ParticleSystems, CopiesHaveTheirOwnNodeAndEmitter) {
    SmartPointer<ParticleSystem> system = MakeSystem(6);
    system->SetEmitter(new CircleEmitter(Math::Point2D(1, 2), 30.0f));
    system->SetParticleLifeTime(100.0f, 100.0f);
    system->FrameUpdate(0.1f);
    SmartPointer<ParticleSystem> copy(static_cast<ParticleSystem*>(system->Clone()));
    ASSERT_NE(copy->GetEngineSystem(), nullptr);
    EXPECT_NE(copy->GetEngineSystem(), system->GetEngineSystem());
    EXPECT_NE(copy->GetEmitter(), system->GetEmitter());
    EXPECT_STREQ(copy->GetEmitter()->GetClassName(), "Kelvane::CircleEmitter");
    // The copied engine node must hang under the copy's own node. Left under the original's, it
    // would be moved and drawn with the wrong object.
    EXPECT_EQ(copy->GetEngineSystem()->GetParent(), &copy->GetNode());
    EXPECT_EQ(Saved(*copy).size(), Saved(*system).size());
    // Both go on alike from the same draws.
    SetRandomSeed(8);
    system->FrameUpdate(0.1f);
    SetRandomSeed(8);
    copy->FrameUpdate(0.1f);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(copy->GetParticles()[i].position, system->GetParticles()[i].position);
}

TEST(ParticleSystems, SaveLoadSaveIsByteIdenticalAndTheLoadedSystemGoesOnAlike) {
    SmartPointer<ParticleSystem> system = MakeSystem(12, Math::Vector2D(0, -9.8f));
    system->SetEmitter(new LineEmitter(Math::Point2D(-5, 0), Math::Point2D(5, 0)));
    system->SetParticleSpeed(3.0f, 8.0f);
    system->SetParticleLifeTime(0.2f, 0.6f);
    system->SetEmissionRate(25.0f, 40.0f);
    system->SetParticleStartingColor(Math::Color(1, 0.5f, 0, 1), Math::Color(1, 1, 0, 1));
    system->SetRotationMode(1);
    system->SetParticleRotationSpeed(-3.0f, 3.0f);
    // World coordinates make a particle's velocity depend on where the system stood a step
    // earlier, so the loaded copy has to continue from the same place to stay equal.
    system->SetUseLocalCoordinates(false);
    system->SetHUDObject(true);
    system->SetSourceBlendFactor(5);
    system->SetPositionXY(7.0f, 3.0f);
    // Nine steps at 25 to 40 per second emit about 4 to 6 of the 12 particles. The time run is
    // 0.15 seconds, below the shortest life of 0.2, so the record is taken in mid-cycle, with some
    // particles alive and others not yet emitted.
    for (int step = 0; step < 9; ++step) system->FrameUpdate(1.0f / 60.0f);
    const Bytes first = Saved(*system);
    SmartPointer<ParticleSystem> loaded;
    ASSERT_TRUE(Loads(first, &loaded));
    EXPECT_EQ(Saved(*loaded), first);
    EXPECT_TRUE(loaded->IsHUDObject());
    EXPECT_FALSE(loaded->GetUseLocalCoordinates());
    EXPECT_EQ(loaded->GetSourceBlendFactor(), 5);
    EXPECT_EQ(loaded->GetEngineSystem()->GetParent(), &loaded->GetNode());
    // The same seed gives both systems the same draws, so a difference in the bytes after this
    // step comes from state that the record did not bring across.
    SetRandomSeed(21);
    system->FrameUpdate(1.0f / 60.0f);
    SetRandomSeed(21);
    loaded->FrameUpdate(1.0f / 60.0f);
    EXPECT_EQ(Saved(*loaded), Saved(*system));

    // The registry's default object (no node, no emitter) saves and reads back too.
    SmartPointer<ParticleSystem> bare(new ParticleSystem());
    const Bytes bareBytes = Saved(*bare);
    SmartPointer<ParticleSystem> bareLoaded;
    ASSERT_TRUE(Loads(bareBytes, &bareLoaded));
    EXPECT_EQ(Saved(*bareLoaded), bareBytes);
    bareLoaded->FrameUpdate(0.1f);  // no emitter: only the game object's step
    bareLoaded->Reset();
}

TEST(ParticleSystems, RecordCountsMustAgreeAndFitTheBytesLeft) {
    SmartPointer<ParticleSystem> system = MakeSystem(3);
    const Bytes good = Saved(*system);
    const std::size_t base = BaseRecordSize(*system);
    // The engine count n sits 4 bytes after the texture name at the record's base part;
    // the particle count m right after the base part.
    ASSERT_TRUE(Loads(good));
    // The engine count stays at 3 throughout. 4 and 2 miss it by one on either side, 0xFFFFFFFF is
    // -1 when read as a signed number, and 0x7FFFFFFF is the largest positive one.
    const struct {
        const char* name;
        std::uint32_t particles;
    } cases[] = {{"more particles than engine records", 4},
                 {"fewer particles than engine records", 2},
                 {"a negative count", 0xFFFFFFFFu},
                 {"a count beyond the bytes left", 0x7FFFFFFFu}};
    for (const auto& c : cases) {
        Bytes bad = good;
        PutU32(bad, base, c.particles);
        EXPECT_FALSE(Loads(bad)) << c.name;
    }
    // Every cut of the record fails.
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        EXPECT_FALSE(Loads(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)))) << "cut " << cut;
    }
}

TEST(ParticleSystems, EngineCountFromARecordIsCheckedBeforeAnythingIsMade) {
    // A base record whose engine count claims more records than the bytes hold, or more
    // than a system may have, or a "negative" count.
    SmartPointer<ParticleSystem> system = MakeSystem(2);
    const Bytes good = Saved(*system);
    const std::size_t base = BaseRecordSize(*system);
    // The base part ends with 2 × 40 record bytes, 4 + 4 + 4 + 1 + 1 settings bytes.
    const std::size_t countOffset = base - 14 - 2 * 40 - 4;
    // 3 is one more than the bytes hold, and kMaxParticles + 1 is the first number above the
    // limit. The two with the top bit set are negative as signed numbers.
    for (std::uint32_t count : {3u, 0x80000000u, 0xFFFFFFFFu, ParticleSystemBase::kMaxParticles + 1}) {
        Bytes bad = good;
        PutU32(bad, countOffset, count);
        EXPECT_FALSE(Loads(bad)) << count;
    }
}

TEST(ParticleSystems, RecordTextureNamesKeepTheirLastComponentInsideTheFolder) {
    // Accepted names keep what follows their last slash or backslash and get the game's folder in
    // front, so an absolute path from another machine still finds its file. A name that climbs
    // with ".." is refused even when its last component is a plain file name. An empty name is
    // accepted and stands for no texture.
    const struct {
        const char* name;
        bool accepted;
        const char* ending;  // of the path, when accepted
    } cases[] = {
        {"spark.png", true, "\\Resources\\ParticleSystems\\spark.png"},
        {"C:\\Game\\Resources\\ParticleSystems\\spark.png", true, "\\Resources\\ParticleSystems\\spark.png"},
        {"C:", false, ""},
        {"Resources\\ParticleSystems\\smoke.png", true, "\\Resources\\ParticleSystems\\smoke.png"},
        {"textures/fire.png", true, "\\Resources\\ParticleSystems\\fire.png"},
        {"..\\..\\secret.png", false, ""},
        {"..", false, ""},
        {"dir/..", false, ""},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        // Starts with text in it, so the empty name is seen to clear the path: if the function
        // returned true without writing, "unchanged" would fail the check for an empty result.
        Core::String path("unchanged");
        const bool accepted = ParticleSystemBase::GetRecordTexturePath(Core::String(c.name), path);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        if (!accepted) continue;
        const std::string text(path.c_str());
        if (*c.ending == 0) {
            EXPECT_TRUE(text.empty()) << c.name;
        } else {
            // Guards the subtraction below. The sizes are unsigned, so a path shorter than the
            // ending would wrap around to a huge start position and substr would throw.
            ASSERT_GE(text.size(), std::string(c.ending).size()) << c.name;
            EXPECT_EQ(text.substr(text.size() - std::string(c.ending).size()), c.ending) << c.name;
        }
    }
}

} // namespace ParticleSystemTestFile
