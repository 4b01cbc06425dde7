// Cursors without a graphics context: the mouse in GUI coordinates, and the saved forms.
#include "GuiTestSupport.h"

#include "core/File.h"
#include "gui/Cursor.h"
#include "gui/CursorManager.h"
#include "gui/MousePosition.h"
#include "input/MouseImp.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>

namespace CursorTestFile {

namespace {

// No real window is opened; the mouse gets a made-up handle that is not null, and the fake source
// supplies the client area.
Input::WindowHandle const kWindow = reinterpret_cast<Input::WindowHandle>(0x1000);

// The process-wide mouse over an 800 x 600 client area whose top-left pixel is at
// screen (100, 50).
class CursorMouse : public ::testing::Test {
protected:
    void SetUp() override {
        m_Source.SetClientArea(100, 50, 800, 600);
        m_Mouse = Input::Mouse::Create();
        // The settling and update calls below need the implementation class. The assertion after
        // the cast ends SetUp before a null pointer could be used.
        m_Imp = dynamic_cast<Input::MouseImp*>(m_Mouse.Get());
        ASSERT_NE(m_Imp, nullptr);
        ASSERT_EQ(Input::Mouse::GetInstance(), m_Mouse.Get());
        m_Imp->SetWindow(kWindow);
        // Lets the mouse settle before a test moves the cursor. The limit of three updates keeps
        // the loop from hanging if it stays unsettled.
        for (int update = 0; update < 3 && m_Imp->IsSettling(); ++update) m_Imp->Update();
    }

    // Declared before m_Mouse and therefore destroyed after it, so the source is still there when
    // the fixture lets go of the mouse.
    InputTest::FakeInputSource m_Source;
    Core::SmartPointer<Input::Mouse> m_Mouse;
    // Points into the object held by m_Mouse and owns nothing.
    Input::MouseImp* m_Imp = nullptr;
};

} // namespace

TEST_F(CursorMouse, MousePositionIsInGuiCoordinatesAndSetTruncates) {
    m_Source.MoveCursor(110, 549);  // 10 from the left, 100 up from the bottom row
    m_Imp->Update();
    // Screen y grows downwards and GUI y upwards: 549 - 50 = 499 from the top, and 599 - 499 = 100
    // from the bottom row. For x it is 110 - 100 = 10.
    EXPECT_EQ(GUI::GetMousePosition(), Math::Point2D(10, 100));
    // Both fractions lie above one half, so rounding would give (21, 31) and only truncation gives
    // (20, 30).
    GUI::SetMousePosition(Math::Point2D(20.9f, 30.7f));
    m_Imp->Update();
    EXPECT_EQ(GUI::GetMousePosition(), Math::Point2D(20, 30));
}

TEST(CursorRecords, ManagerAndCursorReadBackThroughTheObjectStream) {
    Core::SmartPointer<GUI::CursorManager> manager(new GUI::CursorManager());
    Core::SmartPointer<GUI::Cursor> cursor(new GUI::Cursor("C:/Game/Resources/Cursors/Arrow.png"));
    cursor->SetHotSpot(Math::Point2D(0, 32));
    manager->SetCursor(cursor);
    Core::MemoryFile out;
    // Only the manager is written. The cursor has to travel inside its record for the checks below
    // to find it.
    out.WriteObject(manager.Get());

    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<GUI::CursorManager> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->GetCursor());
    EXPECT_EQ(loaded->GetCursor()->GetHotSpot(), Math::Point2D(0, 32));
    EXPECT_EQ(std::string(loaded->GetCursor()->GetImagePath()), "C:/Game/Resources/Cursors/Arrow.png");
    EXPECT_TRUE(loaded->GetCursor()->GetRenderContext());

    // A cursor record cut short changes nothing.
    Core::MemoryFile record;
    cursor->Save(record);
    GUI::Cursor untouched;
    Core::MemoryFile cut(record.GetData(), record.GetSize() - 1);
    untouched.Load(cut);
    EXPECT_TRUE(cut.HasFailed());
    // The saved hot spot was (0, 32), so a load that stored fields before noticing the missing
    // last byte would show here.
    EXPECT_EQ(untouched.GetHotSpot(), Math::Point2D(0, 0));
    EXPECT_TRUE(untouched.GetImagePath().empty());
}

} // namespace CursorTestFile
