// Script face of the ListItem: "ListItem" with its name and data.
#include "gui/ListItem.h"

#include "core/ScriptUserdata.h"
#include "gui/ScriptArguments.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;
using namespace ScriptArguments;

namespace {

// The engine object held by the value at `index`, or null: values outside the object
// model (shapes, rectangles) hold their own handle and are not objects to keep.
Core::Object* ListItemDataArgument(lua_State* state, int index) {
    // Gives scripts the constructor and accessors of a list entry. The helpers read a name or an
    // engine object from a stack index, and give an empty name or null when there is none. The
    // constructor takes those defaults as they come, while the setters leave the entry alone when
    // called without an argument.
    const Core::ScriptUserdata* block = Core::ToScriptUserdata(state, index);
    if (block == nullptr || block->tag == nullptr || block->handle == nullptr || block->handle == &block->own)
        return nullptr;
    // This cast is unchecked and relies on the tests above: a shape's handle does not point to a
    // Core::Object.
    return static_cast<Core::Object*>(block->handle->object);
}

Core::String NameArgument(lua_State* state, int index) {
    if (state == nullptr || lua_gettop(state) < index) return Core::String();
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    // The length is passed along because a Lua string may contain zero bytes.
    return text != nullptr ? Core::String(text, length) : Core::String();
}

Core::Object* DataArgument(lua_State* state, int index) {
    if (state == nullptr || lua_gettop(state) < index) return nullptr;
    return ListItemDataArgument(state, index);
}

} // namespace

// Constructor arguments are read from stack indexes 1 and 2, not from kFirstArgument as in the
// methods.
ListItem::ListItem(lua_State* state) : ListItem(NameArgument(state, 1), DataArgument(state, 2)) {}

int ListItem::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int ListItem::ScriptGetName(lua_State* state) { return PushString(state, m_Name); }

int ListItem::ScriptSetName(lua_State* state) {
    if (!HasArgument(state)) return 0;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, kFirstArgument, &length);
    // Lua converts numbers here, so 12 becomes "12". A value that is neither string nor number
    // keeps the old name.
    if (text != nullptr) m_Name = Core::String(text, length);
    return 0;
}

int ListItem::ScriptGetData(lua_State* state) {
    if (!m_Data) {
        lua_pushnil(state);
        return 1;
    }
    return m_Data->PushToLua(state);
}

int ListItem::ScriptSetData(lua_State* state) {
    if (!HasArgument(state)) return 0;
    // A value that holds no engine object yields null, which clears the data and releases the
    // entry's reference.
    m_Data = ListItemDataArgument(state, kFirstArgument);
    return 0;
}

const LuaMethodEntry<ListItem> ListItem::s_ScriptMethods[] = {
    {"GetName", &ListItem::ScriptGetName},
    {"SetName", &ListItem::ScriptSetName},
    {"GetData", &ListItem::ScriptGetData},
    {"SetData", &ListItem::ScriptSetData},
    {nullptr, nullptr},
};

} // namespace GUI
