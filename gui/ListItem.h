// One entry of a list box: the text shown, any engine object a script attaches, and the
// context its text is drawn through.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/StringRenderContext.h"

struct lua_State;

namespace GUI {

class ListItem : public Core::Object {
    CORE_DECLARE_CLASS(GUI::ListItem)

public:
    static constexpr const char* kScriptName = "ListItem";
    // Name from argument 1 and data from the object in argument 2, when given.
    explicit ListItem(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptGetName(lua_State* state);
    int ScriptSetName(lua_State* state);
    int ScriptGetData(lua_State* state);
    int ScriptSetData(lua_State* state);
    static const LuaMethodEntry<ListItem> s_ScriptMethods[];

    ListItem();
    ListItem(const Core::String& name, Core::Object* data);

    void Save(Core::File& file) override;
    // A record that is short, or whose data is an object still being read (a cycle of
    // counted references), fails the stream and leaves the item unchanged.
    void Load(Core::File& file) override;

    const Core::String& GetName() const { return m_Name; }
    void SetName(const Core::String& name) { m_Name = name; }
    Core::Object* GetData() const { return m_Data.Get(); }
    void SetData(Core::Object* data) { m_Data = data; }
    const Core::SmartPointer<Engine::StringRenderContext>& GetTextContext() const { return m_TextContext; }

private:
    Core::String m_Name;
    // Counted: an object a script attached must not be freed while the item still hands it out.
    Core::SmartPointer<Core::Object> m_Data;
    Core::SmartPointer<Engine::StringRenderContext> m_TextContext;
};

} // namespace GUI
