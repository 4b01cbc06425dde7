// Holds the cursor to show and draws it at the mouse position once a frame.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "gui/Cursor.h"

namespace GUI {

class CursorManager : public Core::Object {
    CORE_DECLARE_CLASS(GUI::CursorManager)

public:
    // The new manager becomes the process-wide one.
    CursorManager();
    ~CursorManager() override;

    // The manager constructed last and still alive, or null.
    static CursorManager* GetInstance();

    // Null shows no cursor.
    void SetCursor(const Core::SmartPointer<Cursor>& cursor) { m_Cursor = cursor; }
    const Core::SmartPointer<Cursor>& GetCursor() const { return m_Cursor; }

    // Draws the current cursor at the mouse position.
    void Update(float seconds);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    Core::SmartPointer<Cursor> m_Cursor;
};

} // namespace GUI
