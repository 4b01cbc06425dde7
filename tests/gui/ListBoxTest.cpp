// List boxes: the scroll bar that appears when the entries do not fit, selection by
// click, hover and keys, the glide of the rows, drawing and the saved record.
#include "HudTestSupport.h"

#include "core/File.h"
#include "engine/BitmapFontCache.h"
#include "gui/Form.h"
#include "gui/ListBox.h"

#include <string>

namespace ListBoxTestFile {

using namespace GuiTest;

namespace {

struct Selections {
    std::vector<unsigned int> indices;
    void Record(GUI::ListBox*, unsigned int index) { indices.push_back(index); }
};

// A list box of 150 x 100 in a form's client area at (20, 20): absolute (28, 28), top
// edge at 128, the scroll bar strip from x 162 on. Rows are 20 high: five fit.
class ListBoxes : public HudFixture {
protected:
    static constexpr float kLeft = 28, kBottom = 28, kTop = 128;

    void SetUp() override {
        HudFixture::SetUp();
        m_Form = new GUI::Form();
        m_Hud->AddForm(m_Form.Get());
        m_Form->GetCloseButton()->SetTabStop(false);
        m_List = new GUI::ListBox();
        m_Form->AddControl(m_List.Get());
        m_List->SetControlSize(Math::Point2D(150, 100));
        m_List->SetPosition(20, 20);
        m_List->SetItemHeight(20);
        m_List->GetSelectionEvent().Add(&m_Selections, &Selections::Record);
        m_Log.Watch(*m_List);
        m_List->SetName("list");
    }
    void Fill(int count) {
        for (int index = 0; index < count; ++index) {
            Core::SmartPointer<GUI::ListItem> item(new GUI::ListItem(("item" + std::to_string(index)).c_str(), nullptr));
            m_List->AddItem(item.Get());
        }
    }
    void Key(int key) {
        Frame(300, 300, {key});
        Frame(300, 300);
    }
    // The y of the middle of row `row` of the box when row `first` is at the top.
    static float RowMiddle(int row, int first = 0) { return kTop - 10 - 20 * static_cast<float>(row - first); }

    BitmapFontCache m_Fonts;
    Core::SmartPointer<GUI::Form> m_Form;
    Core::SmartPointer<GUI::ListBox> m_List;
    Selections m_Selections;
    EventLog m_Log;
};

} // namespace

TEST_F(ListBoxes, ScrollBarAppearsWhenTheEntriesDoNotFit) {
    GUI::ScrollBar* bar = m_List->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsSubControl());
    EXPECT_EQ(bar->GetParent(), m_List.Get());
    EXPECT_EQ(bar->GetRectangle(), GUI::NRectangle(kLeft + 150 - 17, kBottom + 1, 16, 98));
    struct Case {
        int count;
        bool shown;
        float maximum;
    } cases[] = {{0, false, 0}, {5, false, 0}, {7, true, 2}, {30, true, 25}, {6, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        m_List->ClearItems();
        Fill(c.count);
        EXPECT_EQ(m_List->IsScrollBarNeeded(), c.shown);
        EXPECT_EQ(bar->IsVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(bar->GetMaximum(), c.maximum);
        }
    }
    // A hidden list box hides its bar; shown again, the bar comes back.
    m_List->SetVisible(false);
    EXPECT_FALSE(bar->IsVisible());
    m_List->SetVisible(true);
    EXPECT_TRUE(bar->IsVisible());
    // Fewer entries than rows: the bar goes and the rows are scrolled back to the top.
    bar->SetValueSilently(1);
    for (int index = 0; index < 3; ++index) m_List->RemoveItem(m_List->GetItem(0));
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(bar->GetValueFloat(), 0);
    // Removing an entry that is not in the list changes nothing.
    Core::SmartPointer<GUI::ListItem> stranger(new GUI::ListItem("x", nullptr));
    m_List->RemoveItem(stranger.Get());
    EXPECT_EQ(m_List->GetItemsCount(), 3u);
}

TEST_F(ListBoxes, ClicksSelectTheRowUnderTheMouse) {
    Fill(7);
    m_List->GetScrollBar()->SetValueSilently(2);
    Frames(2, 60, kTop - 1);
    Click(60, kTop - 1);  // one unit below the top edge: the first row shown
    EXPECT_EQ(m_List->GetSelectedIndex(), 2u);
    EXPECT_EQ(std::string(m_List->GetSelectedString().c_str()), "item2");
    Frames(12, 60, RowMiddle(5, 2));
    Click(60, RowMiddle(5, 2));
    EXPECT_EQ(m_List->GetSelectedIndex(), 5u);
    EXPECT_EQ(m_Selections.indices, (std::vector<unsigned int>{2, 5}));
    // The scroll bar's strip is not part of the rows.
    Frames(12, kLeft + 140, RowMiddle(3, 2));
    Click(kLeft + 140, RowMiddle(3, 2));
    EXPECT_EQ(m_List->GetSelectedIndex(), 5u);
    EXPECT_TRUE(m_List->IsFocused());

    // Disabled: no selection and not even the control's mouse-down handling.
    m_List->SetEnabled(false);
    m_Log.Take();
    Frames(12, 60, RowMiddle(3, 2));
    Click(60, RowMiddle(3, 2));
    EXPECT_EQ(m_List->GetSelectedIndex(), 5u);
    EXPECT_EQ(m_Log.Take(), Events{});
    EXPECT_EQ(m_Selections.indices.size(), 2u);
}

TEST_F(ListBoxes, HoverSelectsOncePerRowEntered) {
    Fill(4);
    Frames(2, 60, RowMiddle(0));
    EXPECT_TRUE(m_Selections.indices.empty());  // off unless asked
    m_List->SetSelectOnHover(true);
    for (float y = RowMiddle(0) + 5; y >= RowMiddle(3) - 5; y -= 3) Frame(60, y);
    // Below the last entry (rows 4 in an empty part of the box) nothing changes.
    Frames(2, 60, kBottom + 5);
    EXPECT_EQ(m_Selections.indices, (std::vector<unsigned int>{1, 2, 3}));
    EXPECT_EQ(m_List->GetSelectedIndex(), 3u);
}

TEST_F(ListBoxes, KeysMoveTheSelectionAndScrollWithAGlide) {
    Fill(7);
    Frames(2, 60, RowMiddle(0));
    Click(60, RowMiddle(0));
    ASSERT_TRUE(m_List->IsFocused());
    Key(Input::kVkUp);  // nothing above the first
    EXPECT_EQ(m_List->GetSelectedIndex(), 0u);
    for (int step = 0; step < 4; ++step) Key(Input::kVkDown);
    EXPECT_EQ(m_List->GetSelectedIndex(), 4u);
    EXPECT_EQ(m_List->GetScrollBar()->GetValueFloat(), 0);
    const float restBase = m_List->GetDrawnBase();
    EXPECT_FLOAT_EQ(restBase, kTop - 20);

    // Past the last visible row the rows scroll by one and glide there in 0.3 s.
    Frame(300, 300, {Input::kVkDown});
    EXPECT_EQ(m_List->GetSelectedIndex(), 5u);
    EXPECT_EQ(m_List->GetScrollBar()->GetValueFloat(), 1);
    EXPECT_TRUE(m_List->IsAnimating());
    std::vector<float> bases{m_List->GetDrawnBase()};
    while (m_List->IsAnimating() && bases.size() < 20) {
        Frame(300, 300);
        bases.push_back(m_List->GetDrawnBase());
    }
    // 0.05 s frames: a sixth of the way per frame, done after 0.3 s.
    ASSERT_GE(bases.size(), 6u);
    EXPECT_LE(bases.size(), 8u);
    EXPECT_NEAR(bases[0], restBase + 20.0f / 6, 1e-3f);
    EXPECT_NEAR(bases[2], restBase + 20.0f / 2, 1e-3f);
    for (std::size_t index = 1; index < bases.size(); ++index) EXPECT_GE(bases[index], bases[index - 1]);
    EXPECT_FLOAT_EQ(bases.back(), restBase + 20);
    Key(Input::kVkDown);
    Key(Input::kVkDown);
    Key(Input::kVkDown);  // stays on the last entry
    EXPECT_EQ(m_List->GetSelectedIndex(), 6u);
    EXPECT_EQ(m_List->GetScrollBar()->GetValueFloat(), 2);
    // Keys do not raise the selection event; only the click did.
    EXPECT_EQ(m_Selections.indices, (std::vector<unsigned int>{0}));

    // An empty list ignores the keys.
    m_List->ClearItems();
    Key(Input::kVkDown);
    EXPECT_EQ(m_List->GetSelectedIndex(), 0u);
}

TEST_F(ListBoxes, SelectionOutsideTheEntriesAnswersNothing) {
    Fill(3);
    Core::SmartPointer<GUI::ListItem> withData(new GUI::ListItem("data", m_Form.Get()));
    m_List->AddItem(withData.Get());
    Frames(2, 60, RowMiddle(3));
    Click(60, RowMiddle(3));
    EXPECT_EQ(m_List->GetSelectedData(), m_Form.Get());
    m_List->RemoveItem(withData.Get());  // the index stays, beyond the count now
    EXPECT_EQ(m_List->GetSelectedIndex(), 3u);
    EXPECT_EQ(std::string(m_List->GetSelectedString().c_str()), "");
    EXPECT_EQ(m_List->GetSelectedData(), nullptr);
    EXPECT_EQ(m_List->GetItem(3), nullptr);
    EXPECT_EQ(m_List->GetItem(static_cast<std::size_t>(-1)), nullptr);
    EXPECT_NE(m_List->GetItem(2), nullptr);
    m_List->ClearItems();
    EXPECT_EQ(m_List->GetSelectedIndex(), 0u);
    EXPECT_EQ(m_List->GetItemsCount(), 0u);
}

TEST_F(ListBoxes, DrawsTheSkinTheHighlightAndTheVisibleRows) {
    Fill(7);
    // The form's client area is the list's clip: the screen of a test without a renderer
    // is 0 x 0, the form's area is not.
    auto draw = [&]() {
        m_Queue.ClearScreenObjects();
        m_Hud->Update(kFrame);
        int highlights = 0;
        for (const auto& object : m_Queue.GetScreenObjects())
            highlights += object.Get() == m_List->GetHighlight().Get() ? 1 : 0;
        m_Queue.ClearScreenObjects();
        return highlights;
    };
    EXPECT_EQ(draw(), 1);
    // The five rows that fit are laid out, each at its row's bottom; the rest are not.
    for (std::size_t index = 0; index < 7; ++index) {
        const auto& text = m_List->GetItem(index)->GetTextContext();
        if (index < 5) {
            ASSERT_FALSE(text->GetVertices().empty()) << index;
            EXPECT_EQ(text->GetVertices()[0].y, kTop - 20 * static_cast<float>(index + 1)) << index;
            EXPECT_EQ(text->GetVertices()[0].x, kLeft + 1) << index;
        } else {
            EXPECT_TRUE(text->GetVertices().empty()) << index;
        }
    }
    Engine::TextRenderContext& highlight = *m_List->GetHighlight();
    // Row 0, one pixel in from the sides and the top, the scroll bar's strip left out.
    EXPECT_EQ(highlight.GetCorners()[0].x, kLeft + 1);
    EXPECT_EQ(highlight.GetCorners()[0].y, kTop - 20);
    EXPECT_EQ(highlight.GetCorners()[1].x, kLeft + 150 - 16 - 1);
    EXPECT_EQ(highlight.GetCorners()[2].y, kTop - 1);
    EXPECT_EQ(highlight.GetDepth(), m_List->GetDepth() + 0.1f);
    EXPECT_NEAR(highlight.GetColor().b, 197.0f / 255.0f, 1e-6f);
    m_List->SetEnabled(false);
    draw();
    EXPECT_NEAR(highlight.GetColor().r, 230.0f / 255.0f, 1e-6f);
    m_List->SetEnabled(true);
    // A selection beyond the entries draws no highlight.
    Frames(2, 60, RowMiddle(4));
    Click(60, RowMiddle(4));
    EXPECT_EQ(m_List->GetSelectedIndex(), 4u);
    m_List->RemoveItem(m_List->GetItem(0));
    m_List->RemoveItem(m_List->GetItem(0));
    m_List->RemoveItem(m_List->GetItem(0));
    EXPECT_EQ(draw(), 0);
    // An empty list draws its skin only.
    m_List->ClearItems();
    EXPECT_EQ(draw(), 0);
    EXPECT_FALSE(m_List->GetScrollBar()->IsVisible());
}

TEST_F(ListBoxes, SavedListReadsBackWithItsEntriesAndSelection) {
    Fill(6);
    Core::SmartPointer<GUI::ListItem> withData(new GUI::ListItem("data", nullptr));
    Core::SmartPointer<GUI::ListItem> other(new GUI::ListItem("other", nullptr));
    withData->SetData(other.Get());
    m_List->AddItem(withData.Get());
    m_List->SetSelectOnHover(true);
    Frames(2, 60, RowMiddle(2));
    Click(60, RowMiddle(2));
    m_List->GetScrollBar()->SetValueSilently(1);

    Core::SmartPointer<GUI::ListBox> standalone(new GUI::ListBox());
    m_Form->AddControl(standalone.Get());
    const std::vector<std::uint8_t> saved = [&] {
        Core::MemoryFile file;
        m_Hud->Save(file);
        return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
    }();
    m_List = nullptr;
    standalone = nullptr;
    m_Form = nullptr;
    m_Hud->Clear();
    Core::MemoryFile in(saved.data(), saved.size());
    ASSERT_TRUE(m_Hud->Load(in));
    ASSERT_EQ(m_Hud->GetForms().size(), 1u);
    auto* list = dynamic_cast<GUI::ListBox*>(m_Hud->GetForms()[0]->FindChild("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemsCount(), 7u);
    EXPECT_EQ(list->GetSelectedIndex(), 2u);
    EXPECT_TRUE(list->GetSelectOnHover());
    EXPECT_EQ(list->GetItemHeight(), 20);
    ASSERT_NE(list->GetScrollBar(), nullptr);
    EXPECT_EQ(list->GetScrollBar()->GetParent(), list);
    EXPECT_EQ(list->GetScrollBar()->GetValueFloat(), 1);
    ASSERT_NE(list->GetItem(6), nullptr);
    auto* data = dynamic_cast<GUI::ListItem*>(list->GetItem(6)->GetData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data->GetName().c_str()), "other");
    // It still works: a click selects (the first row shown is 1).
    Frames(2, 60, RowMiddle(4, 1));
    Click(60, RowMiddle(4, 1));
    EXPECT_EQ(list->GetSelectedIndex(), 4u);

    // Cut records fail cleanly.
    for (std::size_t size = 0; size < saved.size(); size += 97) {
        GUI::HUD hud;
        Core::MemoryFile cut(saved.data(), size);
        EXPECT_FALSE(hud.Load(cut)) << size;
    }
}

TEST_F(ListBoxes, ItemDataThatIsStillBeingReadIsRefused) {
    // An item whose data is the list box holding it: a cycle of counted references.
    Core::SmartPointer<GUI::ListBox> list(new GUI::ListBox());
    Core::SmartPointer<GUI::ListItem> item(new GUI::ListItem("loop", list.Get()));
    list->AddItem(item.Get());
    Core::MemoryFile file;
    file.WriteObject(list.Get());
    item->SetData(nullptr);  // break the cycle the test made
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::SmartPointer<GUI::ListBox> loaded;
    in >> loaded;
    EXPECT_TRUE(in.HasFailed());
}

} // namespace ListBoxTestFile
