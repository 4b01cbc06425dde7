// One level of the game: its layers of game objects in index order, the viewports that
// draw them, an optional jukebox, the clear colour and an optional level script with the
// hooks OnStart, OnEnd and Update. The game drives it through fixed per-frame passes.
#pragma once
#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "framework/LevelScriptMethods.h"
#include "math/Color.h"

#include <cstdint>
#include <vector>

struct lua_State;
class LuaScript;

namespace Kelvane {

class StateHash;

class GameObject;
class JukeBox;
class Layer;
class Viewport;

class Level : public Core::Object {
    CORE_DECLARE_CLASS(Kelvane::Level)
public:
    static constexpr const char* kScriptName = "Level";
    static constexpr int kMaxObjectFunctionResults = 200;

    Level();
    // Script constructor: the same empty level.
    explicit Level(lua_State* state);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    ~Level() override;

    LuaScript* GetScriptEngine() override { return GetScript(); }
    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Hooks of the level script; the game's level classes override them.
    virtual void OnStart();
    virtual void OnEnd();
    virtual void Update(float dt);
    // Adds what a derived level keeps beyond its objects (its own counters) to the game's
    // state hash; replays compare it.
    virtual void AddToStateHash(StateHash&) const {}
    // Runs once a loaded game has replaced the running one, after its objects rebuilt
    // (OnStart does not run again for a level read from a save). It makes again what the
    // level's start made outside every record, such as the collision shapes of its buttons.
    virtual void RebuildAfterLoad() {}

    std::uint32_t GetLayersCount() const { return static_cast<std::uint32_t>(m_Layers.size()); }
    Layer* GetLayer(std::uint32_t index) const;
    Layer* FindLayer(const Core::String& name) const;
    std::uint32_t GetViewportsCount() const { return static_cast<std::uint32_t>(m_Viewports.size()); }
    Viewport* GetViewport(std::uint32_t index) const;
    Viewport* FindViewport(const Core::String& name) const;

    // The layer takes the next index and its group joins the game's scene graph. The same
    // layer appended twice is there twice.
    void AppendLayer(Layer& layer);
    // Once per viewport.
    void AppendViewport(Viewport& viewport);
    bool RemoveViewport(Viewport& viewport);
    void SetJukeBox(JukeBox* jukebox);
    JukeBox* GetJukeBox() const { return m_JukeBox.Get(); }

    void CollectGameObjects(std::vector<GameObject*>& list) const;
    void CollectGameObjectsByName(const Core::String& name, std::vector<GameObject*>& list) const;

    // Held counted and released with the level; the level itself and a repeat are refused.
    bool AddManagedObject(Core::Object& object, const Core::String& name);
    std::size_t GetManagedObjectCount() const { return m_ManagedObjects.size(); }

    void SetName(const Core::String& name) { m_Name = name; }
    const Core::String& GetName() const { return m_Name; }
    void SetScriptName(const Core::String& name) { m_ScriptName = name; }
    const Core::String& GetScriptName() const { return m_ScriptName; }
    void SetClearColor(const Math::Color& color) { m_ClearColor = color; }
    const Math::Color& GetClearColor() const { return m_ClearColor; }
    void SetClearBackBuffer(bool clear) { m_ClearBackBuffer = clear ? 1 : 0; }
    bool GetClearBackBuffer() const { return m_ClearBackBuffer != 0; }
    bool IsTornDown() const { return m_TornDown != 0; }

    // The level script; null before RunScript and once the script engine has restarted.
    LuaScript* GetScript() const;
    // Starts (or starts again) the level script and calls its "Constructor". A name read
    // from a saved game (`outsideName`) must name a source file inside the scripts directory.
    bool RunScript(bool outsideName = false);
    void TearDown();

    // The game's passes, in frame order.
    void FrameUpdate(float dt);
    void RunPostUpdateHook1(float dt);
    void RunPostUpdateHook2(float dt);
    void UpdateNodeTransforms();
    void RenderViewports(float dt);
    void EndAllObjects();

    LEVEL_SCRIPT_METHODS(LUA_METHOD_DECLARATION, Level)
    static const LuaMethodEntry<Level> s_ScriptMethods[];

private:
    bool CanCallHooks() const;
    void CallHook(const char* name, int arguments = 0);

    LuaScript* m_Script = nullptr;
    std::uint32_t m_ScriptGeneration = 0;
    std::vector<Core::SmartPointer<Core::Object>> m_ManagedObjects;
    std::vector<Core::String> m_ManagedNames;
    Core::String m_ScriptName;
    std::vector<Core::SmartPointer<Layer>> m_Layers;
    std::vector<Core::SmartPointer<Viewport>> m_Viewports;
    Math::Color m_ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    Core::String m_Name;
    Core::SmartPointer<JukeBox> m_JukeBox;
    std::uint8_t m_TornDown = 0;
    std::uint8_t m_ClearBackBuffer = 0;
};

} // namespace Kelvane
