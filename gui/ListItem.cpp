// List item: its record (name and data reference).
#include "gui/ListItem.h"

#include "core/File.h"
#include "gui/Control.h"

namespace GUI {

// Builds list entries and stores each as its name followed by its data reference, an order that
// saving and loading must share.
CORE_IMPLEMENT_CLASS(GUI::ListItem, "GUI::ListItem")

ListItem::ListItem() : ListItem(Core::String(), nullptr) {}

ListItem::ListItem(const Core::String& name, Core::Object* data)
    : m_Name(name), m_Data(data), m_TextContext(ENGINE_NEW Engine::StringRenderContext()) {}

void ListItem::Save(Core::File& file) {
    Core::WriteString(file, m_Name);
    file.WriteObject(m_Data.Get());
}

void ListItem::Load(Core::File& file) {
    Control::LoadScope scope(this);
    Core::String name;
    Core::ReadString(file, name);
    if (file.HasFailed()) return;
    Core::SmartPointer<Core::Object> data;
    file >> data;
    if (file.HasFailed()) return;
    // Data that is still loading would close a ring of counted references, whose counts could
    // never drop to zero.
    if (Control::IsBeingLoaded(data.Get())) {
        file.SetFailed();
        return;
    }
    // Assigned only after both reads succeeded, so a failure changes nothing.
    m_Name = name;
    m_Data = data;
}

} // namespace GUI
