// A sprite's records: its animations and animation state after the game object's part in
// saved games and in the per-tick network record.
#include "framework/Sprite.h"

#include "collision/CollisionActor.h"
#include "collision/DynamicObject.h"
#include "core/File.h"
#include "engine/RenderingApplication.h"
#include "framework/CollisionData.h"
#include "framework/CurrentLevel.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <limits>

namespace Kelvane {

namespace {

// Every object reference takes at least its presence byte.
constexpr std::uint64_t kMinimumReferenceBytes = 1;

void WriteColor(Core::File& file, const Math::Color& color) {
    file.WriteFloat(color.r);
    file.WriteFloat(color.g);
    file.WriteFloat(color.b);
    file.WriteFloat(color.a);
}

std::uint8_t ReadByteField(Core::File& file) {
    std::uint8_t value = 0;
    file.ReadByte(value);
    return value;
}

// A count of object references, refused when the bytes left cannot hold them.
bool ReadReferenceCount(Core::File& file, std::uint32_t& count) {
    if (!file.ReadUInt32(count)) return false;
    if (count > file.GetBytesLeft() / kMinimumReferenceBytes) {
        file.SetFailed();
        return false;
    }
    return true;
}

// `count` references to shapes of class T (null ones kept in their places).
template <class T>
bool ReadShapeList(Core::File& file, std::vector<Core::SmartPointer<T>>& shapes) {
    std::uint32_t count = 0;
    if (!ReadReferenceCount(file, count)) return false;
    std::vector<Core::SmartPointer<T>> read;
    read.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Core::Object* object = file.ReadObject();
        auto* shape = dynamic_cast<T*>(object);
        if (object != nullptr && shape == nullptr) {
            file.RefuseReadObject(object);
            return false;
        }
        // Held at once: an object handed over by a read that then failed is freed here.
        read.emplace_back(shape);
        if (file.HasFailed()) return false;
    }
    shapes = std::move(read);
    return true;
}

// The directory saved sprites find their images in: the file name alone is saved.
Core::String AnimationsDirectory() {
    return Core::String(PAL::GetExecutableDirectory()) + Core::String("\\Resources\\Animations");
}

} // namespace

// A load binds the actor at the saved index to the collision object, so a sprite that
// collides with one of the game's actors saves that actor's index, and one without an
// actor none: an index a script set, which changes no actor, would make the loaded sprite
// collide otherwise. An actor of the game's own making (a click box) is not one a load
// could bind: the index is kept as it was.
std::int32_t Sprite::RecordCollisionActorIndex() const {
    const Collision2D::DynamicObject* object = GetCollisionObject();
    if (object == nullptr) return m_CollisionActorIndex;
    const Collision2D::CollisionActor* actor = object->GetCollisionActor();
    if (actor == nullptr) return -1;
    const std::int32_t index = FindCollisionActorIndex(actor);
    return index != -1 ? index : m_CollisionActorIndex;
}

void Sprite::Save(Core::File& file) {
    GameObject::Save(file);
    // A sprite without an engine sprite writes what a fresh one holds.
    const Engine::Sprite fresh{std::vector<Core::SmartPointer<Engine::SpriteAnimation>>()};
    const Engine::Sprite& sprite = m_EngineSprite ? *m_EngineSprite : fresh;
    file.WriteUInt32(static_cast<std::uint32_t>(sprite.GetAnimationsCount()));
    for (std::int32_t i = 0; i < sprite.GetAnimationsCount(); ++i) file.WriteObject(sprite.GetAnimation(i).Get());
    file.WriteByte(sprite.GetFlipHorizontal() ? 1 : 0);
    file.WriteByte(sprite.GetFlipVertical() ? 1 : 0);
    file.WriteByte(sprite.GetLoop() ? 1 : 0);
    file.WriteFloat(sprite.GetAnimationSpeed());
    file.WriteByte(sprite.IsPaused() ? 1 : 0);
    file.WriteByte(sprite.IsPlaying() ? 1 : 0);
    file.WriteUInt32(static_cast<std::uint32_t>(sprite.GetCurrentAnimationIndex()));
    file.WriteUInt32(static_cast<std::uint32_t>(sprite.GetCurrentFrameIndex()));
    file.WriteByte(sprite.IsScreenSpace() ? 1 : 0);
    file.WriteInt32(RecordCollisionActorIndex());
    file.WriteByte(m_CollisionDataVisible);
    file.WriteByte(m_BoundingRectangleVisible);
    // The shapes that show the collision data are drawn anew from the flags above after a
    // load; their layer does not save them either. Older records list them.
    file.WriteInt32(0);
    file.WriteInt32(0);
    WriteColor(file, m_CollisionDataColor);
    file.WriteUInt32(0);
    file.WriteUInt32(0);
    // A record written in an earlier layout (a test's record of an older build) has none.
    if (file.GetRecordVersion() >= Core::File::kSpriteFrameTimeRecordVersion) {
        // A speed a script set to no number (or below zero) leaves a timer that never
        // reaches a frame's delay: a zero does the same after a load, and reads back.
        const float timer = sprite.GetFrameTimer();
        file.WriteFloat(timer >= 0.0f && timer <= std::numeric_limits<float>::max() ? timer : 0.0f);
        file.WriteByte(sprite.IsEndOfAnimation() ? 1 : 0);
    }
}

void Sprite::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.HasFailed()) return;
    std::uint32_t count = 0;
    if (!ReadReferenceCount(file, count)) return;
    if (Engine::RenderingApplication* application = Engine::RenderingApplication::GetInstance())
        application->SetResourcePath(AnimationsDirectory());
    std::vector<Core::SmartPointer<Engine::SpriteAnimation>> animations;
    animations.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Core::Object* object = file.ReadObject();
        auto* animation = dynamic_cast<Engine::SpriteAnimation*>(object);
        if (object != nullptr && animation == nullptr) {
            file.RefuseReadObject(object);
            return;
        }
        Core::SmartPointer<Engine::SpriteAnimation> held(animation);
        if (file.HasFailed()) return;
        if (held) animations.push_back(held);
    }

    const std::uint8_t flipHorizontal = ReadByteField(file);
    const std::uint8_t flipVertical = ReadByteField(file);
    const std::uint8_t loop = ReadByteField(file);
    float speed = 1.0f;
    file.ReadFloat(speed);
    const std::uint8_t paused = ReadByteField(file);
    const std::uint8_t playing = ReadByteField(file);
    std::uint32_t animationIndex = 0;
    std::uint32_t frameIndex = 0;
    file.ReadUInt32(animationIndex);
    file.ReadUInt32(frameIndex);
    const std::uint8_t hud = ReadByteField(file);
    std::int32_t actorIndex = -1;
    file.ReadInt32(actorIndex);
    const std::uint8_t collisionDataVisible = ReadByteField(file);
    const std::uint8_t rectangleVisible = ReadByteField(file);
    std::int32_t linesInUse = 0;
    std::int32_t circlesInUse = 0;
    file.ReadInt32(linesInUse);
    file.ReadInt32(circlesInUse);
    float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    file.ReadFloats(color, 4);
    if (file.HasFailed()) return;
    CircleList circles;
    LineList lines;
    if (!ReadShapeList(file, circles) || !ReadShapeList(file, lines)) return;
    // Earlier records hold no frame time: their sprites start the frame afresh.
    float frameTimer = 0.0f;
    std::uint8_t endOfAnimation = 0;
    if (file.GetRecordVersion() >= Core::File::kSpriteFrameTimeRecordVersion) {
        file.ReadFloat(frameTimer);
        endOfAnimation = ReadByteField(file);
        if (file.HasFailed()) return;
        // A time that is no number, or negative, is no time into a frame.
        if (!(frameTimer >= 0.0f && frameTimer <= std::numeric_limits<float>::max())) {
            file.SetFailed();
            return;
        }
    }

    ReplaceEngineSprite(Core::SmartPointer<Engine::Sprite>(ENGINE_NEW Engine::Sprite(animations)));
    SetFlipHorizontal(flipHorizontal != 0);
    SetFlipVertical(flipVertical != 0);
    m_EngineSprite->SetLoop(loop != 0);
    SetAnimationSpeed(speed);
    if (playing != 0) Play(true);
    else if (paused != 0) Pause();
    else Play(false);
    // Indexes outside the loaded lists are ignored, so the sprite stays on one it has.
    const auto animation = static_cast<std::int32_t>(animationIndex);
    const auto frame = static_cast<std::int32_t>(frameIndex);
    if (animation != m_EngineSprite->GetCurrentAnimationIndex()) m_EngineSprite->SetCurrentAnimationIndex(animation, true);
    if (frame != m_EngineSprite->GetCurrentFrameIndex()) m_EngineSprite->SetCurrentFrameIndex(frame, true);
    // After the indexes, which start a frame afresh.
    m_EngineSprite->SetFrameTime(frameTimer, endOfAnimation != 0);
    m_EngineSprite->SetScreenSpace(hud != 0);

    m_CollisionActorIndex = actorIndex;
    if (Collision2D::DynamicObject* object = GetCollisionObject()) {
        object->SetOwner(this);
        // An index past the game's collision assets binds nothing.
        if (Collision2D::CollisionActor* actor = GetCollisionActor(actorIndex))
            object->AddCollisionData(actor, m_EngineSprite->GetCurrentAnimationIndex(),
                                     m_EngineSprite->GetCurrentFrameIndex());
    }

    m_CollisionDataVisible = collisionDataVisible;
    m_BoundingRectangleVisible = rectangleVisible;
    m_CollisionDataColor = Math::Color(color[0], color[1], color[2], color[3]);
    m_CircleShapes = std::move(circles);
    m_LineShapes = std::move(lines);
    // The counts name shapes of the lists: kept inside them.
    const auto clampCount = [](std::int32_t inUse, std::size_t size) {
        if (inUse < 0) return std::int32_t{0};
        return static_cast<std::int32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(inUse), size));
    };
    m_LineShapesInUse = clampCount(linesInUse, m_LineShapes.size());
    m_CircleShapesInUse = clampCount(circlesInUse, m_CircleShapes.size());
}

void Sprite::NetworkSyncSend(Core::File& file) {
    GameObject::NetworkSyncSend(file);
    const Core::String name = m_EngineSprite ? m_EngineSprite->GetCurrentAnimationName() : Core::String();
    Core::WriteString(file, name);
    file.WriteUInt32(static_cast<std::uint32_t>(GetCurrentAnimationIndex()));
    file.WriteUInt32(static_cast<std::uint32_t>(GetCurrentFrameIndex()));
    file.WriteByte(GetFlipHorizontal() ? 1 : 0);
    file.WriteByte(GetFlipVertical() ? 1 : 0);
    file.WriteByte(IsHUDObject() ? 1 : 0);
}

// A replica follows the frames it receives instead of playing by itself.
void Sprite::NetworkSyncReceive(Core::File& file) {
    if (m_EngineSprite) m_EngineSprite->SetPlaying(false);
    GameObject::NetworkSyncReceive(file);
    if (file.HasFailed()) return;
    Core::String name;
    Core::ReadString(file, name);
    std::uint32_t animationIndex = 0;
    std::uint32_t frameIndex = 0;
    file.ReadUInt32(animationIndex);
    file.ReadUInt32(frameIndex);
    const std::uint8_t flipHorizontal = ReadByteField(file);
    const std::uint8_t flipVertical = ReadByteField(file);
    const std::uint8_t hud = ReadByteField(file);
    if (file.HasFailed() || !m_EngineSprite) return;
    if (name != m_EngineSprite->GetCurrentAnimationName()) m_EngineSprite->SetCurrentAnimationByName(name, false);
    SetCurrentAnimationIndex(static_cast<std::int32_t>(animationIndex), false);
    SetCurrentFrameIndex(static_cast<std::int32_t>(frameIndex), false);
    SetFlipHorizontal(flipHorizontal != 0);
    SetFlipVertical(flipVertical != 0);
    m_EngineSprite->SetScreenSpace(hud != 0);
}

// ---------------------------------------------------------------------------------------
// Collision partners in a saved game

void Sprite::SaveCollisionPartners(Core::File& file) {
    Collision2D::DynamicObject* object = GetCollisionObject();
    if (object == nullptr) return;
    const CollisionData data(&object->GetResults());
    for (const bool precise : {false, true}) {
        const std::size_t count = data.GetSpritesCount(precise);
        for (std::size_t i = 0; i < count; ++i) {
            const GameObject* partner = data.GetCollidedSprite(i, precise);
            file.WriteUInt32(partner != nullptr ? partner->GetIdentifier() : kNoPartner);
        }
    }
}

void Sprite::LoadCollisionPartners(Core::File& file) { LoadCollisionPartners(file, GetCurrentLevel()); }

void Sprite::LoadCollisionPartners(Core::File& file, const Level* level) {
    Collision2D::DynamicObject* object = GetCollisionObject();
    if (object == nullptr) return;
    Collision2D::CollisionResults& results = object->GetResults();
    const CollisionData data(&results);
    const std::size_t rectangles = data.GetSpritesCount(false);
    const std::size_t precise = data.GetSpritesCount(true);
    // One identifier of 4 bytes per result, all there or none read.
    if ((rectangles + precise) > file.GetBytesLeft() / 4) {
        file.SetFailed();
        return;
    }
    for (std::size_t i = 0; i < rectangles; ++i) {
        std::uint32_t identifier = kNoPartner;
        file.ReadUInt32(identifier);
        results.rectangles[i].owner = identifier != kNoPartner ? FindSpriteByIdentifier(level, identifier) : nullptr;
    }
    // Precise partners are looked for in the sprite's own layer only.
    const auto* ownLayer = dynamic_cast<const Layer*>(GetLayer());
    for (std::size_t i = 0; i < precise; ++i) {
        std::uint32_t identifier = kNoPartner;
        file.ReadUInt32(identifier);
        Sprite* partner = nullptr;
        if (ownLayer != nullptr && identifier != kNoPartner) {
            const auto found = ownLayer->GetUpdateSet().find(identifier);
            if (found != ownLayer->GetUpdateSet().end()) partner = dynamic_cast<Sprite*>(found->second.Get());
        }
        results.geometry[i].partner = partner;
    }
}

} // namespace Kelvane
