// A GUI rectangle with the texture coordinates of its four corners, and the clipping
// that cuts both alike, so a clipped picture stays where it was.
#pragma once

#include "gui/NRectangle.h"

namespace GUI {

class TRectangle : public NRectangle {
public:
    // Corner order of the texture points.
    enum Corner { BottomLeft = 0, BottomRight = 1, TopRight = 2, TopLeft = 3 };

    // The whole texture, unflipped.
    TRectangle() { SetDefaultTexPoints(); }
    TRectangle(float left, float bottom, float width, float height) : NRectangle(left, bottom, width, height) {
        SetDefaultTexPoints();
    }
    explicit TRectangle(const NRectangle& rectangle) : NRectangle(rectangle) { SetDefaultTexPoints(); }

    // `index` 0 to 3; others are ignored (Get gives (0, 0)).
    void SetTexPoint(int index, const Math::Point2D& point);
    Math::Point2D GetTexPoint(int index) const;
    void SetDefaultTexPoints();

    // Cuts `source` to `clip`, texture points in proportion. False, with `result`
    // unchanged, when nothing valid is left. `result` may be `source`.
    static bool ClipTextured(TRectangle& result, const TRectangle& source, const NRectangle& clip);

    // The rectangle's four floats, then u and v of points 0 to 3.
    void Save(Core::File& file) const;
    // False, with the rectangle unchanged, when fewer than 48 bytes are left.
    bool Load(Core::File& file);

private:
    Math::Point2D m_TexPoints[4];
};

} // namespace GUI
