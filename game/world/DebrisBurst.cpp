// The pieces of a burst: copies of "debris" or "droplets" flung out under gravity.
#include "game/world/DebrisBurst.h"

#include "framework/GameRandom.h"
#include "framework/Sprite.h"
#include "game/world/WorldObject.h"

#include <string>

namespace DebrisBurst {

namespace {

using Kelvane::RandomInteger;

constexpr float kPieceGravity = 32.0f;

struct Row {
    const char* templateName;
    const char* prefix;
    std::int32_t pieces;
    float lifeTime;  // seconds
};

// Water leaves the switch for the final return, so a value outside the enum would also get the
// water row.
Row RowOf(Kind kind) {
    switch (kind) {
    case Kind::Projectile: return {"debris", "d", 16, 3.0f};
    case Kind::Rock: return {"debris", "d", 32, 3.0f};
    case Kind::Water: break;
    }
    return {"droplets", "droplets", 64, 4.0f};
}

// Turns a whole-number draw into a fraction, as 30 into 0.3.
float Hundredths(std::int32_t value) { return static_cast<float>(value) / 100.0f; }

// One piece's set-up, drawing its random values in the burst's order.
void SetUpPiece(Kind kind, const Math::Point2D& origin, Kelvane::GameObject& object) {
    auto* piece = dynamic_cast<Kelvane::Sprite*>(&object);
    // RandomInteger includes its bound, so this picks frame 0, 1 or 2. An object that is no sprite
    // skips this draw, which shifts the values drawn after it.
    if (piece != nullptr) piece->SetCurrentFrameIndex(RandomInteger(2), false);
    WorldObject::AddGravity(object, kPieceGravity);
    float vx = 0.0f;
    float vy = 0.0f;
    switch (kind) {
    case Kind::Projectile:
        // y grows upward: vy is 4 to 20, so the piece starts upward, and vx is -8 to 8, even to
        // both sides.
        vy = static_cast<float>(RandomInteger(16) + 4);
        vx = static_cast<float>(RandomInteger(16) - 8);
        break;
    case Kind::Rock:
        vy = static_cast<float>(RandomInteger(32));
        // vx is -8 to 24, so rock pieces lean to the right.
        vx = static_cast<float>(RandomInteger(32) - 8);
        break;
    case Kind::Water:
        vy = static_cast<float>(RandomInteger(24));
        vx = static_cast<float>(RandomInteger(16) - 8);
        break;
    }
    object.SetVelocity(Math::Vector2D(vx, vy));
    // Opacity from 0.2 to 0.5.
    if (kind == Kind::Water) object.SetOpacity(0.2f + Hundredths(RandomInteger(30)));
    object.SetLifeTime(RowOf(kind).lifeTime);
    if (kind == Kind::Water) {
        // From 20 left to 40 right of the origin, and 80 below it.
        object.SetPosition(Math::Point2D(origin.x - 20.0f + static_cast<float>(RandomInteger(60)), origin.y - 80.0f));
    } else {
        // From 100 below the origin to 20 above it.
        object.SetPosition(Math::Point2D(origin.x, origin.y + static_cast<float>(RandomInteger(120) - 100)));
    }
    object.SetRotationAngle(static_cast<float>(RandomInteger(360)));
    // Each scale ends up between 0 and 1 for a rock, 0 and 0.5 for a projectile, 0.4 and 0.7 for
    // water.
    const std::int32_t scaleRange = kind == Kind::Rock ? 100 : kind == Kind::Projectile ? 50 : 30;
    const float scaleBase = kind == Kind::Water ? 0.4f : 0.0f;
    // The two scales are drawn in separate statements because C++ leaves the order of a call's
    // arguments open; drawn inside SetScale they could swap.
    const float scaleY = scaleBase + Hundredths(RandomInteger(scaleRange));
    const float scaleX = scaleBase + Hundredths(RandomInteger(scaleRange));
    object.SetScale(scaleX, scaleY);
    object.SetAngularVelocity(static_cast<float>(RandomInteger(720) - 360));
}

} // namespace

std::int32_t Spawn(Kind kind, const Math::Point2D& origin) {
    const Row row = RowOf(kind);
    std::int32_t added = 0;
    for (std::int32_t i = 0; i < row.pieces; ++i) {
        const Core::String name((std::string(row.prefix) + std::to_string(i)).c_str());
        const auto setUp = [kind, &origin](Kelvane::GameObject& piece) { SetUpPiece(kind, origin, piece); };
        // Names follow `i`, not `added`, so a piece that fails leaves a gap in the numbering.
        if (WorldObject::CloneTemplate(row.templateName, name, setUp) != nullptr) ++added;
    }
    return added;
}

} // namespace DebrisBurst
