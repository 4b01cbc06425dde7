// A circle outline drawn as line segments.
#pragma once

#include "engine/Lines.h"

namespace Engine {

class Circle : public Lines {
public:
    // Step: degrees between outline points; must be positive.
    Circle(float radius, std::int32_t stepDegrees);
    Circle(const Circle& other);

    Core::Object* Clone() override;
    std::size_t GetSize() const override { return sizeof(Circle); }

    // Rebuilds the outline. A step of 0 or less leaves the outline empty.
    void SetRadius(float radius, std::int32_t stepDegrees);
};

} // namespace Engine
