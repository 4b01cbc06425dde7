// A horizontal or vertical scroll bar: an arrow box at each end, a track and a thumb.
// Arrows step by the small change, the track by the large change (both repeat while the
// button is held), and the thumb can be dragged. List boxes and text edits embed one.
#pragma once

#include "core/SmartPointer.h"
#include "engine/TextRenderContext.h"
#include "gui/Control.h"
#include "gui/GuiImage.h"
#include "renderer/ITexture.h"

#include <cstdint>

namespace GUI {

// Ties a float value and its range to the boxes and pictures that show it as a thumb on a track.
// Input and frame events arrive through the overridden Control methods, while owners and scripts
// change the range, the steps and the value through the setters. What is being held down is kept
// in the repeat flags and m_RepeatTimer, so it lasts from one frame to the next. Listeners attach
// to m_ValueChanged, which OnValueChanged raises with the bar as its argument.
class ScrollBar : public Control {
    CORE_DECLARE_CLASS(GUI::ScrollBar)

public:
    static constexpr const char* kScriptName = "ScrollBar";
    // The whole default bar; an optional number picks the orientation (1 vertical).
    explicit ScrollBar(lua_State* state);
    int PushToLua(lua_State* state) override;
    int ScriptSetSmallChange(lua_State* state);
    int ScriptGetSmallChange(lua_State* state);
    int ScriptSetLargeChange(lua_State* state);
    int ScriptGetLargeChange(lua_State* state);
    int ScriptSetMinimum(lua_State* state);
    int ScriptGetMinimum(lua_State* state);
    int ScriptSetMaximum(lua_State* state);
    int ScriptGetMaximum(lua_State* state);
    int ScriptSetValue(lua_State* state);
    int ScriptGetValue(lua_State* state);
    // Declared without a length, so the {nullptr, nullptr} entry that closes the definition has to
    // stay last.
    static const LuaMethodEntry<ScrollBar> s_ScriptMethods[];

    // m_Orientation holds this as a plain int32, and IsVertical tests for 1 alone, so any other
    // number counts as horizontal there.
    enum Orientation : std::int32_t { Horizontal = 0, Vertical = 1 };
    // kImageCount sizes m_Images and must stay last; a new part goes before it.
    enum Image { TrackBeforeImage = 0, TrackAfterImage, FirstArrowImage, SecondArrowImage, ThumbImage, kImageCount };
    // A held arrow or track steps again after this long, then at every repeat interval.
    static constexpr float kRepeatDelay = 0.5f;
    // In seconds: a button held for one second repeats first at 0.5 s and then about ten more
    // times.
    static constexpr float kRepeatInterval = 0.05f;
    static constexpr float kMinimumThumb = 8.0f;

    ScrollBar();
    // ScrollBar(0) picks this constructor, since an int matches it exactly while the lua_State one
    // would need a null pointer conversion.
    explicit ScrollBar(std::int32_t orientation);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void Initialize(std::int32_t orientation);

    // Declaring this override hides the base class's other SetPosition overloads, so the using
    // line below has to stay for them to be callable on a bar.
    void SetPosition(const Math::Point2D& position) override;
    using Control::SetPosition;
    void SetVisible(bool visible) override;
    void SetModulationColor(const Math::Color& color) override;
    void OnClick() override;
    void OnAuxiliaryEvent() override;
    void OnMouseClick() override;
    void OnMouseDoubleClick() override;
    void OnMouseEnter() override;
    void OnMouseHover() override;
    void OnMouseLeave() override;
    void OnMouseMove(const MouseEventArgs& args) override;
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void OnSkinChanged() override;
    void PreUpdate(float seconds) override;
    void PostUpdate(float seconds) override;
    void UpdatePosition() override;
    void UpdateDepth() override;
    // The empty body replaces the base class's reaction, so a change of the enabled state starts
    // no work here.
    void OnEnabledChanged() override {}
    void Focus() override;
    void Unfocus() override;
    // A subclass that overrides this must call it or raise the event itself, or the handlers of
    // m_ValueChanged hear nothing from this call.
    virtual void OnValueChanged() { m_ValueChanged.Raise(this); }

    // The range keeps at least one unit: a maximum at or below the minimum would divide
    // by zero when the thumb is placed.
    void SetMinimum(float minimum);
    void SetMaximum(float maximum);
    void SetSmallChange(float change);
    void SetLargeChange(float change);
    void SetValueSilently(float value);
    void SetValueAndNotify(float value);
    // Just stores the number, as SetClipRectangle does with its box; neither recomputes the
    // layout.
    void SetFrameBase(std::int32_t base) { m_FrameBase = base; }
    void SetClipRectangle(const NRectangle& clip) { m_ClipRectangle = clip; }

    float GetMinimum() const { return m_Minimum; }
    float GetMaximum() const { return m_Maximum; }
    float GetValueFloat() const { return m_Value; }
    float GetSmallChange() const { return m_SmallChange; }
    float GetLargeChange() const { return m_LargeChange; }
    std::int32_t GetOrientation() const { return m_Orientation; }
    std::int32_t GetFrameBase() const { return m_FrameBase; }
    // Refers to the bar's own member: it shows later changes and must not outlive the bar.
    // GetThumbPosition works the same way.
    const NRectangle& GetClipRectangle() const { return m_ClipRectangle; }
    float GetArrowSize() const { return m_ArrowSize; }
    float GetThumbWidth() const { return m_ThumbWidth; }
    float GetThumbHeight() const { return m_ThumbHeight; }
    const Math::Point2D& GetThumbPosition() const { return m_ThumbPosition; }
    float GetRepeatTimer() const { return m_RepeatTimer; }
    bool IsDragging() const { return m_Dragging; }
    // The pointer is borrowed from the slot in m_Images, which keeps its own reference. The index
    // is not checked, so it must name one of the parts and not kImageCount.
    GuiImage* GetImage(Image image) const { return m_Images[image].Get(); }
    // Hands out the event itself and not a copy, so handlers added through it are the ones
    // OnValueChanged reaches.
    ControlEvent& GetValueChangedEvent() { return m_ValueChanged; }

    // Boxes of the parts in GUI coordinates, from the current origin and thumb.
    NRectangle GetThumbRectangle() const;
    NRectangle GetFirstArrowRectangle() const;
    NRectangle GetSecondArrowRectangle() const;
    NRectangle GetTrackBeforeRectangle() const;
    NRectangle GetTrackAfterRectangle() const;

private:
    bool IsVertical() const { return m_Orientation == Vertical; }
    // With the default bounds this is 100 - 0 = 100. Thumb placement divides by it, which is why
    // the bounds must stay apart.
    float Range() const { return m_Maximum - m_Minimum; }
    void KeepRange();
    void ComputeThumbSize();
    void PlaceThumb();
    void ComputeLayout();
    bool MouseIn(const NRectangle& rectangle) const;
    void LoadPictures();
    void StepRepeat();
    void StopRepeat();
    void DrawPart(GuiImage* image, const Math::Point2D& at, float width, float height, std::int32_t frame,
                  float depth, float opacity, const NRectangle& clip);
    // Context, box and picture all come from the caller, so one routine can serve either arrow
    // with either of its pictures.
    void DrawArrow(const Core::SmartPointer<Engine::TextRenderContext>& context, const NRectangle& box,
                   const Core::SmartPointer<Renderer::ITexture>& picture);

    ControlEvent m_ValueChanged;
    NRectangle m_ClipRectangle;
    Math::Point2D m_DragStart{0.0f, 0.0f};
    Math::Point2D m_Origin{0.0f, 0.0f};
    Math::Point2D m_TrackBeforePosition{0.0f, 0.0f};
    Math::Point2D m_TrackAfterPosition{0.0f, 0.0f};
    Math::Point2D m_FirstArrowPosition{0.0f, 0.0f};
    Math::Point2D m_SecondArrowPosition{0.0f, 0.0f};
    Math::Point2D m_ThumbPosition{0.0f, 0.0f};
    Math::Point2D m_TrackStart{0.0f, 0.0f};
    Core::SmartPointer<GuiImage> m_Images[kImageCount];
    std::int32_t m_Orientation = Horizontal;
    std::int32_t m_FrameBase = 0;
    float m_Minimum = 0.0f;
    float m_Maximum = 100.0f;
    float m_Value = 0.0f;
    // With the default range of 0 to 100, a hundred small steps or ten large ones cross the whole
    // bar.
    float m_SmallChange = 1.0f;
    float m_LargeChange = 10.0f;
    float m_DragStartValue = 0.0f;
    float m_ArrowSize = 16.0f;
    float m_TrackLength = 0.0f;
    float m_TrackBeforeLength = 0.0f;
    float m_TrackAfterLength = 0.0f;
    float m_ThumbWidth = 0.0f;
    float m_ThumbHeight = 0.0f;
    float m_RepeatTimer = 0.0f;
    bool m_Dragging = false;
    // One flag for each pairing of arrow or page with a direction. They start false, so a new bar
    // has no step pending.
    bool m_RepeatArrowDecrease = false;
    bool m_RepeatArrowIncrease = false;
    bool m_RepeatPageDecrease = false;
    bool m_RepeatPageIncrease = false;
    Core::SmartPointer<Engine::TextRenderContext> m_FirstArrowContext;
    Core::SmartPointer<Engine::TextRenderContext> m_SecondArrowContext;
    Core::SmartPointer<Renderer::ITexture> m_FirstArrow;
    Core::SmartPointer<Renderer::ITexture> m_SecondArrow;
    Core::SmartPointer<Renderer::ITexture> m_FirstArrowDisabled;
    Core::SmartPointer<Renderer::ITexture> m_SecondArrowDisabled;
};

} // namespace GUI
