// A push button: a skin image whose frame follows the button's state, and its text
// centred on the image's centre slice.
#pragma once

#include "core/SmartPointer.h"
#include "engine/TextRenderContext.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"
#include "renderer/ITexture.h"

#include <cstdint>

namespace GUI {

class Button : public Control {
    CORE_DECLARE_CLASS(GUI::Button)

public:
    static constexpr const char* kScriptName = "Button";
    // The whole default control.
    explicit Button(lua_State* state);
    int PushToLua(lua_State* state) override;
    static const LuaMethodEntry<Button> s_ScriptMethods[];

    enum State : std::int32_t { Normal = 0, Pressed = 1, Hovered = 2, Disabled = 3, Focused = 4, kStateCount };

    Button();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void SetPosition(const Math::Point2D& position) override;
    using Control::SetPosition;
    void SetVisible(bool visible) override;
    void SetModulationColor(const Math::Color& color) override;
    void OnClick() override;
    void OnAuxiliaryEvent() override;
    void OnMouseClick() override;
    void OnMouseDoubleClick() override;
    void OnMouseHover() override;
    void OnMouseMove(const MouseEventArgs& args) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void PostUpdate(float seconds) override;
    void UpdatePosition() override;
    void OnEnabledChanged() override;
    void OnOpacityChanged() override;
    void Focus() override;
    void Unfocus() override;

    void SetNormalFrame(std::int32_t frame) { m_Frames[Normal] = frame; }
    void SetPressedFrame(std::int32_t frame) { m_Frames[Pressed] = frame; }
    void SetHoveredFrame(std::int32_t frame) { m_Frames[Hovered] = frame; }
    void SetDisabledFrame(std::int32_t frame) { m_Frames[Disabled] = frame; }
    void SetFocusedFrame(std::int32_t frame) { m_Frames[Focused] = frame; }
    void ApplyStateFrame();
    void ApplyFrame();

    State GetState() const { return m_State; }
    GuiImage* GetImage() const { return m_Image.Get(); }
    // Where the text was last laid out (bottom-left), for callers that check the layout.
    const Math::Point2D& GetTextOrigin() const { return m_TextOrigin; }

private:
    void PlaceImage();

    std::int32_t m_Frames[kStateCount] = {0, 1, 2, 4, 3};
    State m_State = Normal;
    Core::SmartPointer<GuiImage> m_Image;
    Core::SmartPointer<Engine::TextRenderContext> m_ArrowContext;
    Core::SmartPointer<Renderer::ITexture> m_Arrow;
    Core::SmartPointer<Renderer::ITexture> m_ArrowDisabled;
    Math::Point2D m_TextOrigin{0.0f, 0.0f};
};

// A picture loaded with mipmaps; null without a renderer or when it cannot be read.
Core::SmartPointer<Renderer::ITexture> LoadGuiPicture(const Core::String& path);

} // namespace GUI
