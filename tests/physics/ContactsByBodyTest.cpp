// The carry-over's grouping of last frame's contacts: per body and side, in contact order,
// with a cursor that stays where the carry-over left it.
#include "PhysicsTestSupport.h"

#include "physics/ContactsByBody.h"

#include <gtest/gtest.h>

#include <vector>

namespace ContactsByBodyTestFile {

using namespace PhysicsTest;

namespace {

struct GroupedContacts : ::testing::Test {
    SmartPointer<RigidBody> a = MakeBody(1.0f, 1.0f, Math::Point2D());
    SmartPointer<RigidBody> b = MakeBody(1.0f, 1.0f, Math::Point2D());
    SmartPointer<RigidBody> c = MakeBody(1.0f, 1.0f, Math::Point2D());
    std::vector<SmartPointer<Contact>> contacts;
    ContactsByBody grouped;

    void Add(RigidBody* body1, RigidBody* body2) {
        SmartPointer<Contact> contact(new Contact(Math::Point2D(), Math::Vector2D(0.0f, 1.0f), Math::Point2D(),
                                                  Math::Point2D(), 0.0f, 0.0f, 0.5f, true));
        contact->SetBodies(body1, body2);
        contacts.push_back(contact);
    }

    // The contact indices of a body's run on one side, from its cursor on.
    std::vector<std::uint32_t> Run(const RigidBody* body, int side) const {
        const ContactsByBody::Run run = grouped.RunOf(body, side);
        std::vector<std::uint32_t> indices;
        for (std::uint32_t k = run.next; k < run.end; ++k) indices.push_back(grouped.ContactAt(side, k));
        return indices;
    }
};

using Indices = std::vector<std::uint32_t>;

} // namespace

TEST_F(GroupedContacts, GroupsEachSideInContactOrderAndSkipsEmptiedEntries) {
    Add(a.Get(), b.Get());  // 0
    Add(b.Get(), a.Get());  // 1
    contacts.emplace_back();  // 2: already carried
    Add(a.Get(), c.Get());  // 3
    Add(nullptr, a.Get());  // 4
    grouped.Build(contacts);
    EXPECT_EQ(Run(a.Get(), 0), (Indices{0, 3}));
    EXPECT_EQ(Run(a.Get(), 1), (Indices{1, 4}));
    EXPECT_EQ(Run(b.Get(), 0), (Indices{1}));
    EXPECT_EQ(Run(b.Get(), 1), (Indices{0}));
    EXPECT_EQ(Run(c.Get(), 0), Indices{});
    EXPECT_EQ(Run(nullptr, 0), (Indices{4}));

    // A body of no contact, and one whose number is left from an earlier grouping.
    const SmartPointer<RigidBody> stranger = MakeBody(1.0f, 1.0f, Math::Point2D());
    EXPECT_EQ(Run(stranger.Get(), 0), Indices{});
    contacts.clear();
    Add(b.Get(), c.Get());
    grouped.Build(contacts);
    EXPECT_EQ(Run(a.Get(), 0), Indices{});
    EXPECT_EQ(Run(a.Get(), 1), Indices{});
    EXPECT_EQ(Run(c.Get(), 1), (Indices{0}));
}

TEST_F(GroupedContacts, CursorStaysWhereTheCarryOverLeftIt) {
    for (int i = 0; i < 4; ++i) Add(a.Get(), b.Get());
    grouped.Build(contacts);
    ContactsByBody::Run run = grouped.RunOf(a.Get(), 0);
    grouped.Advance(0, run, run.next + 3);
    EXPECT_EQ(Run(a.Get(), 0), (Indices{3}));
    EXPECT_EQ(Run(b.Get(), 1), (Indices{0, 1, 2, 3}));  // the other side keeps its own cursor
    run = grouped.RunOf(a.Get(), 0);
    grouped.Advance(0, run, run.end);
    EXPECT_EQ(Run(a.Get(), 0), Indices{});
    grouped.Build(contacts);  // a new grouping starts every cursor over
    EXPECT_EQ(Run(a.Get(), 0), (Indices{0, 1, 2, 3}));
}

} // namespace ContactsByBodyTestFile
