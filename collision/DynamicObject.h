// The collision body of a moving game object: the shapes of its collision actor's
// current frame, its pose at the end of the previous frame and at this one, the Z values
// it collides with, and what the layer's passes compute for it each frame.
#pragma once

#include "collision/CollisionResults.h"
#include "collision/KelRect.h"
#include "collision/MainCollisionObject.h"
#include "collision/RotationCache.h"
#include "core/Base.h"
#include "core/LuaMethodEntry.h"
#include "math/Circle2D.h"
#include "math/LineSegment2D.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

struct lua_State;
class LuaScript;

namespace Collision2D {

class CollisionActor;
class CollisionFrame;
class CollisionLayer;
class StaticCollisionCircle;
class StaticCollisionLineSegment;

class DynamicObject : public MainCollisionObject, public Core::Base {
public:
    static constexpr std::int32_t kCandidateGrowth = 5;

    static constexpr const char* kScriptName = "DynamicObject";
    static constexpr bool kHasObjectScript = false;

    DynamicObject();
    // Script constructor: the arguments are ignored; the defaults of the constructor above.
    explicit DynamicObject(lua_State*) : DynamicObject() {}
    // A copy for a layer's CloneObject: the source's settings and pose, its actor bound
    // afresh (own placed shapes), empty results; slot and owner are set by the layer.
    DynamicObject(const DynamicObject& source);
    DynamicObject& operator=(const DynamicObject&) = delete;
    virtual ~DynamicObject() = default;
    // Scripts hold the object as a userdata ("DynamicObject") that refers to it.
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    // --- settings ---
    void SetZCollision(std::uint8_t z) { m_Z = z == 255 ? 254 : z; }
    std::uint8_t GetZCollision() const { return m_Z; }
    void SetCanCollid(std::uint8_t z, bool flag) { m_CanCollide[z] = flag ? 1 : 0; }
    bool GetCanCollid(std::uint8_t z) const { return m_CanCollide[z] != 0; }
    void SetUpdateOnIdle(bool flag) { m_UpdateOnIdle = flag; }
    bool GetUpdateOnIdle() const { return m_UpdateOnIdle; }
    void SetCollisionType(std::uint8_t type) { m_CollisionType = type; }
    std::uint8_t GetCollisionType() const { return m_CollisionType; }
    void SetCollisionThickness(float thickness) { m_Thickness = thickness; }
    float GetCollisionThickness() const { return m_Thickness; }
    void SetBoundingRectangleCheckingTileMap(bool flag) { m_CheckingTileMap = flag; }
    bool GetBoundingRectangleCheckingTileMap() const { return m_CheckingTileMap; }

    // --- pose (stored positions are world positions minus the centre offset) ---
    void SetPosition(const Math::Point2D& p) { m_Position = Math::Point2D(p.x - m_Center.x, p.y - m_Center.y); }
    void SetOldPosition(const Math::Point2D& p) { m_OldPosition = Math::Point2D(p.x - m_Center.x, p.y - m_Center.y); }
    void SetOrientation(float degrees) { m_Orientation = degrees; }
    void SetOldOrientation(float degrees) { m_OldOrientation = degrees; }
    // Keeps the world position: the stored position moves by the change of offset.
    void SetCenter(const Math::Point2D& center);
    const Math::Point2D& GetPosition() const { return m_Position; }
    const Math::Point2D& GetOldPosition() const { return m_OldPosition; }
    const Math::Point2D& GetCenter() const { return m_Center; }
    float GetOrientation() const { return m_Orientation; }
    float GetOldOrientation() const { return m_OldOrientation; }
    void ResetOldPose();
    void UpdateOldPose() {
        m_OldPosition = m_Position;
        m_OldOrientation = m_Orientation;
    }

    // --- collision outline ---
    void AddCollisionData(CollisionActor* actor, std::int32_t animation, std::int32_t frame);
    // Drops the placed shapes, then binds as AddCollisionData does.
    void SetCollisionActor(CollisionActor* actor, std::int32_t animation, std::int32_t frame);
    void SetCurrentCollisionFrame(std::int32_t animation, std::int32_t frame, bool horizontalFlip, bool verticalFlip);
    CollisionActor* GetCollisionActor() const { return m_Actor; }
    CollisionFrame* GetCurrentFrame() const { return m_Frame; }
    const KelRect& GetFrameRectangle() const { return m_FrameRect; }
    void SetFrameRectangle(const KelRect& r) { m_FrameRect = r; }
    const KelRect& GetOldBoundingRectangle() const { return m_OldRect; }
    const KelRect& GetCurrentBoundingRectangle() const { return m_CurrentRect; }
    const KelRect& GetSweptRectangle() const { return m_SweptRect; }
    const std::vector<Math::LineSegment2D>& GetCurrentLineSegments() const { return m_CurrentSegments; }
    const std::vector<Math::Circle2D>& GetCurrentCircles() const { return m_CurrentCircles; }
    const std::vector<Math::Point2D>& GetCurrentHotSpots() const { return m_CurrentHotSpots; }
    const std::vector<Math::LineSegment2D>& GetOldLineSegments() const { return m_OldSegments; }
    const std::vector<Math::Circle2D>& GetOldCircles() const { return m_OldCircles; }
    const std::vector<Math::Point2D>& GetOldHotSpots() const { return m_OldHotSpots; }
    const std::vector<const Math::LineSegment2D*>& GetLocalLineSegments() const { return m_LocalSegments; }
    const std::vector<const Math::Circle2D*>& GetLocalCircles() const { return m_LocalCircles; }
    const std::vector<const Math::Point2D*>& GetLocalHotSpots() const { return m_LocalHotSpots; }

    // --- per-frame state ---
    std::int32_t GetSlot() const { return m_Slot; }
    void SetSlot(std::int32_t slot) { m_Slot = slot; }
    bool HasMoved() const { return m_Moved; }
    std::int32_t GetSubStepCount() const { return m_SubSteps; }
    const Math::Vector2D& GetDisplacement() const { return m_Displacement; }
    float GetAngularDisplacement() const { return m_AngularDisplacement; }
    const Math::Vector2D& GetStepDisplacement() const { return m_StepDisplacement; }
    float GetStepAngle() const { return m_StepAngle; }
    void GetCellRange(std::int32_t& x0, std::int32_t& x1, std::int32_t& y0, std::int32_t& y1) const {
        x0 = m_FirstColumn;
        x1 = m_LastColumn;
        y0 = m_FirstCell;
        y1 = m_LastCell;
    }
    void SetCellRange(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
        m_FirstColumn = x0;
        m_LastColumn = x1;
        m_FirstCell = y0;
        m_LastCell = y1;
    }
    std::int32_t GetCandidateCount() const { return m_CandidateCount; }
    std::int32_t GetCandidate(std::int32_t i) const { return m_Candidates[static_cast<std::size_t>(i)]; }
    std::int32_t GetCandidateCapacity() const { return m_CandidateCapacity; }

    // The shapes and origin placed at a time inside the frame; the swept tests overwrite
    // them with the end of the sub-step they examine.
    std::vector<Math::LineSegment2D>& GetLineSegmentsAtT() { return m_SegmentsAtT; }
    std::vector<Math::Circle2D>& GetCirclesAtT() { return m_CirclesAtT; }
    const Math::Point2D& GetPositionAtT() const { return m_PositionAtT; }
    void SetPositionAtT(const Math::Point2D& p) { m_PositionAtT = p; }

    CollisionResults& GetResults() { return m_Results; }
    const CollisionResults& GetResults() const { return m_Results; }

    // --- the layer's passes ---
    void PrepareFrame();
    void AddCandidatePartner(std::int32_t slot);
    void CollideBoundingRectangles(DynamicObject& partner, const std::uint8_t& layer);
    void CollideGeometry(DynamicObject& partner, const std::uint8_t& layer);
    // old position + displacement·t + R(old orientation + angular displacement·t)·p.
    // These three run for every end point of every sub-step, so they are inline.
    Math::Point2D GetPointAtTime(const Math::Point2D& p, float t) const {
        const Math::Matrix3x3& rotation = m_Rotations.Rotation(m_OldOrientation + m_AngularDisplacement * t);
        const Math::Point2D turned = Math::Matrix3x3::TransformPoint(rotation, p);
        return Math::Point2D(m_OldPosition.x + m_Displacement.x * t + turned.x,
                             m_OldPosition.y + m_Displacement.y * t + turned.y);
    }
    // R(angular displacement·t)·v + displacement·t
    Math::Vector2D CarryForward(const Math::Vector2D& v, float t) const {
        const Math::Matrix3x3& rotation = m_Rotations.Rotation(m_AngularDisplacement * t);
        const Math::Point2D turned = Math::Matrix3x3::TransformPoint(rotation, Math::Point2D(v.x, v.y));
        return Math::Vector2D(turned.x + m_Displacement.x * t, turned.y + m_Displacement.y * t);
    }
    // R(−angular displacement·t)·v − displacement·t
    Math::Vector2D CarryBack(const Math::Vector2D& v, float t) const {
        const Math::Matrix3x3& rotation = m_Rotations.Rotation(-(m_AngularDisplacement * t));
        const Math::Point2D turned = Math::Matrix3x3::TransformPoint(rotation, Math::Point2D(v.x, v.y));
        return Math::Vector2D(turned.x - m_Displacement.x * t, turned.y - m_Displacement.y * t);
    }

    // --- shape tests between two objects; each fills both objects' open geometry
    // records (the partner's entries mirror the own ones) ---
    void CollideLineSegmentsBothMoving(DynamicObject& partner, const std::uint8_t& layer, float step, float k,
                                       float& ownFraction, float& partnerFraction, std::int32_t& n,
                                       std::uint8_t& ownHit, std::uint8_t& partnerHit);
    void CollideLineSegmentsToCirclesBothMoving(DynamicObject& partner, const std::uint8_t& layer, float step, float k,
                                                float& ownFraction, float& partnerFraction, std::int32_t& n,
                                                std::uint8_t& ownHit, std::uint8_t& partnerHit);
    void CollideCirclesBothMoving(DynamicObject& partner, const std::uint8_t& layer, float step, float k,
                                  float& ownFraction, float& partnerFraction, std::uint8_t& ownHit,
                                  std::uint8_t& partnerHit);
    bool CollideLineSegmentsOneMoving(DynamicObject& partner, const std::uint8_t& layer, float step, float k,
                                      float& fraction);
    bool CollideLineSegmentsToCirclesOneMoving(DynamicObject& partner, const std::uint8_t& layer, float step, float k,
                                               float& fraction);
    bool CollideCirclesToLineSegmentsOneMoving(DynamicObject& partner, const std::uint8_t& layer, float step, float k,
                                               float& fraction);
    bool CollideCirclesOneMoving(DynamicObject& partner, const std::uint8_t& layer, float step, float k,
                                 float& fraction);
    bool CollideLineSegmentsAtRest(DynamicObject& partner, const std::uint8_t& layer);
    bool CollideLineSegmentsToCirclesAtRest(DynamicObject& partner, const std::uint8_t& layer);
    bool CollideCirclesToLineSegmentsAtRest(DynamicObject& partner, const std::uint8_t& layer);
    bool CollideCirclesAtRest(DynamicObject& partner, const std::uint8_t& layer);
    // Against the static world; each appends at most one result of its own.
    void SweepAgainstStaticCircle(StaticCollisionCircle& circle, const std::uint8_t& layer);
    void SweepAgainstStaticLineSegment(StaticCollisionLineSegment& segment, const std::uint8_t& layer);
    void TestAgainstStaticCircle(StaticCollisionCircle& circle, const std::uint8_t& layer);
    void TestAgainstStaticLineSegment(StaticCollisionLineSegment& segment, const std::uint8_t& layer);
    // What a sweep against a static line segment that cannot touch the object leaves
    // behind: its open record emptied, and (PlaceAtLastSubStepEnd, once after the last
    // such sweep) the shapes and origin at time t placed at the end of the last sub-step.
    void SkipSweepAgainstStaticLineSegment();
    void PlaceAtLastSubStepEnd();

    // --- script methods (DynamicObjectScript.cpp): setters do nothing without their
    // arguments, and every method that takes an actor or a rectangle does nothing
    // unless it is given that object's own userdata ---
    int ScriptSetZCollision(lua_State* state);
    int ScriptSetPosition(lua_State* state);
    int ScriptSetOldPosition(lua_State* state);
    int ScriptSetOrientation(lua_State* state);
    int ScriptSetOldOrientation(lua_State* state);
    int ScriptSetUpdateOnIdle(lua_State* state);
    int ScriptAddCollisionData(lua_State* state);
    int ScriptSetBoundingRectangle(lua_State* state);
    int ScriptSetCollisionType(lua_State* state);
    int ScriptSetCanCollid(lua_State* state);
    int ScriptSetCollisionActor(lua_State* state);
    int ScriptSetCurrentCollisionFrame(lua_State* state);
    int ScriptSetCollisionThickness(lua_State* state);
    int ScriptSetBoundingRectangleCheckingTileMap(lua_State* state);
    int ScriptGetCurrentHotSpot(lua_State* state);
    int ScriptGetBoundingRectangle(lua_State* state);
    int ScriptGetBoundingRectangleCheckingTileMap(lua_State* state);
    int ScriptGetCanCollid(lua_State* state);
    int ScriptGetCircles(lua_State* state);
    int ScriptGetCurrentBoundingRectangle(lua_State* state);
    int ScriptGetCurrentCircles(lua_State* state);
    int ScriptGetCurrentHotSpots(lua_State* state);
    int ScriptGetCurrentLineSegments(lua_State* state);
    int ScriptGetHotSpots(lua_State* state);
    int ScriptGetLineSegments(lua_State* state);
    static const LuaMethodEntry<DynamicObject> s_ScriptMethods[];

    // Tables for scripts, shared with the engine's script methods (one value each):
    // the current frame's shapes themselves (nothing without a current frame), and the
    // placed shapes of the current pose (the segments and circles themselves, valid until
    // the object is bound to an actor again or removed; the hot spots as point tables).
    int PushFrameLineSegments(lua_State* state);
    int PushFrameCircles(lua_State* state);
    int PushFrameHotSpots(lua_State* state);
    int PushCurrentLineSegments(lua_State* state);
    int PushCurrentCircles(lua_State* state);
    int PushCurrentHotSpots(lua_State* state);

    // --- stream ---
    void Save(Core::File& file) const;
    // Reads into an object fresh from the default constructor. Whole or not at all; the
    // sub-step bound the record carries is returned in `maximumInterpolation` for the
    // caller to restore once its whole load has succeeded.
    bool Load(Core::File& file, RecordBudget& budget, std::int32_t& maximumInterpolation);

private:
    // Refuses `file`, naming the value, for a read place, turn or move that is no number or
    // beyond the engine's bound.
    static bool ValuesAreSound(Core::File& file, const DynamicObject& read);
    void PlaceShapes();
    void SetPoseAtTime(COLLISION_C& record, float t) const;
    void SetPoseAtTime(BRECT_C& record, float t) const;

    std::int32_t m_Slot = 0;
    std::uint8_t m_Z = 0;
    Math::Point2D m_OldPosition;
    Math::Point2D m_Position;
    Math::Point2D m_PositionAtT;
    Math::Point2D m_Center;
    float m_OldOrientation = 0.0f;
    float m_Orientation = 0.0f;
    Math::Point2D m_ReservedPoint;
    std::uint32_t m_ReservedValue = 0;
    Math::Vector2D m_Displacement;
    float m_AngularDisplacement = 0.0f;
    // The sweeps' rotations at times of the frame; a pure function of the angle.
    mutable RotationCache m_Rotations;
    Math::Vector2D m_StepDisplacement;
    float m_StepAngle = 0.0f;
    bool m_UpdateOnIdle = false;
    CollisionActor* m_Actor = nullptr;
    CollisionFrame* m_Frame = nullptr;
    std::vector<const Math::LineSegment2D*> m_LocalSegments;
    std::vector<const Math::Circle2D*> m_LocalCircles;
    std::vector<const Math::Point2D*> m_LocalHotSpots;
    KelRect m_FrameRect{1.0f, 0.0f, 1.0f, 0.0f};
    std::int32_t m_AnimationIndex = 0;
    std::int32_t m_FrameIndex = 0;
    bool m_HorizontalFlip = false;
    bool m_VerticalFlip = false;
    KelRect m_OldRect{0.0f, 0.0f, 1.0f, 1.0f};
    KelRect m_CurrentRect{0.0f, 0.0f, 1.0f, 1.0f};
    KelRect m_SweptRect{0.0f, 0.0f, 1.0f, 1.0f};
    KelRect m_WorkingRect{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<Math::LineSegment2D> m_OldSegments, m_CurrentSegments, m_SegmentsAtT;
    std::vector<Math::Circle2D> m_OldCircles, m_CurrentCircles, m_CirclesAtT;
    std::vector<Math::Point2D> m_OldHotSpots, m_CurrentHotSpots, m_HotSpotsAtT;
    bool m_Moved = false;
    std::int32_t m_SubSteps = 10;
    std::uint8_t m_CanCollide[256] = {};
    std::int32_t m_FirstColumn = 0, m_LastColumn = 0, m_FirstCell = 0, m_LastCell = 0;
    std::vector<std::int32_t> m_Candidates;
    std::int32_t m_CandidateCapacity = kCandidateGrowth;
    std::int32_t m_CandidateCount = 0;
    std::uint8_t m_CollisionType = 0;
    float m_Thickness = 0.0f;
    CollisionResults m_Results;
    bool m_CheckingTileMap = true;
};

} // namespace Collision2D
