// The GUI's window: caption, three borders, a close button, a background picture over
// the client area and the caption text; it can be dragged by its caption and made modal.
#pragma once

#include "core/SmartPointer.h"
#include "engine/TextRenderContext.h"
#include "gui/Button.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"
#include "renderer/ITexture.h"

namespace GUI {

// Keeps the state of a draggable window and lets Lua and C++ drive it through the same fields: the
// Script methods read their arguments and lead to the plain setters and getters. The overrides are
// where the control base passes in mouse, size, skin, visibility and per-frame events. Dragging,
// flashing and modality therefore live in members that persist from one such call to the next.
// Frame images, close button and picture are held by smart pointers, while the getters lend raw
// pointers. Derived forms can hook in through the two empty virtuals for joining the HUD and
// closing.
class Form : public Control {
    CORE_DECLARE_CLASS(GUI::Form)

public:
    static constexpr const char* kScriptName = "Form";
    // The whole default form.
    explicit Form(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptClose(lua_State* state);
    int ScriptSetModal(lua_State* state);
    int ScriptGetModal(lua_State* state);
    int ScriptSetShowOnlyControls(lua_State* state);
    int ScriptGetShowOnlyControls(lua_State* state);
    int ScriptSetPicture(lua_State* state);
    int ScriptGetPicture(lua_State* state);
    int ScriptSetInactiveModulationColor(lua_State* state);
    int ScriptGetInactiveModulationColor(lua_State* state);
    int ScriptSetCloseButtonVisible(lua_State* state);
    int ScriptGetCloseButtonVisible(lua_State* state);
    int ScriptSetCaptionHeight(lua_State* state);
    int ScriptGetCaptionHeight(lua_State* state);
    int ScriptSetBottomBorderHeight(lua_State* state);
    int ScriptGetBottomBorderHeight(lua_State* state);
    int ScriptSetLeftBorderWidth(lua_State* state);
    int ScriptGetLeftBorderWidth(lua_State* state);
    int ScriptSetRightBorderWidth(lua_State* state);
    int ScriptGetRightBorderWidth(lua_State* state);
    // Declared without a size because the definition sets it; readers have to stop at the entry
    // whose name is null.
    static const LuaMethodEntry<Form> s_ScriptMethods[];

    // In the unit of the update calls, seconds. One toggle interval is an eighth of kFlashDuration
    // (0.1 against 0.8), so changing either constant alone changes how many intervals fit into a
    // flash.
    static constexpr float kFlashToggle = 0.1f;
    static constexpr float kFlashDuration = 0.8f;

    // The script constructor delegates here, so forms made from Lua and from C++ start with the
    // same member defaults.
    Form();

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Declaring this overload hides every other SetPosition of the base by C++ name lookup; the
    // using declaration below brings them back for callers that hold a Form.
    void SetPosition(const Math::Point2D& position) override;
    using Control::SetPosition;
    void SetVisible(bool visible) override;
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void PreUpdate(float seconds) override;
    void PostUpdate(float seconds) override;
    Math::Point2D GetClientOrigin() const override;
    void UpdatePosition() override;
    void OnOpacityChanged() override;
    void Unfocus() override;
    void UpdateClientRectangle() override;
    // Called by the HUD when the form joins it.
    virtual void OnAddedToHud() {}
    // Called when the form closes, before its destruction is scheduled.
    virtual void OnClose() {}

    void SetModal(bool modal);
    bool GetModal() const { return m_Modal; }
    void Flash();
    bool IsFlashing() const { return m_Flashing; }
    void Close();
    void SetPicture(const Core::String& path);
    const Core::String& GetPicture() const { return m_PictureName; }
    bool IsInCaption() const;
    void SetShowOnlyControls(bool show);
    bool GetShowOnlyControls() const { return m_ShowOnlyControls; }
    void SetCloseButtonVisible(bool visible);
    bool GetCloseButtonVisible() const { return m_CloseButtonVisible; }
    // Stores the colour and nothing more, so it does not touch the colour last drawn, which is
    // kept apart in m_DrawnColor.
    void SetInactiveModulationColor(const Math::Color& color) { m_InactiveColor = color; }
    const Math::Color& GetInactiveModulationColor() const { return m_InactiveColor; }
    void SetCaptionHeight(float height);
    float GetCaptionHeight() const { return m_CaptionHeight; }
    void SetBottomBorderHeight(float height);
    float GetBottomBorderHeight() const { return m_BottomBorder; }
    void SetLeftBorderWidth(float width);
    float GetLeftBorderWidth() const { return m_LeftBorder; }
    void SetRightBorderWidth(float width);
    float GetRightBorderWidth() const { return m_RightBorder; }

    Button* GetCloseButton() const { return m_CloseButton.Get(); }
    // The index is a FrameImage value, 0 to 3, and is not range-checked. The form keeps its
    // reference, so the caller must not delete the image.
    GuiImage* GetFrameImage(int index) const { return m_FrameImages[index].Get(); }
    bool IsDragging() const { return m_Dragging; }
    // The colour the frame was last drawn in.
    const Math::Color& GetDrawnColor() const { return m_DrawnColor; }

private:
    // The values index m_FrameImages, and kFrameImageCount gives that array its size of 4. A new
    // image has to be added before the count, and reordering changes what GetFrameImage() returns
    // for a given number.
    enum FrameImage { Caption = 0, BottomBorder, LeftBorder, RightBorder, kFrameImageCount };

    void OnCloseClicked(Control* sender);
    void SizeFrameImages();
    void PlaceFrameImages();
    void LayoutCloseButton();
    void ApplyCloseButtonVisibility();
    void BordersChanged();

    Core::SmartPointer<GuiImage> m_FrameImages[kFrameImageCount];
    Core::SmartPointer<Button> m_CloseButton;
    Core::String m_PictureName;
    Core::SmartPointer<Engine::TextRenderContext> m_PictureContext;
    Core::SmartPointer<Renderer::ITexture> m_Picture;
    bool m_CloseButtonVisible = true;
    bool m_ShowOnlyControls = false;
    bool m_Flashing = false;
    bool m_FlashPhase = true;
    bool m_Modal = false;
    float m_FlashToggleTimer = 0.0f;
    float m_FlashElapsed = 0.0f;
    float m_CaptionHeight = 32.0f;
    float m_BottomBorder = 8.0f;
    float m_LeftBorder = 8.0f;
    float m_RightBorder = 8.0f;
    // Byte colour 129, 169, 232 scaled to the 0 to 1 range, about 0.51, 0.66 and 0.91, fully
    // opaque.
    Math::Color m_InactiveColor{129.0f / 255.0f, 169.0f / 255.0f, 232.0f / 255.0f, 1.0f};
    bool m_Dragging = false;
    Math::Point2D m_DragOffset{0.0f, 0.0f};
    Math::Color m_DrawnColor{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace GUI
