#include "game/app/ClickBox.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionFrame.h"
#include "collision/DynamicObject.h"
#include "collision/KelRect.h"
#include "core/Memory.h"
#include "engine/Sprite.h"
#include "engine/SpriteAnimation.h"
#include "framework/FindObject.h"
#include "framework/Layer.h"
#include "framework/Sprite.h"

#include <map>
#include <memory>
#include <utility>

namespace ClickBox {

namespace {

// One rectangle's frame, animation and actor. The collision engine's objects point to
// them without owning them, so they live as long as the program.
struct Shape {
    Collision2D::CollisionFrame frame;
    Collision2D::CollisionAnimation animation;
    Collision2D::CollisionActor actor;
};

// Frames of a screen sprite's animation that its rectangle answers for.
constexpr int kFramesCovered = 16;

Collision2D::CollisionActor* ActorFor(float width, float height) {
    static std::map<std::pair<float, float>, std::unique_ptr<Shape>> shapes;
    std::unique_ptr<Shape>& shape = shapes[std::make_pair(width, height)];
    if (!shape) {
        shape = std::make_unique<Shape>();
        shape->frame.SetBoundingRectangle(Collision2D::KelRect(height / 2.0f, -width / 2.0f, width / 2.0f, -height / 2.0f),
                                          true);
        // The one rectangle stands for every frame the sprite may show: a sprite showing a
        // frame its actor lacks has no collision at all (the cursor shows frames 0 to 4).
        for (int frame = 0; frame < kFramesCovered; ++frame) shape->animation.AddFrame(&shape->frame);
        shape->actor.AddAnimation(&shape->animation);
    }
    return &shape->actor;
}

} // namespace

void Ensure(Kelvane::Sprite& sprite, float width, float height, Missing missing) {
    if (!(width > 0.0f) || !(height > 0.0f)) return;
    if (sprite.GetCollisionIdentifier() != 0) {
        // A saved game names only the game's collision assets, so a sprite read from one
        // keeps its collision object without the rectangle, which lives here.
        Collision2D::DynamicObject* object = sprite.GetCollisionObject();
        if (object != nullptr && object->GetCollisionActor() == nullptr)
            object->AddCollisionData(ActorFor(width, height), 0, 0);
        return;
    }
    if (missing == Missing::kLeave) return;
    const auto* layer = dynamic_cast<const Kelvane::Layer*>(sprite.GetLayer());
    if (layer == nullptr) return;
    auto* object = ENGINE_NEW Collision2D::DynamicObject();
    object->AddCollisionData(ActorFor(width, height), 0, 0);
    object->SetCanCollid(0, true);
    object->SetUpdateOnIdle(true);
    sprite.AddCollision(*object, layer->GetCollisionLayerId());
}

void Ensure(Kelvane::Sprite& sprite, Missing missing) {
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    if (engine == nullptr) return;
    const Core::SmartPointer<Engine::SpriteAnimation> animation = engine->GetAnimation(engine->GetCurrentAnimationIndex());
    if (!animation) return;
    Ensure(sprite, static_cast<float>(animation->GetFrameWidth()), static_cast<float>(animation->GetFrameHeight()),
           missing);
}

void EnsureCursorAndButtons(std::initializer_list<const char*> buttons, Missing missing) {
    // The cursor's point: a few units around the mouse.
    constexpr float kCursorBox = 4.0f;
    if (auto* cursor = Kelvane::FindObject<Kelvane::Sprite>(Core::String("cursor")))
        Ensure(*cursor, kCursorBox, kCursorBox, missing);
    for (const char* name : buttons) {
        if (auto* button = Kelvane::FindObject<Kelvane::Sprite>(Core::String(name))) Ensure(*button, missing);
    }
}

} // namespace ClickBox
