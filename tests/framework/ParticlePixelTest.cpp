// A particle system's burst drawn in a real window (run under xvfb-run): each particle a
// textured quad at its place in its colour, gone after a reset and after it dies.
#include "framework/CircleEmitter.h"
#include "framework/GameRandom.h"
#include "framework/ParticleSystem.h"

#include "core/SmartPointer.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ParticlePixelTestFile {

using Core::SmartPointer;

namespace {

class ParticlePixels : public DrawTest::DrawFixture {
protected:
    // The window pixel under world point (x, y): one unit per pixel, the origin at the centre.
    DrawTest::Rgb PixelAt(const Math::Point2D& p) {
        return Pixel(m_Width / 2 + static_cast<int>(std::floor(p.x)), m_Height / 2 + static_cast<int>(std::floor(p.y)));
    }
};

} // namespace

TEST_F(ParticlePixels, BurstDrawsEveryParticleWhereItIsUntilResetOrDeath) {
    Open(64, 64);
    AddCamera(0, 0);
    const std::string texture = DrawTest::TempPath("dot.png");
    DrawTest::Picture dot(4, 4);
    dot.Fill(0, 0, 4, 4, 255, 255, 255, 255);
    DrawTest::WritePng(texture, dot);

    Kelvane::SetRandomSeed(2024);
    SmartPointer<Kelvane::ParticleSystem> burst(
        new Kelvane::ParticleSystem(texture.c_str(), 6, 128.0f, Math::Vector2D(0.0f, 0.0f)));
    ASSERT_NE(burst->GetEngineSystem()->GetTexture(), nullptr);
    burst->SetEmitter(new Kelvane::CircleEmitter(Math::Point2D(0.0f, 0.0f), 20.0f));
    burst->SetRecycleParticles(false);
    burst->SetDestroyWhenDone(false);
    burst->SetEmissionRate(1000.0f, 1000.0f);
    burst->SetParticleLifeTime(1.0f, 1.0f);
    burst->SetParticleStartingScale(Math::Vector2D(1.5f, 1.5f), Math::Vector2D(1.5f, 1.5f));
    burst->SetParticleEndingScale(Math::Vector2D(1.5f, 1.5f), Math::Vector2D(1.5f, 1.5f));
    burst->SetParticleStartingColor(Math::Color(1, 0, 0, 1), Math::Color(1, 0, 0, 1));
    burst->SetParticleEndingColor(Math::Color(1, 0, 0, 1), Math::Color(1, 0, 0, 1));
    Show(*burst);

    // One step emits all six on the ring of radius 20; the middle stays clear.
    RenderFrame(0.1f);
    for (const Kelvane::Particle& particle : burst->GetParticles()) {
        ASSERT_EQ(particle.alive, 1);
        const DrawTest::Rgb seen = PixelAt(particle.position);
        EXPECT_TRUE(DrawTest::Near(seen, DrawTest::kRed))
            << "particle at (" << particle.position.x << ", " << particle.position.y << ") shows " << seen;
    }
    EXPECT_PIXEL(32, 32, DrawTest::kBlack);
    EXPECT_PIXEL(2, 2, DrawTest::kBlack);

    // A reset hides them at once (no step of time emits nothing new).
    const Math::Point2D first = burst->GetParticles()[0].position;
    burst->Reset();
    RenderFrame(0.0f);
    EXPECT_TRUE(DrawTest::Near(PixelAt(first), DrawTest::kBlack)) << PixelAt(first);

    // The next cycle shows again, and once its particles outlive their life time they go.
    RenderFrame(0.1f);
    const Math::Point2D again = burst->GetParticles()[0].position;
    EXPECT_TRUE(DrawTest::Near(PixelAt(again), DrawTest::kRed)) << PixelAt(again);
    RenderFrame(1.0f);
    for (const Kelvane::Particle& particle : burst->GetParticles()) EXPECT_EQ(particle.alive, 0);
    EXPECT_TRUE(DrawTest::Near(PixelAt(again), DrawTest::kBlack)) << PixelAt(again);
}

} // namespace ParticlePixelTestFile
