// The level: its layers, viewports and jukebox, its script and hooks, the game's
// per-frame passes and its teardown.
#include "framework/Level.h"

#include "audio/JukeBox.h"
#include "audio/JukeBoxHost.h"
#include "engine/SceneGraph.h"
#include "framework/Camera.h"
#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Viewport.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptFiles.h"
#include "framework/script/ScriptGlobals.h"
#include "lua.hpp"

#include <algorithm>

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::Level, "Kelvane::Level")

namespace {

// The objects of a layer's update set, held while their passes run.
std::vector<Core::SmartPointer<GameObject>> UpdatedObjects(const Layer& layer) {
    // A copy of the set as it stands now: a pass may change the layer's set without upsetting the
    // loop. An object added meanwhile misses this pass, and one removed meanwhile still gets its
    // call.
    std::vector<Core::SmartPointer<GameObject>> objects;
    objects.reserve(layer.GetUpdateSet().size());
    for (const auto& entry : layer.GetUpdateSet()) objects.push_back(entry.second);
    return objects;
}

} // namespace

Level::Level() = default;

// The script's arguments are not read.
Level::Level(lua_State*) : Level() {}

Level::~Level() {
    // Does nothing when the level is already torn down. When it does run, it leaves m_Script null,
    // so the call below is then handed null.
    TearDown();
    // Also a level whose record said it was torn down lets go of the script it started.
    ScriptEngine::DestroyScript(GetScript());
    // Only this level's own entry is cleared, so destroying an old level leaves a newer current
    // one in place.
    if (GetCurrentLevel() == this) SetCurrentLevel(nullptr);
}

// ---------------------------------------------------------------------------------------
// Layers, viewports, jukebox

Layer* Level::GetLayer(std::uint32_t index) const { return index < m_Layers.size() ? m_Layers[index].Get() : nullptr; }

// With duplicate names the layer appended first is found.
Layer* Level::FindLayer(const Core::String& name) const {
    for (const auto& layer : m_Layers)
        if (layer->GetName() == name) return layer.Get();
    return nullptr;
}

Viewport* Level::GetViewport(std::uint32_t index) const {
    return index < m_Viewports.size() ? m_Viewports[index].Get() : nullptr;
}

Viewport* Level::FindViewport(const Core::String& name) const {
    for (const auto& viewport : m_Viewports)
        if (viewport->GetName() == name) return viewport.Get();
    return nullptr;
}

// The index is the layer's place in the list, so the third layer gets 2. Append a layer once:
// unlike AppendViewport, this does not look for it in the list. Without a scene graph the layer is
// held but its group is not hung anywhere.
void Level::AppendLayer(Layer& layer) {
    layer.SetIndex(static_cast<std::int32_t>(m_Layers.size()));
    m_Layers.emplace_back(&layer);
    if (Engine::SceneGraph* scene = Engine::SceneGraph::GetInstance())
        scene->AddChild(Engine::NodePtr(&layer.GetGroup()));
}

// A viewport already held is not added again, so it is rendered once per pass.
void Level::AppendViewport(Viewport& viewport) {
    for (const auto& held : m_Viewports)
        if (held.Get() == &viewport) return;
    m_Viewports.emplace_back(&viewport);
}

bool Level::RemoveViewport(Viewport& viewport) {
    const auto found = std::find_if(m_Viewports.begin(), m_Viewports.end(),
                                    [&](const Core::SmartPointer<Viewport>& held) { return held.Get() == &viewport; });
    if (found == m_Viewports.end()) return false;
    // Later viewports move down one place, and with it change the index that GetViewport and
    // RenderViewports use. The list may have held the last reference, so a caller that still needs
    // the viewport must hold its own.
    m_Viewports.erase(found);
    return true;
}

void Level::SetJukeBox(JukeBox* jukebox) { m_JukeBox = jukebox; }

void Level::CollectGameObjects(std::vector<GameObject*>& list) const {
    for (const auto& layer : m_Layers) layer->CollectGameObjects(list);
}

void Level::CollectGameObjectsByName(const Core::String& name, std::vector<GameObject*>& list) const {
    for (const auto& layer : m_Layers) layer->CollectGameObjectsByName(name, list);
}

bool Level::AddManagedObject(Core::Object& object, const Core::String& name) {
    // A counted reference from the level to itself would keep it alive until its teardown.
    if (&object == this) return false;
    for (const auto& held : m_ManagedObjects)
        if (held.Get() == &object) return false;
    m_ManagedObjects.emplace_back(&object);
    // Names and objects are matched by position, so both lists must grow and be cleared together.
    m_ManagedNames.push_back(name);
    return true;
}

// ---------------------------------------------------------------------------------------
// Script

LuaScript* Level::GetScript() const {
    // A script made under an earlier generation of the script engine reads as null, so the old
    // pointer is not followed.
    return m_ScriptGeneration == ScriptEngine::GetGeneration() ? m_Script : nullptr;
}

bool Level::CanCallHooks() const {
    const LuaScript* script = GetScript();
    return script != nullptr && !script->IsBusy();
}

// The caller has already pushed the arguments on the script's thread. A busy script does not run
// the hook, so they are popped here to keep its stack level.
void Level::CallHook(const char* name, int arguments) {
    LuaScript* script = GetScript();
    if (script == nullptr) return;
    if (script->IsBusy()) {
        lua_pop(script->GetThread(), arguments);
        return;
    }
    script->CallHook(name, arguments);
}

bool Level::RunScript(bool outsideName) {
    const auto origin = outsideName ? ScriptEngine::ScriptOrigin::Outside : ScriptEngine::ScriptOrigin::Game;
    Core::String path;
    // The path comes first, so a name that gives none fails before a script is created.
    if (!ScriptEngine::MakeScriptPath(m_ScriptName.c_str(), origin, path)) return false;
    LuaScript* script = GetScript();
    if (script == nullptr) {
        script = ScriptEngine::CreateScript();
        if (script == nullptr) return false;
        m_Script = script;
        m_ScriptGeneration = ScriptEngine::GetGeneration();
    }
    lua_State* thread = script->GetThread();
    lua_checkstack(thread, 1);
    // The level becomes the global "self" before the chunk starts, so that both the chunk and its
    // constructor can reach it. If setting it fails, the value is popped again.
    PushToLua(thread);
    if (!ScriptEngine::SetGlobalProtected(thread, "self")) lua_pop(thread, 1);
    script->Start(path.c_str(), !outsideName);
    // Runs whether or not the chunk waits: the constructor finishes the level's building.
    script->CallHook("Constructor");
    // True says that a script was there and was started, not that its chunk ran without an error.
    return true;
}

void Level::OnStart() { CallHook("OnStart"); }

void Level::OnEnd() { CallHook("OnEnd"); }

void Level::Update(float dt) {
    // Tested before anything is pushed on the thread. While the script is busy its Update is
    // skipped, and that frame's dt is not made up later.
    if (!CanCallHooks()) return;
    lua_State* thread = GetScript()->GetThread();
    lua_checkstack(thread, 1);
    lua_pushnumber(thread, dt);
    CallHook("Update", 1);
}

// ---------------------------------------------------------------------------------------
// Passes

void Level::FrameUpdate(float dt) {
    // The level's own hook runs before the layers. The sound listener is placed after them, and
    // the jukebox updates last.
    Update(dt);
    // Indexes and held layers: a script may add a layer while the layers update.
    for (std::size_t i = 0; i < m_Layers.size(); ++i) {
        const Core::SmartPointer<Layer> layer = m_Layers[i];
        layer->Update(dt);
    }
    if (JukeBoxHost* host = GetJukeBoxHost()) Camera::PlaceSoundListener(host->GetSoundEngine());
    if (m_JukeBox) {
        // The local reference keeps the jukebox alive if m_JukeBox is replaced during the update.
        const Core::SmartPointer<JukeBox> jukebox = m_JukeBox;
        jukebox->Update(dt);
    }
}

// Network replicas are left out of both post-update hooks, but UpdateNodeTransforms still covers
// them.
void Level::RunPostUpdateHook1(float dt) {
    for (std::size_t i = 0; i < m_Layers.size(); ++i)
        for (const auto& object : UpdatedObjects(*m_Layers[i]))
            if (!object->IsNetworkReplica()) object->PostUpdateHook1(dt);
}

void Level::RunPostUpdateHook2(float dt) {
    for (std::size_t i = 0; i < m_Layers.size(); ++i)
        for (const auto& object : UpdatedObjects(*m_Layers[i]))
            if (!object->IsNetworkReplica()) object->PostUpdateHook2(dt);
}

void Level::UpdateNodeTransforms() {
    for (std::size_t i = 0; i < m_Layers.size(); ++i)
        for (const auto& object : UpdatedObjects(*m_Layers[i])) object->UpdateNodeTransform();
}

void Level::RenderViewports(float dt) {
    Engine::SceneGraph* scene = Engine::SceneGraph::GetInstance();
    if (scene == nullptr) return;
    // The copy keeps the count given to the scene and the indexes below in agreement, even if the
    // level's list changes while rendering.
    const std::vector<Core::SmartPointer<Viewport>> viewports = m_Viewports;
    scene->SetViewportCount(static_cast<std::int32_t>(viewports.size()));
    for (std::size_t i = 0; i < viewports.size(); ++i) {
        scene->SetCurrentViewportIndex(static_cast<std::int32_t>(i));
        viewports[i]->Render(*scene);
    }
}

void Level::EndAllObjects() {
    for (std::size_t i = 0; i < m_Layers.size(); ++i) {
        const Core::SmartPointer<Layer> layer = m_Layers[i];
        layer->EndAllObjects();
    }
}

void Level::TearDown() {
    if (m_TornDown != 0) return;
    // Set before the work, so that a call coming back in from a layer's teardown returns at once.
    m_TornDown = 1;
    // The copy keeps the layers alive and the loop valid even if the level's list changes during
    // their teardown.
    const std::vector<Core::SmartPointer<Layer>> layers = m_Layers;
    for (const auto& layer : layers) layer->TearDown();
    m_Layers.clear();
    m_Viewports.clear();
    if (m_JukeBox) {
        // Stopped explicitly, since another holder may keep the jukebox alive after this reference
        // goes.
        m_JukeBox->StopMusic();
        m_JukeBox = nullptr;
    }
    // Empties the whole scene, not just this level's groups. Layers of a following level must be
    // appended after this, or their groups are dropped too.
    if (Engine::SceneGraph* scene = Engine::SceneGraph::GetInstance()) scene->RemoveAllChildren();
    ScriptEngine::DestroyScript(GetScript());
    m_Script = nullptr;
    // Released, not deleted: a layer or another script may hold the same object.
    m_ManagedObjects.clear();
    m_ManagedNames.clear();
}

} // namespace Kelvane
