// A value between a minimum and a maximum shown as a row of 16-pixel blocks inside a
// framed background.
#pragma once

#include "core/SmartPointer.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"

#include <vector>

namespace GUI {

Math::Color ColorFromBytes(int r, int g, int b, int a);

class ProgressBar : public Control {
    CORE_DECLARE_CLASS(GUI::ProgressBar)

public:
    static constexpr const char* kScriptName = "ProgressBar";
    // The whole default control.
    explicit ProgressBar(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptSetMinimum(lua_State* state);
    int ScriptGetMinimum(lua_State* state);
    int ScriptSetMaximum(lua_State* state);
    int ScriptGetMaximum(lua_State* state);
    int ScriptSetValue(lua_State* state);
    int ScriptGetValue(lua_State* state);
    static const LuaMethodEntry<ProgressBar> s_ScriptMethods[];

    static constexpr float kBlockWidth = 16.0f;

    ProgressBar();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void PostUpdate(float seconds) override;
    void UpdatePosition() override {}

    void SetMinimum(float minimum) { m_Minimum = minimum; }
    float GetMinimum() const { return m_Minimum; }
    void SetMaximum(float maximum) { m_Maximum = maximum; }
    float GetMaximum() const { return m_Maximum; }
    void SetValue(float value);
    float GetValue() const { return m_Value; }

    std::size_t GetBlockCount() const { return m_Blocks.size(); }
    // Blocks the current value fills; 0 when the range or the bar has no size.
    std::size_t GetFilledBlockCount() const;
    GuiImage* GetBackground() const { return m_Background.Get(); }
    GuiImage* GetBlock(std::size_t index) const { return m_Blocks[index].Get(); }

private:
    Core::SmartPointer<GuiImage> m_Background;
    std::vector<Core::SmartPointer<GuiImage>> m_Blocks;
    float m_Minimum = 0.0f;
    float m_Maximum = 100.0f;
    float m_Value = 0.0f;
};

} // namespace GUI
