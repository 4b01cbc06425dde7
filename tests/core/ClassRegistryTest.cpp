// Creating objects by registered name.
#include "core/ClassRegistry.h"
#include "core/Object.h"

#include <gtest/gtest.h>

namespace {

// Exercises creation by name against a registry filled during static initialisation, before any
// test runs. Two registrars claim one name with different creators, and the tests then look names
// up and inspect what comes back. A created object starts with a reference count of 0 and is
// deleted by the test itself.
class First : public Core::Object {};
class Second : public Core::Object {};
Core::Object* CreateFirst() { return new First(); }
Core::Object* CreateSecond() { return new Second(); }

// Two registrations of one name: the first, in definition order, stays.
const Core::ClassRegistrar g_First("Test::Duplicate", &CreateFirst);
const Core::ClassRegistrar g_Second("Test::Duplicate", &CreateSecond);

TEST(ClassRegistry, ObjectCreatesANewBareObjectEachTime) {
    Core::Object* a = Core::CreateByName("Object");
    Core::Object* b = Core::CreateByName("Object");
    ASSERT_NE(a, nullptr);
    // Both objects are still alive here, so equal addresses could not come from reused memory.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetReferenceCount(), 0);
    EXPECT_STREQ(a->GetClassName(), "Object");
    delete a;
    delete b;
}

TEST(ClassRegistry, FirstRegistrationOfANameWins) {
    Core::Object* object = Core::CreateByName("Test::Duplicate");
    EXPECT_NE(dynamic_cast<First*>(object), nullptr);
    delete object;
}

TEST(ClassRegistry, UnknownNamesReturnNullAndAddNothing) {
    const std::size_t count = Core::GetRegisteredClassCount();
    EXPECT_EQ(Core::CreateByName("object"), nullptr);  // names differ by case
    EXPECT_EQ(Core::CreateByName("Test::Missing"), nullptr);
    // Asked a second time, because an entry left behind by the first miss would show here.
    EXPECT_EQ(Core::CreateByName("Test::Missing"), nullptr);
    EXPECT_EQ(Core::CreateByName(nullptr), nullptr);
    EXPECT_EQ(Core::GetRegisteredClassCount(), count);
}

TEST(ClassRegistry, AClassWithoutItsOwnRegistrationReportsItsBase) {
    First unregistered;
    EXPECT_STREQ(unregistered.GetClassName(), "Object");
}

} // namespace
