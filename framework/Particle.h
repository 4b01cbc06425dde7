// One particle of a framework particle system: where it started and how it moves, its
// colour and scale at birth and at death, and its age. Particle i of a system is drawn
// by engine particle record i.
#pragma once

#include "math/Color.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <cstddef>
#include <cstdint>

namespace Core {
class File;
}

namespace Kelvane {

struct Particle {
    // Bytes of one saved particle.
    static constexpr std::size_t kRecordBytes = 89;

    // 22 floats and the alive byte; no object headers.
    void Save(Core::File& file) const;
    // Whole or nothing: false, with the particle unchanged, when the bytes run out.
    bool Load(Core::File& file);

    Math::Color startingColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color endingColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Point2D position;
    Math::Point2D emissionPosition;
    Math::Vector2D velocity;  // units per second
    Math::Vector2D startingScale{1.0f, 1.0f};
    Math::Vector2D endingScale{1.0f, 1.0f};
    float rotation = 0.0f;       // degrees
    float rotationSpeed = 0.0f;  // degrees per step
    float lifeTime = 0.0f;       // seconds
    float age = 0.0f;            // seconds
    std::uint8_t alive = 0;
};

} // namespace Kelvane
