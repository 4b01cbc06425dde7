// The previous frame's contacts grouped by their first and by their second body, each group
// in contact order, with a cursor per group past the contacts already carried over: the
// carry-over visits only the contacts that share a body with a new one. Grouping is a
// counting pass over numbers the bodies are given, so it costs no sort.
#pragma once

#include "core/SmartPointer.h"

#include <cstdint>
#include <vector>

namespace Physics2D {

class Contact;
class RigidBody;

class ContactsByBody {
public:
    // Side 0 groups by body 1, side 1 by body 2.
    static constexpr int kSides = 2;

    // The contacts of one body on one side from the cursor on: positions [next, end).
    struct Run {
        std::uint32_t group = 0;
        std::uint32_t next = 0;
        std::uint32_t end = 0;
    };

    // Groups the non-null contacts; null bodies form a group of their own.
    void Build(const std::vector<Core::SmartPointer<Contact>>& contacts);
    // An empty run when no contact has the body on that side.
    Run RunOf(const RigidBody* body, int side) const;
    // The index in the grouped list of the contact at a run position.
    std::uint32_t ContactAt(int side, std::uint32_t position) const { return m_Contacts[side][position]; }
    // Remembers where the run's first contact not yet carried may be.
    void Advance(int side, const Run& run, std::uint32_t next) {
        if (run.next < run.end) m_Next[side][run.group] = next;
    }

private:
    static constexpr std::uint32_t kNullGroup = 0;
    std::uint32_t GroupOf(const RigidBody* body) const;

    std::uint32_t m_Stamp = 0;
    std::uint32_t m_Groups = 0;
    std::vector<std::uint32_t> m_Start[kSides];     // per group, plus the end
    std::vector<std::uint32_t> m_Next[kSides];      // per group
    std::vector<std::uint32_t> m_Contacts[kSides];  // contact indices, group after group
};

} // namespace Physics2D
