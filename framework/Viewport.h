// A rectangle of the window through which a level is drawn: the camera whose view it
// shows, the colour that clears it and an optional background image. The drawing belongs
// to the engine viewport it owns and to the scene graph's traversal.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "framework/Camera.h"
#include "math/Color.h"
#include "math/Point2D.h"

#include <cstdint>

struct lua_State;

namespace Engine {
class SceneGraph;
class Viewport;
} // namespace Engine

#define VIEWPORT_SCRIPT_METHODS(X, Class)                 \
    X(Class, "GetWidth", ScriptGetWidth)                  \
    X(Class, "GetHeight", ScriptGetHeight)                \
    X(Class, "Set", ScriptSet)                            \
    X(Class, "Get", ScriptGet)                            \
    X(Class, "SetWidth", ScriptSetWidth)                  \
    X(Class, "SetHeight", ScriptSetHeight)                \
    X(Class, "SetPosition", ScriptSetPosition)            \
    X(Class, "SetPositionX", ScriptSetPositionX)          \
    X(Class, "SetPositionY", ScriptSetPositionY)          \
    X(Class, "GetPosition", ScriptGetPosition)            \
    X(Class, "GetPositionX", ScriptGetPositionX)          \
    X(Class, "GetPositionY", ScriptGetPositionY)          \
    X(Class, "SetClearColor", ScriptSetClearColor)        \
    X(Class, "GetClearColor", ScriptGetClearColor)        \
    X(Class, "SetCamera", ScriptSetCamera)                \
    X(Class, "GetCamera", ScriptGetCamera)                \
    X(Class, "SetName", ScriptSetName)                    \
    X(Class, "GetName", ScriptGetName)                    \
    X(Class, "SetBackground", ScriptSetBackground)        \
    X(Class, "GetBackground", ScriptGetBackground)

namespace Kelvane {

class Viewport : public Core::Object {
    CORE_DECLARE_CLASS(Kelvane::Viewport)
public:
    static constexpr const char* kScriptName = "Viewport";
    // The rectangle of the registered creator and of Viewport.new without four arguments.
    static constexpr std::int32_t kDefaultWidth = 800;
    static constexpr std::int32_t kDefaultHeight = 600;

    Viewport();
    // Window pixels, origin bottom-left; a negative width or height becomes 0.
    Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // Viewport.new(x, y, width, height); any other number of arguments gives 0, 0, 800, 600.
    explicit Viewport(lua_State* state);
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;
    ~Viewport() override;

    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    std::int32_t GetX() const;
    std::int32_t GetY() const;
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    Math::Point2D GetPosition() const;
    // Width and height below 0 become 0.
    void SetRectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void SetPosition(std::int32_t x, std::int32_t y);
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    void SetClearColor(const Math::Color& color);
    Math::Color GetClearColor() const;

    // Held counted, so a camera torn down and released by its layer stays whole while
    // the viewport can still draw through it. Null: nothing is drawn.
    void SetCamera(Camera* camera) { m_Camera = camera; }
    Camera* GetCamera() const { return m_Camera.Get(); }

    void SetName(const Core::String& name) { m_Name = name; }
    const Core::String& GetName() const { return m_Name; }
    // The texture of that name becomes the engine viewport's background.
    void SetBackground(const Core::String& textureName);
    const Core::String& GetBackground() const { return m_Background; }

    const Core::SmartPointer<Engine::Viewport>& GetEngineViewport() const { return m_EngineViewport; }

    // Draws the game's scene graph through the camera; nothing, not even the clear, without
    // a camera or a scene graph. dt is not used.
    void Render(float dt);
    void Render(Engine::SceneGraph& scene);

    VIEWPORT_SCRIPT_METHODS(LUA_METHOD_DECLARATION, Viewport)
    static const LuaMethodEntry<Viewport> s_ScriptMethods[];

private:
    Core::SmartPointer<Engine::Viewport> m_EngineViewport;
    Core::String m_Name;
    Core::String m_Background;
    Core::SmartPointer<Camera> m_Camera;
};

} // namespace Kelvane
