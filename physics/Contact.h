// One collision point between two bodies as solver rows: non-penetration along the normal
// with restitution, and Coulomb friction along the tangent bounded by the normal row.
#pragma once

#include "physics/Joint.h"

#include <array>

namespace Physics2D {

class Contact : public Joint {
    CORE_DECLARE_CLASS(Contact)
public:
    static constexpr const char* kScriptName = "Contact";

    Contact() = default;
    // The normal points the way body 1 has to move to leave body 2.
    Contact(const Math::Point2D& point, const Math::Vector2D& normal, const Math::Point2D& referencePosition1,
            const Math::Point2D& referencePosition2, float penetration, float restitution, float friction,
            bool twoBodies);
    explicit Contact(lua_State* state);

    int PushToLua(lua_State* state) override;
    void SetUpGeometry() override;
    void WriteRows() override;
    // The penetration left after the position pass moved the bodies.
    float ComputePenetration();

    void SetReferencePosition1(const Math::Point2D& position) { m_Reference1 = position; }
    void SetReferencePosition2(const Math::Point2D& position) { m_Reference2 = position; }
    Math::Point2D GetReferencePosition1() const { return m_Reference1; }
    Math::Point2D GetReferencePosition2() const { return m_Reference2; }
    Math::Vector2D GetNormal() const { return m_Normal; }
    Math::Vector2D GetTangent() const { return m_Tangent; }
    float GetPenetration() const { return m_Penetration; }
    void SetPenetration(float penetration) { m_Penetration = penetration; }
    float GetRestitution() const { return m_Restitution; }
    float GetFriction() const { return m_Friction; }

protected:
    std::int32_t ClassRows() const override { return 2; }
    std::int32_t ClassType() const override { return TypeContact; }
    void SaveOwn(Core::File& file) override;
    bool LoadOwn(Core::File& file) override;

private:
    static constexpr std::size_t kSavedFloats = 41;
    // The saved floats in their stored order: the one list the writer and the reader share.
    std::array<float*, kSavedFloats> SavedFloats();

    Math::Point2D m_Point;
    Math::Vector2D m_Normal;
    Math::Vector2D m_Tangent;
    Math::Point2D m_Reference1;
    Math::Point2D m_Reference2;
    Math::Vector2D m_Displacement1;
    Math::Vector2D m_Displacement2;
    Math::Vector2D m_SeparationBefore;
    Math::Vector2D m_SeparationAfter;
    Math::Vector2D m_Reserved;
    float m_ReservedValue1 = 0.0f;
    float m_ReservedValue2 = 0.0f;
    Math::Point2D m_LocalPoint1;
    Math::Point2D m_LocalPoint2;
    Math::Point2D m_Point1;
    Math::Point2D m_Point2;
    Math::Point2D m_Corrected1;
    Math::Point2D m_Corrected2;
    Math::Vector2D m_LeverArm1;
    Math::Vector2D m_LeverArm2;
    float m_Penetration = 0.0f;
    float m_Restitution = 0.0f;
    float m_Friction = 0.0f;
    std::uint8_t m_TwoBodies = 0;
};

} // namespace Physics2D
