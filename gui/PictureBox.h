// An image stretched into the inner cell of a skin.
#pragma once

#include "core/SmartPointer.h"
#include "engine/TextRenderContext.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"
#include "renderer/ITexture.h"

namespace GUI {

// Control that shows a named picture inside a skin frame, or the picture alone. The name is what
// gets saved, and the texture is loaded from it again by SetPicture(). m_Image supplies both the
// frame and the cell the picture is stretched into, so it matters even when the frame is hidden.
class PictureBox : public Control {
    CORE_DECLARE_CLASS(GUI::PictureBox)

public:
    static constexpr const char* kScriptName = "PictureBox";
    // The whole default control.
    explicit PictureBox(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptSetPicture(lua_State* state);
    int ScriptGetPicture(lua_State* state);
    int ScriptSetShowOnlyPicture(lua_State* state);
    int ScriptGetShowOnlyPicture(lua_State* state);
    static const LuaMethodEntry<PictureBox> s_ScriptMethods[];

    PictureBox();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnSkinChanged() override;
    void PostUpdate(float seconds) override;
    void UpdatePosition() override;

    void SetPicture(const Core::String& name);
    const Core::String& GetPicture() const { return m_PictureName; }
    void SetShowOnlyPicture(bool show) { m_ShowOnlyPicture = show; }
    bool GetShowOnlyPicture() const { return m_ShowOnlyPicture; }
    GuiImage* GetImage() const { return m_Image.Get(); }
    // Set when the picture was queued by the last draw.
    bool DrewPicture() const { return m_DrewPicture; }

private:
    Core::String m_PictureName;
    // Replaced with each SetPicture() call; nothing is drawn while it is empty.
    Core::SmartPointer<Engine::TextRenderContext> m_PictureContext;
    Core::SmartPointer<Renderer::ITexture> m_Picture;
    Core::SmartPointer<GuiImage> m_Image;
    // Hides the frame without changing where the picture lies.
    bool m_ShowOnlyPicture = false;
    bool m_DrewPicture = false;
};

} // namespace GUI
