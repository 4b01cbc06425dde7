// The values every physics engine and body of the process shares: the row bounds, the
// step of the current pass, the scale between game and physics units, the angular speed
// limit, the static body joints are compared against, and the position-pass flag.
#pragma once

namespace Physics2D {

class RigidBody;

struct PhysicsSettings {
    static float PlusInfinity;
    static float MinusInfinity() { return -PlusInfinity; }
    static float SimulationStep;
    static float SimulationInverseStep;
    static float MaximumSimulationStep;
    static float Scale;
    static float Epsilon;
    // Radians per second, times Scale.
    static float MaximumAngularVelocity;
    // Published by the engine that owns it; not counted.
    static RigidBody* StaticBody;
    static bool PositionPass;

    // Every value back to its start (tests and fuzzing run many worlds in one process).
    static void Restore();
};

// Degrees to radians and back, single precision as every body stores them.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// Copies the whole set, so a refused load can put back what it changed.
struct PhysicsSettingsSnapshot {
    PhysicsSettingsSnapshot();
    void Apply() const;

    float plusInfinity, simulationStep, simulationInverseStep, maximumSimulationStep, scale, epsilon,
        maximumAngularVelocity;
    RigidBody* staticBody;
    bool positionPass;
};

} // namespace Physics2D
