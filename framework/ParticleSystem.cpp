// The particle system's frame step (emission, motion, ageing, recycling), its reset and
// warm-up, its copies and its record.
#include "framework/ParticleSystem.h"

#include "core/File.h"
#include "framework/GameRandom.h"
#include "framework/PointEmitter.h"

#include <cmath>

namespace Kelvane {

// Simulates a fixed pool of particles and writes each one's look into the engine record of the
// same index. FrameUpdate works out how many particles are due, wakes dead ones with a start from
// the emitter, and ages and moves the living. Motion is computed from the values at birth and the
// age, not added up from frame to frame. Build and Load match the pool to the engine system's
// size, and WarmUp is a run of FrameUpdate calls. The emission carry, the two counts and the
// previous position pass from one frame to the next, and Reset starts them afresh.
CORE_IMPLEMENT_CLASS(Kelvane::ParticleSystem, "Kelvane::ParticleSystem")

namespace {

// Pi / 180, for the angles given to std::cos and std::sin; the next constant is its inverse, for
// results of std::atan2.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;
// Seconds per warm-up step. WarmUp multiplies its seconds by 100 to count the steps, so the two
// have to change together.
constexpr float kWarmUpStep = 0.01f;
// Gravity, previous position, four colours and four scales.
constexpr std::size_t kRangeFloats = 2 + 2 + 16 + 8;
// Life time, rotation speed, speed and emission rate ranges, and the emission carry.
constexpr std::size_t kSettingFloats = 9;

// v turned by `degrees` counter-clockwise, its length kept.
Math::Vector2D RotateVector(const Math::Vector2D& v, float degrees) {
    // Worked through the length and the angle: (0, 2) turned by 90 has length 2 and angle 90 + 90
    // = 180 degrees, which gives (-2, 0). A zero vector stays zero, as its length is 0.
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    const float angle = std::atan2(v.y, v.x) + degrees * kRadiansPerDegree;
    return Math::Vector2D(length * std::cos(angle), length * std::sin(angle));
}

Math::Vector2D RandomScale(const Math::Vector2D& a, const Math::Vector2D& b) {
    const Math::Point2D drawn = RandomPoint(Math::Point2D(a.x, a.y), Math::Point2D(b.x, b.y));
    return Math::Vector2D(drawn.x, drawn.y);
}

void WriteColor(Core::File& file, const Math::Color& color) {
    file.WriteFloat(color.r);
    file.WriteFloat(color.g);
    file.WriteFloat(color.b);
    file.WriteFloat(color.a);
}

void WriteVector(Core::File& file, float x, float y) {
    file.WriteFloat(x);
    file.WriteFloat(y);
}

// t is not clamped here. Lerp(2, 6, 0.25) is 3.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(const ParticleSystem& source)
    : ParticleSystemBase(source),
      m_Particles(source.m_Particles),
      m_Gravity(source.m_Gravity),
      m_PreviousPosition(source.m_PreviousPosition),
      m_StartingColorMinimum(source.m_StartingColorMinimum),
      m_StartingColorMaximum(source.m_StartingColorMaximum),
      m_EndingColorMinimum(source.m_EndingColorMinimum),
      m_EndingColorMaximum(source.m_EndingColorMaximum),
      m_StartingScaleMinimum(source.m_StartingScaleMinimum),
      m_StartingScaleMaximum(source.m_StartingScaleMaximum),
      m_EndingScaleMinimum(source.m_EndingScaleMinimum),
      m_EndingScaleMaximum(source.m_EndingScaleMaximum),
      m_RotationMode(source.m_RotationMode),
      m_DeadCount(source.m_DeadCount),
      m_EmittedCount(source.m_EmittedCount),
      m_LifeTimeMinimum(source.m_LifeTimeMinimum),
      m_LifeTimeMaximum(source.m_LifeTimeMaximum),
      m_RotationSpeedMinimum(source.m_RotationSpeedMinimum),
      m_RotationSpeedMaximum(source.m_RotationSpeedMaximum),
      m_SpeedMinimum(source.m_SpeedMinimum),
      m_SpeedMaximum(source.m_SpeedMaximum),
      m_EmissionRateMinimum(source.m_EmissionRateMinimum),
      m_EmissionRateMaximum(source.m_EmissionRateMaximum),
      m_EmissionCarry(source.m_EmissionCarry),
      m_RecycleParticles(source.m_RecycleParticles),
      m_DestroyWhenDone(source.m_DestroyWhenDone),
      m_FirstStepPending(source.m_FirstStepPending) {
    // The emitter is cloned, not shared, because it has state of its own, such as its script and
    // managed objects.
    if (source.m_Emitter) m_Emitter = static_cast<ParticleEmitter*>(source.m_Emitter->Clone());
    // Called last, when the copy has its particles, settings and emitter. The cast is needed
    // because the call takes the source as non-const.
    CallOnClone(const_cast<ParticleSystem&>(source));
}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem::ParticleSystem(const Core::String& textureName, std::uint32_t maximumParticles, float boundingSize,
                               const Math::Vector2D& gravity) {
    Build(textureName, maximumParticles, boundingSize, gravity);
}

void ParticleSystem::Build(const Core::String& textureName, std::uint32_t maximumParticles, float boundingSize,
                           const Math::Vector2D& gravity) {
    CreateEngineSystem(textureName, maximumParticles, boundingSize);
    // The size is read back from the engine system and not taken from the argument, since particle
    // i and engine record i must both exist.
    const std::uint32_t count = GetMaximumParticles();
    // The emitter has to be in place before the loop below, because DrawParticleStart uses it
    // without a null test.
    SetEmitter(ENGINE_NEW PointEmitter(Math::Point2D(0.0f, 0.0f), 0.0f, 360.0f));
    m_Gravity = gravity;
    const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Math::Vector2D one(1.0f, 1.0f);
    SetParticleStartingColor(white, white);
    SetParticleEndingColor(white, white);
    SetParticleStartingScale(one, one);
    SetParticleEndingScale(one, one);
    SetParticleLifeTime(1.0f, 1.0f);
    SetParticleRotationSpeed(0.0f, 0.0f);
    SetParticleSpeed(0.0f, 0.0f);
    // As many particles per second as the pool holds. With the life time of one second set above,
    // a pool of 100 emits 100 a second and so stays about fully in use.
    SetEmissionRate(static_cast<float>(count), static_cast<float>(count));
    m_EmissionCarry = 0.0f;
    m_RecycleParticles = 1;
    m_DestroyWhenDone = 1;
    m_EmittedCount = 0;
    m_DeadCount = 0;
    m_RotationMode = 0;
    m_FirstStepPending = 1;
    m_Particles.resize(count);
    // New particles are dead, so they are hidden for now. FrameUpdate draws their start and look
    // again when it wakes them.
    for (std::size_t i = 0; i < m_Particles.size(); ++i) {
        DrawParticleStart(m_Particles[i]);
        DrawParticleLook(m_Particles[i]);
        UpdateEngineParticle(i);
    }
}

Core::Object* ParticleSystem::Clone() { return ENGINE_NEW ParticleSystem(*this); }

void ParticleSystem::SetParticleStartingColor(const Math::Color& minimum, const Math::Color& maximum) {
    m_StartingColorMinimum = minimum;
    m_StartingColorMaximum = maximum;
}

void ParticleSystem::SetParticleEndingColor(const Math::Color& minimum, const Math::Color& maximum) {
    m_EndingColorMinimum = minimum;
    m_EndingColorMaximum = maximum;
}

void ParticleSystem::SetParticleStartingScale(const Math::Vector2D& minimum, const Math::Vector2D& maximum) {
    m_StartingScaleMinimum = minimum;
    m_StartingScaleMaximum = maximum;
}

void ParticleSystem::SetParticleEndingScale(const Math::Vector2D& minimum, const Math::Vector2D& maximum) {
    m_EndingScaleMinimum = minimum;
    m_EndingScaleMaximum = maximum;
}

// In particles per second. FrameUpdate draws a new rate from this range in each step, so a change
// works from the next frame on.
void ParticleSystem::SetEmissionRate(float minimum, float maximum) {
    m_EmissionRateMinimum = minimum;
    m_EmissionRateMaximum = maximum;
}

// Applies to particles drawn from now on; a living one keeps the life time it was born with.
void ParticleSystem::SetParticleLifeTime(float minimum, float maximum) {
    m_LifeTimeMinimum = minimum;
    m_LifeTimeMaximum = maximum;
}

// FrameUpdate draws from this range only at a birth in rotation mode 1.
void ParticleSystem::SetParticleRotationSpeed(float minimum, float maximum) {
    m_RotationSpeedMinimum = minimum;
    m_RotationSpeedMaximum = maximum;
}

void ParticleSystem::SetParticleSpeed(float minimum, float maximum) {
    m_SpeedMinimum = minimum;
    m_SpeedMaximum = maximum;
}

void ParticleSystem::DrawParticleLook(Particle& particle) {
    particle.lifeTime = RandomFloat(m_LifeTimeMinimum, m_LifeTimeMaximum);
    particle.startingScale = RandomScale(m_StartingScaleMinimum, m_StartingScaleMaximum);
    particle.endingScale = RandomScale(m_EndingScaleMinimum, m_EndingScaleMaximum);
    particle.startingColor = RandomColor(m_StartingColorMinimum, m_StartingColorMaximum);
    particle.endingColor = RandomColor(m_EndingColorMinimum, m_EndingColorMaximum);
}

void ParticleSystem::DrawParticleStart(Particle& particle) {
    // The old velocity goes in as the direction, so an emitter that leaves its outputs alone keeps
    // the particle's heading. The scaling by speed then acts on that velocity. The system's own
    // position and angle are not applied here, unlike in FrameUpdate.
    Math::Vector2D direction = particle.velocity;
    m_Emitter->GetPositionAndDirection(0.0f, particle.emissionPosition, direction);
    particle.velocity = direction.Scale(RandomFloat(m_SpeedMinimum, m_SpeedMaximum));
}

void ParticleSystem::UpdateEngineParticle(std::size_t index) {
    // Without an engine system, or with fewer records than particles, there is nothing to draw
    // into.
    if (GetEngineSystem() == nullptr || index >= GetEngineSystem()->GetParticles().size()) return;
    Engine::Particle& record = GetEngineParticle(index);
    const Particle& particle = m_Particles[index];
    if (particle.alive == 0) {
        // A dead particle is hidden by its zero scale alone. The other values stay behind in the
        // record until the particle lives again.
        record.scaleX = 0.0f;
        record.scaleY = 0.0f;
        return;
    }
    // A particle of no life time is drawn as it was born.
    const float t = particle.lifeTime != 0.0f ? particle.age / particle.lifeTime : 0.0f;
    record.x = particle.position.x;
    record.y = particle.position.y;
    record.z = 0.0f;
    // At age 0.5 of a life time of 2, t is 0.25, and a scale going from 1 to 3 stands at 1.5.
    // FrameUpdate ends a life once the age passes the life time, so t does not go beyond 1 there.
    record.scaleX = Lerp(particle.startingScale.x, particle.endingScale.x, t);
    record.scaleY = Lerp(particle.startingScale.y, particle.endingScale.y, t);
    record.rotation = particle.rotation;
    record.r = Lerp(particle.startingColor.r, particle.endingColor.r, t);
    record.g = Lerp(particle.startingColor.g, particle.endingColor.g, t);
    record.b = Lerp(particle.startingColor.b, particle.endingColor.b, t);
    record.a = Lerp(particle.startingColor.a, particle.endingColor.a, t);
}

void ParticleSystem::FrameUpdate(float dt) {
    // Without an engine system or an emitter no particle moves, but the object still gets its own
    // update.
    if (GetEngineSystem() == nullptr || !m_Emitter) {
        GameObject::FrameUpdate(dt);
        return;
    }
    const float rate = RandomFloat(m_EmissionRateMinimum, m_EmissionRateMaximum);
    // The fraction of a particle is carried over, so low rates still emit. A rate of 30 at a dt of
    // 0.02 wants 0.6: the first frame emits none and carries 0.6, the next wants 1.2, emits one
    // and carries 0.2.
    const float wanted = rate * dt + m_EmissionCarry;
    const float whole = std::floor(wanted);
    // A NaN or infinity kept in the carry would spoil every later frame, so it becomes 0.
    m_EmissionCarry = std::isfinite(wanted) ? wanted - whole : 0.0f;
    const std::uint32_t count = static_cast<std::uint32_t>(m_Particles.size());
    // NaN, negative and too large amounts all become a count the particles can give.
    std::uint32_t toEmit = 0;
    // The bounds are tested before the cast, because converting a float outside the integer's
    // range is undefined. NaN fails the first test and emits nothing.
    if (whole >= 1.0f) toEmit = whole < static_cast<float>(count) ? static_cast<std::uint32_t>(whole) : count;

    if (m_RecycleParticles != 0) {
        // With recycling the counts start over in each frame, so the branch that stops emission is
        // not reached.
        m_EmittedCount = 0;
        m_DeadCount = 0;
    } else if (m_EmittedCount >= count) {
        // Without recycling, emission stops once as many particles have been emitted as the pool
        // holds. The system removes itself only after that many have also died, so the last ones
        // are seen to their end.
        toEmit = 0;
        if (m_DestroyWhenDone != 0 && m_DeadCount >= count) {
            Destroy();
            // Returns right after Destroy, with no member touched and no base update run.
            return;
        }
    }

    // The emitter's hook runs before the births, so particles of this frame start from its updated
    // state.
    m_Emitter->Update(dt);

    const Math::Point2D here = GetPositionRef();
    if (m_FirstStepPending != 0) {
        // Without this, a system first placed at (500, 300) would take the way there from its
        // initial previous position as movement and add it to the first velocities.
        m_PreviousPosition = here;
        m_FirstStepPending = 0;
    }
    const Math::Vector2D moved = here.Subtract(m_PreviousPosition);
    m_PreviousPosition = here;
    const bool local = GetUseLocalCoordinates();

    for (std::size_t i = 0; i < m_Particles.size(); ++i) {
        Particle& particle = m_Particles[i];
        // Dead slots are filled in index order until the amount due is used up. A slot whose
        // particle dies further down is past this test and is filled in a later frame at the
        // earliest.
        if (particle.alive == 0 && toEmit > 0) {
            Math::Vector2D direction = particle.velocity;
            m_Emitter->GetPositionAndDirection(dt, particle.emissionPosition, direction);
            if (local) {
                particle.velocity = direction.Scale(RandomFloat(m_SpeedMinimum, m_SpeedMaximum));
            } else {
                // World particles are turned and placed by the system once, at birth, and do not
                // follow it afterwards. At an angle of 90 and a position of (100, 50), an emission
                // point of (10, 0) becomes (100, 60).
                const float angle = GetRotationAngle();
                const Math::Vector2D turned =
                    RotateVector(Math::Vector2D(particle.emissionPosition.x, particle.emissionPosition.y), angle);
                particle.emissionPosition = here.Add(turned);
                direction = RotateVector(direction, angle);
                particle.velocity = direction.Scale(RandomFloat(m_SpeedMinimum, m_SpeedMaximum)).Add(moved);
            }
            DrawParticleLook(particle);
            particle.alive = 1;
            if (m_RotationMode == 1)
                particle.rotationSpeed = RandomFloat(m_RotationSpeedMinimum, m_RotationSpeedMaximum);
            ++m_EmittedCount;
            --toEmit;
        }
        if (particle.alive != 0) {
            // A particle born above ages in this same step, so it is first drawn at age dt.
            particle.age += dt;
            // At an age equal to its life time a particle is still alive and drawn with its ending
            // look.
            if (particle.age > particle.lifeTime) {
                particle.alive = 0;
                // A birth does not set the age, so it has to be back at 0 before the slot is used
                // again.
                particle.age = 0.0f;
                particle.startingScale = Math::Vector2D(0.0f, 0.0f);
                particle.endingScale = Math::Vector2D(0.0f, 0.0f);
                ++m_DeadCount;
            } else {
                const float age = particle.age;
                // Start + velocity * age + gravity * age² / 2, for each axis. A start of 0, a
                // velocity of 10 and a gravity of -10 give 5 at age 1. The emission position and
                // velocity must therefore stay as they were at birth while the particle lives.
                particle.position = Math::Point2D(
                    particle.emissionPosition.x + particle.velocity.x * age + (0.5f * m_Gravity.x) * age * age,
                    particle.emissionPosition.y + particle.velocity.y * age + (0.5f * m_Gravity.y) * age * age);
                if (m_RotationMode == 0) {
                    // Mode 0 turns the particle to face its present heading, which needs the
                    // velocity with gravity added. A velocity of (10, 0) and a gravity of (0, -10)
                    // give (10, -10) at age 1, so -45 degrees.
                    const float wx = particle.velocity.x + m_Gravity.x * age;
                    const float wy = particle.velocity.y + m_Gravity.y * age;
                    particle.rotation = std::atan2(wy, wx) * kDegreesPerRadian;
                } else {
                    particle.rotation += particle.rotationSpeed;
                }
            }
        }
        // Dead particles are passed on too; this is what hides one that died in this step.
        UpdateEngineParticle(i);
    }
    GameObject::FrameUpdate(dt);
}

void ParticleSystem::Reset() {
    m_EmissionCarry = 0.0f;
    m_EmittedCount = 0;
    m_DeadCount = 0;
    m_PreviousPosition = GetPositionRef();
    m_FirstStepPending = 1;
    // Without an engine system only the counters and the previous position start over; the
    // particles keep their state.
    if (GetEngineSystem() == nullptr) return;
    for (std::size_t i = 0; i < m_Particles.size(); ++i) {
        Particle& particle = m_Particles[i];
        particle.age = 0.0f;
        particle.alive = 0;
        particle.rotation = 0.0f;
        if (m_Emitter) {
            // The particles stay dead after this. FrameUpdate wakes them as emission comes due.
            DrawParticleStart(particle);
            DrawParticleLook(particle);
        }
        // Only a birth in mode 1 draws a new speed, so in other modes it stays 0.
        particle.rotationSpeed = 0.0f;
        UpdateEngineParticle(i);
    }
}

float ParticleSystem::GetLongestWarmUp() const {
    const float particles = static_cast<float>(GetMaximumParticles());
    // Above kWarmUpParticles the limit shrinks as the pool grows, which holds steps times
    // particles about level: twice as many particles get half the time. WarmUp does not apply this
    // limit itself.
    return particles > kWarmUpParticles ? kLongestWarmUp * kWarmUpParticles / particles : kLongestWarmUp;
}

void ParticleSystem::WarmUp(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) return;
    // The single-precision seconds times 100, truncated toward zero: 0.29 gives 28. A
    // count beyond the int range is held at its largest value.
    const double steps = static_cast<double>(seconds) * 100.0;
    const std::int64_t count = steps < 2147483647.0 ? static_cast<std::int64_t>(steps) : 2147483647;
    // Each step is a whole frame, with the emitter's "Update" hook and the object's own update.
    // Two seconds make 200 of them.
    for (std::int64_t k = 0; k < count; ++k) FrameUpdate(kWarmUpStep);
}

void ParticleSystem::Save(Core::File& file) {
    ParticleSystemBase::Save(file);
    // The count comes first so that Load can check it before it makes any particles.
    file.WriteUInt32(static_cast<std::uint32_t>(m_Particles.size()));
    for (const Particle& particle : m_Particles) particle.Save(file);
    WriteVector(file, m_Gravity.x, m_Gravity.y);
    WriteVector(file, m_PreviousPosition.x, m_PreviousPosition.y);
    WriteColor(file, m_StartingColorMinimum);
    WriteColor(file, m_StartingColorMaximum);
    WriteColor(file, m_EndingColorMinimum);
    WriteColor(file, m_EndingColorMaximum);
    WriteVector(file, m_StartingScaleMinimum.x, m_StartingScaleMinimum.y);
    WriteVector(file, m_StartingScaleMaximum.x, m_StartingScaleMaximum.y);
    WriteVector(file, m_EndingScaleMinimum.x, m_EndingScaleMinimum.y);
    WriteVector(file, m_EndingScaleMaximum.x, m_EndingScaleMaximum.y);
    file.WriteObject(m_Emitter.Get());
    file.WriteInt32(m_RotationMode);
    file.WriteUInt32(m_DeadCount);
    file.WriteUInt32(m_EmittedCount);
    // Load takes these by index, 0 to 8, so their order is part of the record.
    const float settings[kSettingFloats] = {m_LifeTimeMinimum,      m_LifeTimeMaximum,      m_RotationSpeedMinimum,
                                            m_RotationSpeedMaximum, m_SpeedMinimum,         m_SpeedMaximum,
                                            m_EmissionRateMinimum,  m_EmissionRateMaximum,  m_EmissionCarry};
    for (float value : settings) file.WriteFloat(value);
    file.WriteByte(m_RecycleParticles);
    file.WriteByte(m_DestroyWhenDone);
    file.WriteByte(m_FirstStepPending);
}

void ParticleSystem::Load(Core::File& file) {
    ParticleSystemBase::Load(file);
    // The base part may have made a node of another size: the particles read below, or
    // none, go with it.
    m_Particles.clear();
    // From here on, each early return leaves the pool empty and the settings below as they were.
    if (file.HasFailed()) return;
    std::uint32_t count = 0;
    if (!file.ReadUInt32(count)) return;
    // Particle i is drawn by engine record i: the two counts must agree, and the bytes
    // left must hold the particles.
    if (count != GetMaximumParticles() || count > file.GetBytesLeft() / Particle::kRecordBytes) {
        file.SetFailed();
        return;
    }
    std::vector<Particle> particles(count);
    for (Particle& particle : particles)
        if (!particle.Load(file)) return;
    // Gravity is at 0 and 1, the previous position at 2 and 3, the colours at 4 to 19 and the
    // scales at 20 to 27.
    float ranges[kRangeFloats];
    if (!file.ReadFloats(ranges, kRangeFloats)) return;
    // Held in a local, so a failure further on leaves the present emitter in place.
    Core::SmartPointer<ParticleEmitter> emitter;
    file >> emitter;
    if (file.HasFailed()) return;
    std::int32_t rotationMode = 0;
    std::uint32_t deadCount = 0;
    std::uint32_t emittedCount = 0;
    float settings[kSettingFloats];
    std::uint8_t flags[3] = {0, 0, 0};
    // These reads are not tested one by one, because the single check after them catches a failure
    // in any.
    file.ReadInt32(rotationMode);
    file.ReadUInt32(deadCount);
    file.ReadUInt32(emittedCount);
    file.ReadFloats(settings, kSettingFloats);
    for (std::uint8_t& flag : flags) file.ReadByte(flag);
    if (file.HasFailed()) return;

    // Everything has been read by now, so the particles, settings and emitter change together.
    m_Particles = std::move(particles);
    m_Gravity = Math::Vector2D(ranges[0], ranges[1]);
    m_PreviousPosition = Math::Point2D(ranges[2], ranges[3]);
    m_StartingColorMinimum = Math::Color(ranges[4], ranges[5], ranges[6], ranges[7]);
    m_StartingColorMaximum = Math::Color(ranges[8], ranges[9], ranges[10], ranges[11]);
    m_EndingColorMinimum = Math::Color(ranges[12], ranges[13], ranges[14], ranges[15]);
    m_EndingColorMaximum = Math::Color(ranges[16], ranges[17], ranges[18], ranges[19]);
    m_StartingScaleMinimum = Math::Vector2D(ranges[20], ranges[21]);
    m_StartingScaleMaximum = Math::Vector2D(ranges[22], ranges[23]);
    m_EndingScaleMinimum = Math::Vector2D(ranges[24], ranges[25]);
    m_EndingScaleMaximum = Math::Vector2D(ranges[26], ranges[27]);
    m_Emitter = emitter;
    m_RotationMode = rotationMode;
    m_DeadCount = deadCount;
    m_EmittedCount = emittedCount;
    m_LifeTimeMinimum = settings[0];
    m_LifeTimeMaximum = settings[1];
    m_RotationSpeedMinimum = settings[2];
    m_RotationSpeedMaximum = settings[3];
    m_SpeedMinimum = settings[4];
    m_SpeedMaximum = settings[5];
    m_EmissionRateMinimum = settings[6];
    m_EmissionRateMaximum = settings[7];
    m_EmissionCarry = settings[8];
    m_RecycleParticles = flags[0];
    m_DestroyWhenDone = flags[1];
    m_FirstStepPending = flags[2];
}

} // namespace Kelvane
