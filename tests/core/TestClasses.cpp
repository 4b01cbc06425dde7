/*
 * Supplies the destruction count, the class definitions by name and a global new and delete pair
 * for the tests.
 */
#include "TestClasses.h"

#include <atomic>

namespace CoreTest {

int Node::s_Destroyed = 0;

namespace {
std::atomic<int*> g_Escaped{nullptr};
} // namespace

void UseGlobalOperators() {
    g_Escaped.store(new int(5));
    delete g_Escaped.exchange(nullptr);
}

} // namespace CoreTest

CORE_IMPLEMENT_CLASS(CoreTest::Node, "Test::Node")
CORE_IMPLEMENT_CLASS(CoreTest::Dropper, "Test::Dropper")
