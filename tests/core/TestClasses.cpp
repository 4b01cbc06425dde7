#include "TestClasses.h"

namespace CoreTest {

int Node::s_Destroyed = 0;

} // namespace CoreTest

CORE_IMPLEMENT_CLASS(CoreTest::Node, "Test::Node")
CORE_IMPLEMENT_CLASS(CoreTest::Dropper, "Test::Dropper")
