// A vertical list of text entries with one selected entry over a highlight bar, a
// vertical scroll bar shown when the entries do not fit, and a short glide of the rows
// when the list scrolls. Combo boxes embed one as their drop-down list.
#pragma once

#include "core/SmartPointer.h"
#include "engine/TextRenderContext.h"
#include "gui/Control.h"
#include "gui/Delegate.h"
#include "gui/GuiImage.h"
#include "gui/ListItem.h"
#include "gui/ScrollBar.h"

#include <cstdint>
#include <vector>

namespace GUI {

class ListBox;
using SelectionEvent = EventList2<ListBox*, unsigned int>;

class ListBox : public Control {
    CORE_DECLARE_CLASS(GUI::ListBox)

public:
    static constexpr const char* kScriptName = "ListBox";
    // The whole default list box.
    explicit ListBox(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptAddItem(lua_State* state);
    int ScriptRemoveItem(lua_State* state);
    int ScriptClearItems(lua_State* state);
    int ScriptGetItem(lua_State* state);
    int ScriptGetItemsCount(lua_State* state);
    int ScriptGetSelectedString(lua_State* state);
    int ScriptGetSelectedData(lua_State* state);
    int ScriptGetSelectedIndex(lua_State* state);
    static const LuaMethodEntry<ListBox> s_ScriptMethods[];

    // Seconds of the glide from the old first row to the new one.
    static constexpr float kGlideTime = 0.3f;
    // Width of the strip the scroll bar takes at the right edge.
    static constexpr float kScrollBarStrip = 16.0f;

    ListBox();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void SetVisible(bool visible) override;
    void OnMouseMove(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void OnFontChanged() override;
    void PreUpdate(float seconds) override;
    void PostUpdate(float seconds) override;
    void UpdatePosition() override;
    void UpdateDepth() override;
    void Focus() override;
    void Unfocus() override;
    // No tab navigation inside a list box.
    void FocusNextTabStop() override {}
    void FocusCurrentTabStop() override {}
    void FocusFirstTabStop() override {}
    virtual void OnSelectionChanged(unsigned int index) { m_SelectionChanged.Raise(this, index); }

    void AddItem(ListItem* item);
    void RemoveItem(ListItem* item);
    void ClearItems();
    // Null outside 0 to count - 1.
    ListItem* GetItem(std::size_t index) const;
    std::size_t GetItemsCount() const { return m_Items.size(); }
    std::uint32_t GetSelectedIndex() const { return m_SelectedIndex; }
    // "" and null when the selected index is not below the count.
    Core::String GetSelectedString() const;
    Core::Object* GetSelectedData() const;
    void SetSelectOnHover(bool select) { m_SelectOnHover = select; }
    bool GetSelectOnHover() const { return m_SelectOnHover; }
    void SetSkinFrame(std::int32_t frame) { m_SkinFrame = frame; }
    void SetClipRectangle(const NRectangle& clip);
    const NRectangle& GetClipRectangle() const { return m_ClipRectangle; }
    void SetItemHeight(float height);
    float GetItemHeight() const { return m_ItemHeight; }

    void UpdateScrollBar();
    bool IsMouseOverItems() const;
    bool IsSelectedItemVisible() const;

    SelectionEvent& GetSelectionEvent() { return m_SelectionChanged; }
    ScrollBar* GetScrollBar() const { return m_ScrollBar.Get(); }
    GuiImage* GetSkinImage() const { return m_SkinImage.Get(); }
    bool IsScrollBarNeeded() const { return m_ScrollBarNeeded; }
    bool IsAnimating() const { return m_Animating; }
    // The first row's offset at the last draw, and where row 0's bottom was drawn.
    std::int32_t GetShownOffset() const { return m_ShownOffset; }
    float GetDrawnBase() const { return m_DrawnBase; }
    const Core::SmartPointer<Engine::TextRenderContext>& GetHighlight() const { return m_Highlight; }

private:
    // The first row shown: the scroll bar's value, whole.
    std::int32_t ScrollOffset() const;
    // Bottom of row `index` for the first row `offset`.
    float RowBottom(std::int32_t offset, double index) const;
    // The row under the mouse, or -1 above or below the rows.
    bool RowUnderMouse(std::uint32_t& index) const;
    void PlaceScrollBar();

    SelectionEvent m_SelectionChanged;
    Core::SmartPointer<GuiImage> m_SkinImage;
    Core::SmartPointer<ScrollBar> m_ScrollBar;
    Core::SmartPointer<Engine::TextRenderContext> m_Highlight;
    std::vector<Core::SmartPointer<ListItem>> m_Items;
    NRectangle m_ClipRectangle;
    float m_ItemHeight = 16.0f;
    float m_AnimationTime = 0.0f;
    std::int32_t m_ShownOffset = 0;
    float m_AnimationStart = 0.0f;
    float m_Reserved = 0.0f;
    bool m_Animating = false;
    bool m_SelectOnHover = false;
    bool m_ScrollBarNeeded = false;
    std::uint32_t m_SelectedIndex = 0;
    std::int32_t m_SkinFrame = 0;
    float m_DrawnBase = 0.0f;
};

// Script arguments and results shared by the list box and the combo box: the "ListItem"
// in argument 1 (null for anything else), an index in argument 1 truncated to a whole
// number (false for anything that is no index), and an entry or its data (nil for null).
ListItem* ListItemArgument(lua_State* state);
bool ListIndexArgument(lua_State* state, std::size_t& index);
int PushListItem(lua_State* state, ListItem* item);
int PushListData(lua_State* state, Core::Object* data);

} // namespace GUI
