// Rectangles and mass properties that scripts make belong to the script: every taker copies
// them, so collecting the script's userdata frees them without touching what took a copy.
// (The sanitizer build's leak check fails this file if anything a loop makes is kept.)
#include "tests/bindings/BindingTestSupport.h"

#include "collision/CollisionFrame.h"
#include "collision/KelRect.h"

#include <gtest/gtest.h>

using namespace BindingTest;

namespace {

class ScriptMadeValues : public BindingsTest {};

TEST_F(ScriptMadeValues, CollectedRectanglesAndMassesAreFreedAndWhatTookACopyKeepsIt) {
    Collision2D::CollisionFrame frame;
    ASSERT_EQ(frame.PushToLua(L), 1);
    lua_setglobal(L, "frame");

    ASSERT_EQ(Run(L, "local rect = KelRect(10, -4, 6, -10)\n"
                     "frame:SetBoundingRectangle(rect, false)\n"
                     "keptMass = MassProperties(2.5, 0, CreatePoint(0, 0))\n"
                     "for i = 1, 2000 do\n"
                     "  local r = KelRect(i, 0, 1, 0)\n"
                     "  local m = MassProperties(i, 0, CreatePoint(0, 0))\n"
                     "end\n"
                     "rect = nil\n"
                     "collectgarbage('collect')\n"
                     "collectgarbage('collect')\n"),
              "");
    const Collision2D::KelRect& kept = frame.GetBoundingRectangle(Collision2D::NoFlip);
    EXPECT_EQ(kept.top, 10.0f);
    EXPECT_EQ(kept.left, -4.0f);
    EXPECT_EQ(kept.right, 6.0f);
    EXPECT_EQ(kept.bottom, -10.0f);
    // A value the script still holds lives on.
    EXPECT_EQ(Eval(L, "keptMass:GetMass()"), "2.5");
    EXPECT_EQ(Run(L, "keptMass = nil collectgarbage('collect')"), "");
}

} // namespace
