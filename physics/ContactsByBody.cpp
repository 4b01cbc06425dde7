// Grouping of contacts by body with a counting pass.
#include "physics/ContactsByBody.h"

#include "physics/Contact.h"
#include "physics/RigidBody.h"

#include <algorithm>

namespace Physics2D {

namespace {

const RigidBody* SideBody(const Contact& contact, int side) {
    return side == 0 ? contact.GetBody1() : contact.GetBody2();
}

} // namespace

// A body the latest Build did not number gets m_Groups, one past the last group, which RunOf turns
// into an empty run.
std::uint32_t ContactsByBody::GroupOf(const RigidBody* body) const {
    if (body == nullptr) return kNullGroup;
    return body->groupStamp == m_Stamp ? body->groupNumber : m_Groups;
}

void ContactsByBody::Build(const std::vector<Core::SmartPointer<Contact>>& contacts) {
    // A new stamp voids the numbers bodies hold from the previous build without visiting them.
    if (++m_Stamp == 0) m_Stamp = 1;
    const std::uint32_t count = static_cast<std::uint32_t>(contacts.size());
    // Group 0 is kept for null bodies. Both sides share one numbering, so a body's group may be
    // empty on one side.
    m_Groups = kNullGroup + 1;
    for (const Core::SmartPointer<Contact>& contact : contacts) {
        if (!contact) continue;
        for (int side = 0; side < kSides; ++side) {
            RigidBody* body = side == 0 ? contact->GetBody1() : contact->GetBody2();
            if (body == nullptr || body->groupStamp == m_Stamp) continue;
            body->groupStamp = m_Stamp;
            body->groupNumber = m_Groups++;
        }
    }
    for (int side = 0; side < kSides; ++side) {
        std::vector<std::uint32_t>& start = m_Start[side];
        std::vector<std::uint32_t>& next = m_Next[side];
        if (start.size() < std::size_t(m_Groups) + 1) start.resize(std::size_t(m_Groups) + 1);
        if (next.size() < m_Groups) next.resize(m_Groups);
        if (m_Contacts[side].size() < count) m_Contacts[side].resize(count);
        // The arrays never shrink, so only the part in use is cleared.
        std::fill_n(start.begin(), std::size_t(m_Groups) + 1, 0u);
        // Each count goes one place up, so the running sum below turns start[g] into group g's
        // first position: sizes 1, 2, 0 give 0, 1, 3, 3.
        for (const Core::SmartPointer<Contact>& contact : contacts)
            if (contact) ++start[GroupOf(SideBody(*contact, side)) + 1];
        for (std::uint32_t group = 1; group <= m_Groups; ++group) start[group] += start[group - 1];
        // Filled in contact order, so each group keeps its contacts' own order.
        std::copy_n(start.begin(), m_Groups, next.begin());
        for (std::uint32_t i = 0; i < count; ++i)
            if (contacts[i]) m_Contacts[side][next[GroupOf(SideBody(*contacts[i], side))]++] = i;
        // The fill left each cursor at its group's end; carrying over must begin at the start
        // again.
        std::copy_n(start.begin(), m_Groups, next.begin());
    }
}

ContactsByBody::Run ContactsByBody::RunOf(const RigidBody* body, int side) const {
    const std::uint32_t group = GroupOf(body);
    // Before the first Build m_Groups is 0, so this turns away even the null group.
    if (group >= m_Groups) return Run{};
    return Run{group, m_Next[side][group], m_Start[side][group + 1]};
}

} // namespace Physics2D
