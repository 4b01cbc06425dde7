// One frame's position pass as the physics engine meets it: the engine as the frame found
// it (bodies, joints, the last frame's contacts) and the contacts that frame's builder
// added. The benchmark that hunts long frames writes one whenever a pass runs long; a test
// or a benchmark reads it back and runs that pass again, on its own.
#pragma once

#include "core/File.h"
#include "core/SmartPointer.h"
#include "physics/Contact.h"
#include "physics/PhysicsEngine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PositionPassRecord {

// Begins a record with the engine as PostCollisionUpdate finds it.
void WriteEngine(Core::File& file, Physics2D::PhysicsEngine& engine);
// Ends it: the contacts the builder added (the engine's contacts once the builder has run)
// and the frame step.
void WriteNewContacts(Core::File& file, const std::vector<Core::SmartPointer<Physics2D::Contact>>& contacts,
                      float step);

// A record read back: a fresh engine and what its builder adds.
class Replay {
public:
    // False when the bytes are not a whole record.
    bool Read(const void* data, std::size_t size);
    // The recorded pass: PostCollisionUpdate with a builder that adds the recorded contacts.
    void Run();

    Physics2D::PhysicsEngine& Engine() { return *m_Engine; }
    std::size_t GetNewContactCount() const { return m_NewContacts.size(); }
    float GetStep() const { return m_Step; }

private:
    static void AddRecordedContacts(Physics2D::PhysicsEngine* engine, void* data);
    // The body's id in the engine; 0 for the static body.
    int IdOf(const Physics2D::RigidBody* body) const;

    Core::SmartPointer<Physics2D::PhysicsEngine> m_Engine;
    std::vector<Core::SmartPointer<Physics2D::Contact>> m_NewContacts;
    float m_Step = 0.0f;
};

} // namespace PositionPassRecord
