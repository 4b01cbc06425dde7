// Fixtures shared by the collision tests: byte builders for pinned records, an actor of
// one rectangular frame, and an engine that starts and ends cleared.
#pragma once

#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/InterpolationLimit.h"
#include "core/File.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace CollisionTest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Written(const Core::MemoryFile& file) { return Bytes(file.GetData(), file.GetData() + file.GetSize()); }

inline void PutU32(Bytes& out, std::uint32_t u) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(u >> shift));
}
inline void PutI32(Bytes& out, std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }
inline void PutF32(Bytes& out, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(out, u);
}
inline void PutFloats(Bytes& out, std::initializer_list<float> values) {
    for (float f : values) PutF32(out, f);
}
inline void PutByte(Bytes& out, std::uint8_t b) { out.push_back(b); }
// A float's bits as a record stores them, for a table row that writes one over a field.
inline std::int32_t FloatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return static_cast<std::int32_t>(u);
}
const std::int32_t kNoNumberBits = FloatBits(std::numeric_limits<float>::quiet_NaN());
const std::int32_t kInfinityBits = FloatBits(std::numeric_limits<float>::infinity());

// An actor with one animation of one frame: the rectangle (top, left, right, bottom).
struct BoxActor {
    Collision2D::CollisionActor actor;
    Collision2D::CollisionAnimation animation;
    Collision2D::CollisionFrame frame;
    explicit BoxActor(const Collision2D::KelRect& rect = Collision2D::KelRect(10.0f, 0.0f, 10.0f, 0.0f)) {
        frame.SetBoundingRectangle(rect, false);
        animation.AddFrame(&frame);
        actor.AddAnimation(&animation);
    }
};

// Every test starts from a cleared engine and the default sub-step bound, since the
// counters and the bound are process-wide.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Clear();
        Collision2D::RestoreMaximumInterpolationValue(Collision2D::kDefaultMaximumInterpolationValue);
    }
    void TearDown() override {
        engine.Clear();
        Collision2D::RestoreMaximumInterpolationValue(Collision2D::kDefaultMaximumInterpolationValue);
    }
    Collision2D::CollisionEngine engine;
};

} // namespace CollisionTest
