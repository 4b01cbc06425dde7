// The rotations a frame's sweeps ask an object for, each computed once: an object that
// does not turn asks for the same angle at every sub-step and for every shape. Angles are
// compared bit for bit (so -0 and +0 stay apart), and a cached matrix is the one
// Matrix3x3::Rotation gives for exactly that angle.
#pragma once

#include "math/Matrix3x3.h"

#include <cstdint>
#include <cstring>

namespace Collision2D {

class RotationCache {
public:
    const Math::Matrix3x3& Rotation(float degrees) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &degrees, sizeof bits);
        for (Entry& entry : m_Entries) {
            if (entry.valid && entry.bits == bits) return entry.matrix;
        }
        // Three entries: a sweep moves between the object's orientation at a time and its
        // turn carried forward and back.
        Entry& entry = m_Entries[m_Next];
        m_Next = (m_Next + 1u) % kEntries;
        entry.valid = true;
        entry.bits = bits;
        entry.matrix = Math::Matrix3x3::Rotation(degrees);
        return entry.matrix;
    }

private:
    struct Entry {
        bool valid = false;
        std::uint32_t bits = 0;
        Math::Matrix3x3 matrix;
    };
    static constexpr std::uint32_t kEntries = 3;
    Entry m_Entries[kEntries];
    std::uint32_t m_Next = 0;
};

} // namespace Collision2D
