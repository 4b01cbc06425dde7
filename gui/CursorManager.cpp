// Cursor manager: the current cursor, its drawing and its saved form.
#include "gui/CursorManager.h"

#include "core/File.h"
#include "gui/MousePosition.h"
#include "input/Mouse.h"

namespace GUI {

CORE_IMPLEMENT_CLASS(GUI::CursorManager, "GUI::CursorManager")

namespace {
CursorManager* g_Instance = nullptr;
}

CursorManager::CursorManager() { g_Instance = this; }

CursorManager::~CursorManager() {
    if (g_Instance == this) g_Instance = nullptr;
}

CursorManager* CursorManager::GetInstance() { return g_Instance; }

void CursorManager::Update(float seconds) {
    // The system cursor stays hidden while the GUI draws its own inside the window.
    if (Input::Mouse* mouse = Input::Mouse::GetInstance()) {
        const bool hide = m_Cursor && mouse->IsInWindow();
        if (mouse->IsCursorVisible() == hide) mouse->ShowCursor(!hide);
    }
    if (m_Cursor) m_Cursor->Draw(GetMousePosition(), seconds);
}

void CursorManager::Save(Core::File& file) { file.WriteObject(m_Cursor.Get()); }

void CursorManager::Load(Core::File& file) { file >> m_Cursor; }

} // namespace GUI
