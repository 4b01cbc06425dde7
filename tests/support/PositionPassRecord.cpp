/*
 * Stores an engine and the contacts added to it in one stream, then reads them back and repeats
 * the pass. Replay::Read takes things in the order the two writers put them: engine, contacts,
 * step. Run dereferences m_Engine unchecked, so call it only after Read has returned true.
 */
#include "tests/support/PositionPassRecord.h"

#include "core/CountedList.h"

namespace PositionPassRecord {

void WriteEngine(Core::File& file, Physics2D::PhysicsEngine& engine) { file.WriteObject(&engine); }

void WriteNewContacts(Core::File& file, const std::vector<Core::SmartPointer<Physics2D::Contact>>& contacts,
                      float step) {
    // One stream with the engine: the contacts name its bodies as repeats.
    file.WriteUInt32(static_cast<std::uint32_t>(contacts.size()));
    for (const Core::SmartPointer<Physics2D::Contact>& contact : contacts) file.WriteObject(contact.Get());
    file.WriteFloat(step);
}

bool Replay::Read(const void* data, std::size_t size) {
    Core::MemoryFile file(data, size);
    file >> m_Engine;
    if (file.HasFailed() || !m_Engine) return false;
    if (!Core::ReadObjectList(file, m_NewContacts) || !file.ReadFloat(m_Step)) return false;
    for (const Core::SmartPointer<Physics2D::Contact>& contact : m_NewContacts) {
        // IdOf gives -1 for a body this engine does not hold; rejecting it here keeps a bad id
        // from reaching AddContact in AddRecordedContacts.
        if (!contact || IdOf(contact->GetBody1()) < 0 || IdOf(contact->GetBody2()) < 0) return false;
    }
    return true;
}

int Replay::IdOf(const Physics2D::RigidBody* body) const {
    if (body == m_Engine->GetStaticBody()) return 0;
    for (std::size_t slot = 0; slot < m_Engine->GetBodySlotCount(); ++slot) {
        // Ids start one above the slot, so slot 0 is id 1 and 0 stays free for the static body.
        const int id = static_cast<int>(slot) + 1;
        if (m_Engine->GetRigidBody(id).Get() == body) return id;
    }
    return -1;
}

void Replay::AddRecordedContacts(Physics2D::PhysicsEngine* engine, void* data) {
    Replay& replay = *static_cast<Replay*>(data);
    // Added as the builder added them: a static side keeps its zero reference position and
    // the set-up gives the same displacements again.
    for (const Core::SmartPointer<Physics2D::Contact>& contact : replay.m_NewContacts)
        engine->AddContact(replay.IdOf(contact->GetBody1()), replay.IdOf(contact->GetBody2()), contact.Get());
}

void Replay::Run() {
    m_Engine->SetContactListUpdate(&Replay::AddRecordedContacts);
    // The callback casts this pointer back to a Replay, so the object must stay where it is while
    // the engine can still call it.
    m_Engine->SetContactListUpdateData(this);
    m_Engine->PostCollisionUpdate(m_Step);
}

} // namespace PositionPassRecord
