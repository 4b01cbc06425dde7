// The animated game object: a game object whose node carries an engine sprite with its
// animations, current animation and frame, flips and play state. Each frame it hands the
// current frame and flips to its collision object, can draw its collision shapes and
// bounding rectangle for debugging, and adds its animation state to its records.
#pragma once
#include "core/SmartPointer.h"
#include "engine/Sprite.h"
#include "framework/Circle.h"
#include "framework/GameObject.h"
#include "framework/Line.h"
#include "framework/SpriteScriptMethods.h"
#include "math/Color.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Kelvane {

class Level;
class SpriteAnimation;
class Viewport;

class Sprite : public GameObject {
    CORE_DECLARE_CLASS(Kelvane::Sprite)
public:
    static constexpr const char* kScriptName = "Sprite";

    // No engine sprite: the game's classes give their animations with SetAnimations.
    Sprite();
    // Sprite.new(): nothing; (image name): one animation of the whole image as one frame;
    // (animation, ...): the SpriteAnimation arguments in order, others skipped.
    explicit Sprite(lua_State* state);
    Sprite(const Sprite& source);
    Sprite& operator=(const Sprite&) = delete;
    ~Sprite() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void NetworkSyncSend(Core::File& file) override;
    void NetworkSyncReceive(Core::File& file) override;
    void FrameUpdate(float dt) override;
    void SyncEngineNode(float dt) override;
    // Takes the shapes showing its collision data out of the layer with it.
    void Destroy() override;

    // A new engine sprite over the engine animations of `animations` (empty ones are
    // skipped) replaces the old one; the debug settings go back to their defaults.
    void SetAnimations(const std::vector<SpriteAnimation*>& animations);
    // Null until the sprite has been given animations.
    Engine::Sprite* GetEngineSprite() const { return m_EngineSprite.Get(); }

    // Animation control; each does nothing (or answers the default) without an engine
    // sprite. Indexes outside the lists are ignored.
    void Play(bool play);
    void Pause();
    bool IsPlaying() const;
    bool IsPaused() const;
    // Negative factors become 0.
    void SetAnimationSpeed(float factor);
    float GetAnimationSpeed() const;
    void SetCurrentAnimationIndex(std::int32_t index, bool force);
    void SetCurrentFrameIndex(std::int32_t index, bool force);
    std::int32_t GetCurrentAnimationIndex() const;
    std::int32_t GetCurrentFrameIndex() const;
    std::int32_t GetAnimationsCount() const;
    void SetLoop(bool loop);
    bool GetLoop() const;
    void SetFlipHorizontal(bool flip);
    bool GetFlipHorizontal() const;
    void SetFlipVertical(bool flip);
    bool GetFlipVertical() const;
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;
    // False for an animation or frame outside the lists.
    bool GetFrameDelay(std::int32_t animation, std::int32_t frame, float& delay) const;

    // False without a viewport, its camera or an engine sprite, and when the sprite's
    // box lies wholly outside what the viewport's camera shows.
    bool IsInViewportOf(const Viewport* viewport) const;
    // IsInViewportOf with the viewport of that index of the current level.
    bool IsInViewport(std::int32_t index) const;

    // Links of a saved game: the identifier of the partner's owner of each rectangle
    // overlap, then of each precise result, of this frame's collision results (their
    // counts come with the collision engine's own record, restored first). A result
    // whose partner is gone is written as kNoPartner, which no load resolves.
    static constexpr std::uint32_t kNoPartner = 0xffffffffu;
    void SaveCollisionPartners(Core::File& file);
    void LoadCollisionPartners(Core::File& file);
    // The same, with the rectangle partners looked for in `level` (a level being read
    // is not yet the current one).
    void LoadCollisionPartners(Core::File& file, const Level* level);
    // The first sprite with that identifier in the current level's layers, in layer order.
    static Sprite* FindSpriteByIdentifier(std::uint32_t identifier);
    static Sprite* FindSpriteByIdentifier(const Level* level, std::uint32_t identifier);

    // Collision actor: an index into the game's collision assets, -1 for none.
    void SetCollisionActorIndex(std::int32_t index) { m_CollisionActorIndex = index; }
    std::int32_t GetCollisionActorIndex() const { return m_CollisionActorIndex; }

    // Debug drawing of the collision shapes and bounding rectangle.
    void UpdateCollisionShapes();
    void SetVisibleCollisionData(bool visible);
    bool GetVisibleCollisionData() const { return m_CollisionDataVisible != 0; }
    void SetVisibleBoundingRectangle(bool visible);
    bool GetVisibleBoundingRectangle() const { return m_BoundingRectangleVisible != 0; }
    void SetCollisionDataColor(const Math::Color& color) { m_CollisionDataColor = color; }
    const Math::Color& GetCollisionDataColor() const { return m_CollisionDataColor; }
    void SetBoundingRectangleColor(const Math::Color& color) { m_BoundingRectangleColor = color; }
    const Math::Color& GetBoundingRectangleColor() const { return m_BoundingRectangleColor; }
    std::int32_t GetLineShapesInUse() const { return m_LineShapesInUse; }
    std::int32_t GetCircleShapesInUse() const { return m_CircleShapesInUse; }
    using LineList = std::vector<Core::SmartPointer<Line>>;
    using CircleList = std::vector<Core::SmartPointer<Circle>>;
    const LineList& GetLineShapes() const { return m_LineShapes; }
    const CircleList& GetCircleShapes() const { return m_CircleShapes; }
    // Null while the bounding rectangle is not shown.
    Line* GetBoundingRectangleLine(std::size_t side) const { return m_RectangleLines[side].Get(); }

    SPRITE_SCRIPT_METHODS(LUA_METHOD_DECLARATION, Sprite)
    static const LuaMethodEntry<Sprite> s_ScriptMethods[];

    // Records of this many animations or shapes at most take at least this many bytes each.
    static constexpr std::uint64_t kMinimumReferenceSize = 4;

private:
    // Puts `sprite` under the node in place of the engine sprite there, with the node's
    // visibility.
    void ReplaceEngineSprite(const Core::SmartPointer<Engine::Sprite>& sprite);
    void ResetDebugSettings();
    // The collision actor index a record keeps: the one a script set, or else where the
    // actor its collision object was given stands in the game's assets. A script may hand
    // the actor to the collision object alone, and a load binds the object's actor from
    // this index only: without it a loaded sprite would collide with nothing.
    std::int32_t RecordCollisionActorIndex() const;
    // Every shape showing collision data destroyed; the flags that show them stay.
    void DestroyDebugShapes();
    // A new debug shape in the sprite's layer, just above the sprite.
    void PlaceDebugShape(GameObject& shape, const Math::Color& color);
    // `line` (made when missing) from `a` to `b`, shown in `color`.
    void ShowLine(Core::SmartPointer<Line>& line, const Math::Point2D& a, const Math::Point2D& b,
                  const Math::Color& color);

    Core::SmartPointer<Engine::Sprite> m_EngineSprite;
    std::int32_t m_CollisionActorIndex = -1;
    // Counted, so that a shape its layer has let go of is never reached freed.
    LineList m_LineShapes;
    CircleList m_CircleShapes;
    std::int32_t m_LineShapesInUse = 0;
    std::int32_t m_CircleShapesInUse = 0;
    std::uint8_t m_CollisionDataVisible = 0;
    std::array<Core::SmartPointer<Line>, 4> m_RectangleLines;
    std::uint8_t m_BoundingRectangleVisible = 0;
    Math::Color m_CollisionDataColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color m_BoundingRectangleColor{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace Kelvane
