// The root of the GUI: the forms, every control that takes part in hit testing, the
// GUI graphics and cursors, and the controls in special roles (active, input, focused,
// captured, under the mouse, bring-to-front request, modal).
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/SmartPointer.h"
#include "gui/Control.h"
#include "gui/Cursor.h"
#include "gui/CursorManager.h"
#include "gui/Graphics.h"

#include <memory>
#include <vector>

struct lua_State;
struct luaL_Reg;
class LuaScript;

namespace Core {
class File;
}

namespace GUI {

class HUD {
public:
    static constexpr const char* kScriptName = "HUD";

    // The game's HUD: graphics, cursor manager and default cursor, published as the instance.
    HUD();
    // The script's bare HUD: no graphics, cursors or publication.
    explicit HUD(lua_State* state);
    virtual ~HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    virtual LuaScript* GetScriptEngine() { return nullptr; }
    static constexpr bool kHasObjectScript = false;
    virtual int PushToLua(lua_State* state);
    int ScriptShowCursor(lua_State* state);
    int ScriptIsCursorVisible(lua_State* state);
    int ScriptAddForm(lua_State* state);
    int ScriptGetForm(lua_State* state);
    int ScriptIsLoading(lua_State* state);
    static const LuaMethodEntry<HUD> s_ScriptMethods[];
    // The library "HUD": Get pushes the process-wide HUD.
    static const luaL_Reg* GetScriptLibraryFunctions();

    static HUD* GetInstance();
    // Makes this HUD and its graphics the process-wide ones again (after another HUD,
    // built and dropped meanwhile, took the places).
    void Publish();
    // The counter that numbers the controls in update order.
    static float& DepthCounter();

    void Update(float seconds);
    void Draw();
    void Clear();
    void Save(Core::File& file);
    // False when the record was damaged; the HUD then keeps what was read whole.
    bool Load(Core::File& file);

    void ShowCursor(bool show) { m_CursorVisible = show; }
    bool IsCursorVisible() const { return m_CursorVisible; }
    bool IsLoading() const { return m_Loading; }

    // False, and nothing happens, for a control that is not a form.
    bool AddForm(Control* form);
    void RemoveForm(Control* control);
    void AddToControls(Control* control);
    void RemoveFromControls(Control* control);
    void ScheduleDestroy(Control* control);
    void ForgetControl(Control* control);

    Control* GetActiveControl() const { return m_ActiveControl; }
    void SetActiveControl(Control* control) { m_ActiveControl = control; }
    Control* GetInputControl() const { return m_InputControl; }
    void SetInputControl(Control* control) { m_InputControl = control; }
    Control* GetFocusedControl() const { return m_FocusedControl; }
    void SetFocusedControl(Control* control) { m_FocusedControl = control; }
    Control* GetCapturedControl() const { return m_CapturedControl; }
    Control* GetControlUnderMouse() const { return m_ControlUnderMouse; }
    Control* GetModalControl() const { return m_ModalControl; }
    Control* GetBringToFrontRequest() const { return m_BringToFrontRequest; }
    void RequestBringToFront(Control* control) { m_BringToFrontRequest = control; }
    void SetModalControl(Control* control);
    void NotifyModalControl();

    Control* FindControlUnderMouse() const;
    Control* FindTopmostForm() const;

    const std::vector<Core::SmartPointer<Control>>& GetForms() const { return m_Forms; }
    const std::vector<Control*>& GetControls() const { return m_Controls; }
    std::size_t GetPendingDestroyCount() const { return m_PendingDestroys.size(); }
    Graphics* GetGraphics() const { return m_Graphics.get(); }
    CursorManager* GetCursorManager() const { return m_CursorManager.Get(); }
    const Core::SmartPointer<Cursor>& GetDefaultCursor() const { return m_DefaultCursor; }
    void SetDefaultCursor(const Core::SmartPointer<Cursor>& cursor) { m_DefaultCursor = cursor; }

    // The form at `index` of the form list, or the first of that name; null when none.
    Control* GetForm(long long index) const;
    Control* GetForm(const Core::String& name) const;

private:
    // The system cursor hidden while the mouse is inside the window, where the GUI or the
    // game draws its own, and shown outside; set only when the mouse crosses the edge.
    void FollowMouseWithSystemCursor();
    // Records the state and sets the system cursor to it.
    void SetSystemCursorShown(bool shown);

    std::vector<Core::SmartPointer<Control>> m_Forms;
    std::vector<Core::SmartPointer<Control>> m_PendingFormRemovals;
    std::vector<Control*> m_Controls;
    // Counted: a form and its child destroyed in one frame must both outlive the loop.
    std::vector<Core::SmartPointer<Control>> m_PendingDestroys;
    std::unique_ptr<Graphics> m_Graphics;
    Core::SmartPointer<CursorManager> m_CursorManager;
    Core::SmartPointer<Cursor> m_DefaultCursor;
    Control* m_ActiveControl = nullptr;
    Control* m_InputControl = nullptr;
    Control* m_FocusedControl = nullptr;
    Control* m_CapturedControl = nullptr;
    Control* m_ControlUnderMouse = nullptr;
    Control* m_BringToFrontRequest = nullptr;
    Control* m_ModalControl = nullptr;
    bool m_CursorVisible = true;
    bool m_SystemCursorShown = false;
    bool m_Loading = false;
    bool m_Published = false;
};

} // namespace GUI
