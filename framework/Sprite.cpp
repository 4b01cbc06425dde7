// The animated game object: its engine sprite, animation control, the collision frame
// handed on every frame and the debug drawing of its collision shapes.
#include "framework/Sprite.h"

#include "collision/DynamicObject.h"
#include "framework/CurrentLevel.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SpriteAnimation.h"
#include "framework/Viewport.h"
#include "math/Frustum.h"

namespace Kelvane {

// Forwards animation control to an engine sprite hung under the object's node, and copes with
// having none. SetAnimations and the copy constructor make that engine sprite and
// ReplaceEngineSprite puts it in place; without one, setters do nothing and getters answer false
// or 0. Each frame, FrameUpdate passes the current animation, frame and flips to the collision
// object, while SyncEngineNode carries opacity and colour over to the engine sprite.
CORE_IMPLEMENT_CLASS(Kelvane::Sprite, "Kelvane::Sprite")

Sprite::Sprite() = default;

// The debug flags and colours are copied, but the shape lists, their in-use counts and the
// rectangle lines are not: they start empty, so two sprites never share a debug shape. The engine
// sprite is cloned because each object needs its own under its own node.
Sprite::Sprite(const Sprite& source)
    : GameObject(source),
      m_CollisionActorIndex(source.m_CollisionActorIndex),
      m_CollisionDataVisible(source.m_CollisionDataVisible),
      m_BoundingRectangleVisible(source.m_BoundingRectangleVisible),
      m_CollisionDataColor(source.m_CollisionDataColor),
      m_BoundingRectangleColor(source.m_BoundingRectangleColor) {
    if (source.m_EngineSprite) {
        Core::SmartPointer<Engine::Sprite> copy(static_cast<Engine::Sprite*>(source.m_EngineSprite->Clone()));
        ReplaceEngineSprite(copy);
    }
    // Comes last, so that the copy already has its engine sprite under its node when the clone
    // callback runs.
    CallOnClone(const_cast<Sprite&>(source));
}

// The shapes live in the layer like other objects; only the lists go.
Sprite::~Sprite() = default;

Core::Object* Sprite::Clone() { return ENGINE_NEW Sprite(*this); }

void Sprite::ReplaceEngineSprite(const Core::SmartPointer<Engine::Sprite>& sprite) {
    Engine::TransformationGroup& node = GetNode();
    // The old child has to leave the node before m_EngineSprite is overwritten, since that pointer
    // is what identifies it. A null `sprite` just leaves the node without one.
    if (m_EngineSprite) node.RemoveChild(Engine::NodePtr(m_EngineSprite.Get()));
    m_EngineSprite = sprite;
    if (!m_EngineSprite) return;
    node.AddChild(Engine::NodePtr(m_EngineSprite.Get()));
    // The node's visibility reaches the new child.
    node.SetVisible(node.IsVisible(), true);
}

// Also resets the collision actor index to -1. SetAnimations ends with this call, so an index set
// before SetAnimations is lost and has to be set after it. The shape lists keep their entries;
// only their in-use counts return to 0.
void Sprite::ResetDebugSettings() {
    m_CollisionDataColor = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_BoundingRectangleColor = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_CollisionActorIndex = -1;
    m_CollisionDataVisible = 0;
    m_BoundingRectangleVisible = 0;
    m_LineShapesInUse = 0;
    m_CircleShapesInUse = 0;
    for (auto& line : m_RectangleLines) line = nullptr;
}

void Sprite::SetAnimations(const std::vector<SpriteAnimation*>& animations) {
    std::vector<Core::SmartPointer<Engine::SpriteAnimation>> engineAnimations;
    engineAnimations.reserve(animations.size());
    // Skipped entries leave no gap, so later animations move down: from {A, null, B}, B gets index
    // 1.
    for (SpriteAnimation* animation : animations)
        if (animation != nullptr && animation->GetEngineAnimation() != nullptr)
            engineAnimations.push_back(animation->GetEngineAnimationPointer());
    ReplaceEngineSprite(Core::SmartPointer<Engine::Sprite>(ENGINE_NEW Engine::Sprite(engineAnimations)));
    ResetDebugSettings();
}

// ---------------------------------------------------------------------------------------
// Animation control

void Sprite::Play(bool play) {
    if (m_EngineSprite) m_EngineSprite->SetPlaying(play);
}

void Sprite::Pause() {
    if (m_EngineSprite) m_EngineSprite->Pause();
}

bool Sprite::IsPlaying() const { return m_EngineSprite && m_EngineSprite->IsPlaying(); }
bool Sprite::IsPaused() const { return m_EngineSprite && m_EngineSprite->IsPaused(); }

void Sprite::SetAnimationSpeed(float factor) {
    if (m_EngineSprite) m_EngineSprite->SetAnimationSpeed(factor < 0.0f ? 0.0f : factor);
}

float Sprite::GetAnimationSpeed() const { return m_EngineSprite ? m_EngineSprite->GetAnimationSpeed() : 0.0f; }

void Sprite::SetCurrentAnimationIndex(std::int32_t index, bool force) {
    // Asking for the current index returns here even with `force` set, so it cannot be used to
    // restart the running animation.
    if (!m_EngineSprite || index == m_EngineSprite->GetCurrentAnimationIndex()) return;
    m_EngineSprite->SetCurrentAnimationIndex(index, force);
}

void Sprite::SetCurrentFrameIndex(std::int32_t index, bool force) {
    if (!m_EngineSprite || index == m_EngineSprite->GetCurrentFrameIndex()) return;
    m_EngineSprite->SetCurrentFrameIndex(index, force);
}

std::int32_t Sprite::GetCurrentAnimationIndex() const {
    return m_EngineSprite ? m_EngineSprite->GetCurrentAnimationIndex() : 0;
}

std::int32_t Sprite::GetCurrentFrameIndex() const { return m_EngineSprite ? m_EngineSprite->GetCurrentFrameIndex() : 0; }
std::int32_t Sprite::GetAnimationsCount() const { return m_EngineSprite ? m_EngineSprite->GetAnimationsCount() : 0; }

void Sprite::SetLoop(bool loop) {
    if (m_EngineSprite) m_EngineSprite->SetLoop(loop);
}

bool Sprite::GetLoop() const { return m_EngineSprite && m_EngineSprite->GetLoop(); }

void Sprite::SetFlipHorizontal(bool flip) {
    if (m_EngineSprite && flip != m_EngineSprite->GetFlipHorizontal()) m_EngineSprite->SetFlipHorizontal(flip);
}

bool Sprite::GetFlipHorizontal() const { return m_EngineSprite && m_EngineSprite->GetFlipHorizontal(); }

void Sprite::SetFlipVertical(bool flip) {
    if (m_EngineSprite && flip != m_EngineSprite->GetFlipVertical()) m_EngineSprite->SetFlipVertical(flip);
}

bool Sprite::GetFlipVertical() const { return m_EngineSprite && m_EngineSprite->GetFlipVertical(); }

void Sprite::SetHUDObject(bool hud) {
    if (m_EngineSprite) m_EngineSprite->SetScreenSpace(hud);
}

bool Sprite::IsHUDObject() const { return m_EngineSprite && m_EngineSprite->IsScreenSpace(); }

// `delay` is written only on success. An animation counts as missing when GetAnimation gives null,
// and the frame is checked against that animation's count: with 4 frames, 0 to 3 pass.
bool Sprite::GetFrameDelay(std::int32_t animation, std::int32_t frame, float& delay) const {
    if (!m_EngineSprite) return false;
    const Core::SmartPointer<Engine::SpriteAnimation> found = m_EngineSprite->GetAnimation(animation);
    if (!found || frame < 0 || frame >= found->GetFramesCount()) return false;
    delay = found->GetFrame(frame).delay;
    return true;
}

bool Sprite::IsInViewportOf(const Viewport* viewport) const {
    if (viewport == nullptr || viewport->GetCamera() == nullptr || !m_EngineSprite) return false;
    Math::ProjectionFrustum frustum;
    // The frustum is computed anew on each call, so a moved camera or resized viewport counts at
    // once. A box partly inside passes, as only RelationOutside is refused.
    viewport->GetCamera()->ComputeFrustum(frustum, viewport->GetWidth(), viewport->GetHeight());
    Math::Frustum box;
    m_EngineSprite->GetWorldBoundingBox(box);
    return frustum.ClassifyBox(box) != Math::RelationOutside;
}

bool Sprite::IsInViewport(std::int32_t index) const {
    const Level* level = GetCurrentLevel();
    // A negative index is refused before the cast, which would turn -1 into 4294967295. A null
    // viewport is left to IsInViewportOf, which answers false.
    if (level == nullptr || index < 0) return false;
    return IsInViewportOf(level->GetViewport(static_cast<std::uint32_t>(index)));
}

Sprite* Sprite::FindSpriteByIdentifier(std::uint32_t identifier) {
    return FindSpriteByIdentifier(GetCurrentLevel(), identifier);
}

Sprite* Sprite::FindSpriteByIdentifier(const Level* level, std::uint32_t identifier) {
    if (level == nullptr) return nullptr;
    for (std::uint32_t index = 0; index < level->GetLayersCount(); ++index) {
        const Layer* layer = level->GetLayer(index);
        if (layer == nullptr) continue;
        // Only objects in a layer's update set can be found, looked up by identifier as the key. A
        // match that is not a Sprite does not end the search: if layer 0 holds another kind of
        // object under 7 and layer 2 a sprite under 7, the sprite is returned.
        const auto& objects = layer->GetUpdateSet();
        const auto found = objects.find(identifier);
        if (found == objects.end()) continue;
        if (auto* sprite = dynamic_cast<Sprite*>(found->second.Get())) return sprite;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Every frame

void Sprite::FrameUpdate(float dt) {
    // Without a collision identifier both the hand-over and the debug shapes are skipped. The
    // shapes are updated after the collision object has its new frame, and the base update runs
    // last, for every sprite.
    if (GetCollisionIdentifier() != 0) {
        Collision2D::DynamicObject* object = GetCollisionObject();
        if (object != nullptr && m_EngineSprite)
            object->SetCurrentCollisionFrame(m_EngineSprite->GetCurrentAnimationIndex(),
                                             m_EngineSprite->GetCurrentFrameIndex(),
                                             m_EngineSprite->GetFlipHorizontal(), m_EngineSprite->GetFlipVertical());
        UpdateCollisionShapes();
    }
    GameObject::FrameUpdate(dt);
}

void Sprite::SyncEngineNode(float) {
    if (!m_EngineSprite) return;
    // Overwritten on each call, so opacity or colour set straight on the engine sprite does not
    // last; set them on the game object.
    m_EngineSprite->SetOpacity(GetOpacity());
    const Math::Color& color = GetColor();
    m_EngineSprite->SetModulationColor(color.r, color.g, color.b, color.a);
}

} // namespace Kelvane
