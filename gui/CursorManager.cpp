// Cursor manager: the current cursor, its drawing and its saved form.
#include "gui/CursorManager.h"

#include "core/File.h"
#include "gui/MousePosition.h"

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

// The system cursor is the HUD's: it follows the mouse in and out of the window.
void CursorManager::Update(float seconds) {
    if (m_Cursor) m_Cursor->Draw(GetMousePosition(), seconds);
}

void CursorManager::Save(Core::File& file) { file.WriteObject(m_Cursor.Get()); }

void CursorManager::Load(Core::File& file) { file >> m_Cursor; }

} // namespace GUI
