/*
 * Saves and restores static circles and line segments as binary records with a fixed field order.
 * Overloads picked by geometry type turn a shape into floats and back, so one templated Save and
 * Load serve both. Load gathers the record in locals before it changes the object or the class's
 * id counter.
 */
#include "collision/StaticShapes.h"

#include "core/File.h"
#include "math/SavedValueBounds.h"

namespace Collision2D {

namespace {

constexpr int FloatCount(const Math::Circle2D*) { return 3; }
constexpr int FloatCount(const Math::LineSegment2D*) { return 4; }

// The shape's numbers in the reader's order, held to its rule.
void WriteShape(Core::File& file, const Math::Circle2D& c) {
    const float v[3] = {c.GetCenter().x, c.GetCenter().y, c.GetRadius()};
    Math::WriteSavedValues(file, "a static collision shape", v, 3);
}

void WriteShape(Core::File& file, const Math::LineSegment2D& s) {
    const float v[4] = {s.GetPointA().x, s.GetPointA().y, s.GetPointB().x, s.GetPointB().y};
    Math::WriteSavedValues(file, "a static collision shape", v, 4);
}

Math::Circle2D MakeShape(const float* v, const Math::Circle2D*) {
    return Math::Circle2D(Math::Point2D(v[0], v[1]), v[2]);
}

Math::LineSegment2D MakeShape(const float* v, const Math::LineSegment2D*) {
    return Math::LineSegment2D(Math::Point2D(v[0], v[1]), Math::Point2D(v[2], v[3]));
}

} // namespace

template <class Shape, ObjectKind Kind>
void StaticShape<Shape, Kind>::Save(Core::File& file) const {
    SaveKind(file);
    // With no shape held, a default-constructed one is written: the record keeps its length
    // (circle 4 + 12 + 12 + 2 = 30 bytes) and loads back with a non-null shape.
    WriteShape(file, m_Shape ? *m_Shape : Shape());
    file.WriteUInt32(s_IdCounter);
    file.WriteUInt32(m_Id);
    file.WriteUInt32(m_UserId);
    file.WriteByte(m_Z);
    file.WriteByte(m_Mark);
}

template <class Shape, ObjectKind Kind>
bool StaticShape<Shape, Kind>::Load(Core::File& file) {
    // The null pointer only selects the overload by its type; it is never dereferenced.
    constexpr int floats = FloatCount(static_cast<const Shape*>(nullptr));
    std::int32_t kind = 0;
    float values[4] = {};
    std::uint32_t counter = 0, id = 0, userId = 0;
    std::uint8_t z = 0, mark = 0;
    if (!file.ReadInt32(kind) || !Math::ReadSavedValues(file, "a static collision shape", values, floats) ||
        !file.ReadUInt32(counter) || !file.ReadUInt32(id) || !file.ReadUInt32(userId) || !file.ReadByte(z) ||
        !file.ReadByte(mark)) {
        return false;
    }
    if (kind != Kind) {
        file.SetFailed();
        return false;
    }
    m_Kind = kind;
    m_Owner = nullptr;
    SetShape(MakeShape(values, static_cast<const Shape*>(nullptr)));
    // Shared by the whole class: the next shape constructed takes this stored value as its id.
    s_IdCounter = counter;
    m_Id = id;
    m_UserId = userId;
    m_Z = z;
    m_Mark = mark;
    return true;
}

// Save and Load are defined only here, so other files link against these two instantiations.
template class StaticShape<Math::Circle2D, KindStaticCircle>;
template class StaticShape<Math::LineSegment2D, KindStaticLineSegment>;

} // namespace Collision2D
