// Mass properties and their stream form.
#include "physics/MassProperties.h"

#include "core/File.h"
#include "math/SavedValueBounds.h"

namespace Physics2D {

namespace {
// Turns mass data into inverses and moves the six floats to and from a stream. The constructors
// and setters derive the inverses through Inverse, while Load takes the four mass fields and the
// centre as stored.
float Inverse(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }
} // namespace

MassProperties::MassProperties(float mass, float inertia, const Math::Point2D& centerOfMass)
    : m_Mass(mass), m_InverseMass(Inverse(mass)), m_Inertia(inertia), m_InverseInertia(Inverse(inertia)),
      m_CenterOfMass(centerOfMass) {}

MassProperties::MassProperties(const MassProperties& other)
    : MassProperties(other.m_Mass, other.m_Inertia, other.m_CenterOfMass) {}

// Sets mass and inverse together so they stay in step: 4 gives 0.25, and 0 gives 0 rather than a
// division by zero.
void MassProperties::SetMass(float mass) {
    m_Mass = mass;
    m_InverseMass = Inverse(mass);
}

void MassProperties::SetInertia(float inertia) {
    m_Inertia = inertia;
    m_InverseInertia = Inverse(inertia);
}

void MassProperties::Save(Core::File& file) const {
    const float values[6] = {m_Mass, m_InverseMass, m_Inertia, m_InverseInertia, m_CenterOfMass.x, m_CenterOfMass.y};
    Math::WriteSavedValues(file, "a rigid body's mass", values, 6);
}

bool MassProperties::Load(Core::File& file) {
    float values[6];
    // The read goes into a local array, so a failed load leaves this object as it was.
    if (!Math::ReadSavedValues(file, "a rigid body's mass", values, 6)) return false;
    m_Mass = values[0];
    m_InverseMass = values[1];
    m_Inertia = values[2];
    m_InverseInertia = values[3];
    m_CenterOfMass = Math::Point2D(values[4], values[5]);
    return true;
}

} // namespace Physics2D
