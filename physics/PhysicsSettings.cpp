// Start values of the shared physics settings.
#include "physics/PhysicsSettings.h"

#include <limits>

namespace Physics2D {

// Holds the single process-wide copy of the physics settings and two ways to rewrite it. Restore
// goes back to the start values, while a snapshot puts back whatever was in force when it was
// constructed. Restore repeats the initializers, so a start value has to change in both places.
float PhysicsSettings::PlusInfinity = std::numeric_limits<float>::max();
float PhysicsSettings::SimulationStep = 0.0f;
float PhysicsSettings::SimulationInverseStep = 0.0f;
float PhysicsSettings::MaximumSimulationStep = 0.02f;
float PhysicsSettings::Scale = 1.0f;
float PhysicsSettings::Epsilon = 1e-10f;
// One full turn per second while Scale is 1.
float PhysicsSettings::MaximumAngularVelocity = 6.2831855f;
RigidBody* PhysicsSettings::StaticBody = nullptr;
bool PhysicsSettings::PositionPass = false;

// StaticBody keeps its value here, whereas Apply writes it back too.
void PhysicsSettings::Restore() {
    PlusInfinity = std::numeric_limits<float>::max();
    SimulationStep = 0.0f;
    SimulationInverseStep = 0.0f;
    MaximumSimulationStep = 0.02f;
    Scale = 1.0f;
    Epsilon = 1e-10f;
    MaximumAngularVelocity = 6.2831855f;
    PositionPass = false;
}

PhysicsSettingsSnapshot::PhysicsSettingsSnapshot()
    : plusInfinity(PhysicsSettings::PlusInfinity), simulationStep(PhysicsSettings::SimulationStep),
      simulationInverseStep(PhysicsSettings::SimulationInverseStep),
      maximumSimulationStep(PhysicsSettings::MaximumSimulationStep), scale(PhysicsSettings::Scale),
      epsilon(PhysicsSettings::Epsilon), maximumAngularVelocity(PhysicsSettings::MaximumAngularVelocity),
      staticBody(PhysicsSettings::StaticBody), positionPass(PhysicsSettings::PositionPass) {}

// The static body goes back as a bare pointer that the snapshot does not keep alive, so the body
// must outlive the snapshot's use.
void PhysicsSettingsSnapshot::Apply() const {
    PhysicsSettings::PlusInfinity = plusInfinity;
    PhysicsSettings::SimulationStep = simulationStep;
    PhysicsSettings::SimulationInverseStep = simulationInverseStep;
    PhysicsSettings::MaximumSimulationStep = maximumSimulationStep;
    PhysicsSettings::Scale = scale;
    PhysicsSettings::Epsilon = epsilon;
    PhysicsSettings::MaximumAngularVelocity = maximumAngularVelocity;
    PhysicsSettings::StaticBody = staticBody;
    PhysicsSettings::PositionPass = positionPass;
}

} // namespace Physics2D
