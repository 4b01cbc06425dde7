// A game object that shows a string in a bitmap font, in the world or over it as a HUD
// object; bound to scripts as "Text".
#pragma once

#include "engine/Text.h"
#include "framework/GameObject.h"

namespace Kelvane {

class Text : public GameObject {
    CORE_DECLARE_CLASS(Kelvane::Text)
public:
    static constexpr const char* kScriptName = "Text";

    // Made by the class registry: an empty text in the default font.
    Text();
    // `fontName` is a font path without extension, as the font cache takes it.
    Text(const Core::String& text, const Core::String& fontName);
    // Text.new(text, font name); with fewer arguments the object has no engine text.
    explicit Text(lua_State* state);
    Text(const Text& source);
    ~Text() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void NetworkSave(Core::File& file) override;
    void NetworkLoad(Core::File& file) override;
    void NetworkSyncSend(Core::File& file) override;
    void NetworkSyncReceive(Core::File& file) override;
    void SyncEngineNode(float dt) override;

    // Without an engine text the setters do nothing and the getters answer empty.
    void SetText(const Core::String& text);
    Core::String GetText() const;
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;
    // Null only for an object made by Text.new with fewer than two arguments.
    Engine::Text* GetEngineText() const { return m_EngineText.Get(); }

    // The font path of a font name read from a record: the executable directory +
    // "\Resources\Fonts\" + name + "\" + name. Only the name's last path component is
    // kept, so a record cannot reach outside the fonts directory; a name that keeps
    // nothing ("", ".", "..") gives the empty path, the default font.
    static Core::String GetRecordFontPath(const Core::String& name);

    int ScriptSetText(lua_State* state);
    int ScriptGetText(lua_State* state);
    int ScriptSetHUDObject(lua_State* state);
    int ScriptIsHUDObject(lua_State* state);
    static const LuaMethodEntry<Text> s_ScriptMethods[];

private:
    void MakeEngineText(const Core::String& text, const Core::String& fontName);
    void ApplyFont(const Core::String& fontName);

    Core::SmartPointer<Engine::Text> m_EngineText;
};

} // namespace Kelvane
