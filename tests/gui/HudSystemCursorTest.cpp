// The system cursor under the HUD: hidden while the mouse is inside the window, shown
// outside, whatever the GUI's own cursor, and switched only when the mouse crosses the edge.
#include "HudTestSupport.h"

#include "core/File.h"

using namespace GuiTest;

namespace {

// GUI positions of the 800 x 600 client area: inside, and beyond its right edge.
constexpr float kInsideX = 400;
constexpr float kOutsideX = 5000;
constexpr float kY = 300;

} // namespace

TEST_F(HudFixture, TheSystemCursorIsHiddenInsideTheWindowAndShownOutsideWhateverTheGuiCursor) {
    // The HUD starts with it hidden.
    EXPECT_FALSE(m_Source.IsCursorVisible());

    for (const bool guiCursor : {true, false}) {
        SCOPED_TRACE(guiCursor ? "the GUI draws its cursor" : "the GUI cursor hidden, as the game has it");
        m_Hud->ShowCursor(guiCursor);
        Frame(kInsideX, kY);
        EXPECT_FALSE(m_Source.IsCursorVisible());
        Frame(kOutsideX, kY);
        EXPECT_TRUE(m_Source.IsCursorVisible());
        Frame(kInsideX, kY);
        EXPECT_FALSE(m_Source.IsCursorVisible());
    }
}

TEST_F(HudFixture, TheSystemCursorIsSwitchedOnlyWhenTheMouseCrossesTheEdge) {
    Frame(kInsideX, kY);
    const int calls = m_Source.GetShowCursorCalls();
    Frames(3, kInsideX, kY);
    EXPECT_EQ(m_Source.GetShowCursorCalls(), calls) << "inside all along";

    Frames(3, kOutsideX, kY);
    EXPECT_EQ(m_Source.GetShowCursorCalls(), calls + 1) << "once out";
    EXPECT_TRUE(m_Source.IsCursorVisible());

    // Another part of the program hides it while the mouse stays out: not overruled.
    m_Source.ShowCursor(false);
    Frames(2, kOutsideX, kY);
    EXPECT_FALSE(m_Source.IsCursorVisible());

    Frames(3, kInsideX, kY);
    EXPECT_EQ(m_Source.GetShowCursorCalls(), calls + 3) << "once back in";
    EXPECT_FALSE(m_Source.IsCursorVisible());
}

TEST_F(HudFixture, ClearHidesTheSystemCursorAndTheNextUpdateFollowsTheMouse) {
    Frame(kOutsideX, kY);
    ASSERT_TRUE(m_Source.IsCursorVisible());
    m_Hud->Clear();
    EXPECT_FALSE(m_Source.IsCursorVisible());
    Frame(kOutsideX, kY);
    EXPECT_TRUE(m_Source.IsCursorVisible()) << "still outside after the clear";
}

// A saved game written with the mouse outside, loaded with it inside: the cursor is set as
// the record has it, and the first update hides it.
TEST_F(HudFixture, ALoadedHudSetsTheSystemCursorItsRecordHolds) {
    Frame(kOutsideX, kY);
    Core::MemoryFile saved;
    m_Hud->Save(saved);
    ASSERT_FALSE(saved.HasFailed());

    Frame(kInsideX, kY);
    m_Hud->Clear();
    Core::MemoryFile in(saved.GetData(), saved.GetSize());
    ASSERT_TRUE(m_Hud->Load(in));
    EXPECT_TRUE(m_Source.IsCursorVisible()) << "shown, as when saved";
    Frame(kInsideX, kY);
    EXPECT_FALSE(m_Source.IsCursorVisible());
}
