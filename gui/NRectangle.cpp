// GUI rectangle: hit test, validity, intersection and the stream form.
#include "gui/NRectangle.h"

#include "core/File.h"

#include <algorithm>

namespace GUI {

// Tests, intersects and stores rectangles kept as a left-bottom corner and a size; right and top
// are computed from these when needed.
bool NRectangle::IsInside(float x, float y) const {
    return x >= m_Left && x <= GetRight() && y >= m_Bottom && y <= GetTop();
}

bool NRectangle::IsValid() const { return m_Width >= 1.0f && m_Height >= 1.0f; }

bool NRectangle::Intersect(NRectangle& result, const NRectangle& a, const NRectangle& b) {
    // Computed into locals first: result may be a or b.
    const float left = std::max(a.m_Left, b.m_Left);
    const float bottom = std::max(a.m_Bottom, b.m_Bottom);
    const float right = std::min(a.GetRight(), b.GetRight());
    const float top = std::min(a.GetTop(), b.GetTop());
    result.m_Left = left;
    result.m_Bottom = bottom;
    // Spans 0 to 10 and 6 to 20 give left 6 and width 4. If the second starts at 15, the width is
    // 10 - 15 = -5 and the result is not valid.
    result.m_Width = right - left;
    result.m_Height = top - bottom;
    return result.IsValid();
}

bool NRectangle::operator!=(const NRectangle& other) const {
    // Compares exactly, without a tolerance.
    return m_Left != other.m_Left || m_Bottom != other.m_Bottom || m_Width != other.m_Width ||
           m_Height != other.m_Height;
}

void NRectangle::Save(Core::File& file) const {
    file.WriteFloat(m_Left);
    file.WriteFloat(m_Bottom);
    file.WriteFloat(m_Width);
    file.WriteFloat(m_Height);
}

bool NRectangle::Load(Core::File& file) {
    float values[4];
    // Reads into a local array so that a short stream leaves the fields alone; the order must
    // match Save.
    if (!file.ReadFloats(values, 4)) return false;
    m_Left = values[0];
    m_Bottom = values[1];
    m_Width = values[2];
    m_Height = values[3];
    return true;
}

} // namespace GUI
