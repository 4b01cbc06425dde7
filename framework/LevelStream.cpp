// The level's record in an object stream: layers, viewports, the clear colour, name and
// jukebox, the flags, the script name, the sprites' collision partners, then what the
// level script saves.
#include "framework/Level.h"

#include "audio/JukeBox.h"
#include "core/File.h"
#include "framework/Layer.h"
#include "framework/Sprite.h"
#include "framework/Viewport.h"
#include "framework/script/LuaScript.h"

namespace Kelvane {

namespace {

// Object references take at least their presence byte each.
bool ReadReferenceCount(Core::File& file, std::uint32_t& count) {
    if (!file.ReadUInt32(count)) return false;
    if (count > file.GetBytesLeft()) {
        file.SetFailed();
        return false;
    }
    return true;
}

} // namespace

void Level::Save(Core::File& file) {
    file.WriteUInt32(static_cast<std::uint32_t>(m_Layers.size()));
    for (const auto& layer : m_Layers) file.WriteObject(layer.Get());
    file.WriteUInt32(static_cast<std::uint32_t>(m_Viewports.size()));
    for (const auto& viewport : m_Viewports) file.WriteObject(viewport.Get());
    file.WriteFloat(m_ClearColor.r);
    file.WriteFloat(m_ClearColor.g);
    file.WriteFloat(m_ClearColor.b);
    file.WriteFloat(m_ClearColor.a);
    Core::WriteString(file, m_Name);
    file.WriteObject(m_JukeBox.Get());
    file.WriteByte(m_TornDown);
    file.WriteByte(m_ClearBackBuffer);
    LuaScript* script = GetScript();
    Core::WriteString(file, script != nullptr ? m_ScriptName : Core::String());
    // Sprites name the partners of their restored collision results by identifier.
    std::vector<GameObject*> objects;
    CollectGameObjects(objects);
    for (GameObject* object : objects)
        if (auto* sprite = dynamic_cast<Sprite*>(object)) sprite->SaveCollisionPartners(file);
    if (script != nullptr && !script->IsBusy()) {
        for (const auto& managed : m_ManagedObjects) managed->Save(file);
        CallHook("Save");
    }
}

void Level::Load(Core::File& file) {
    std::uint32_t count = 0;
    if (!ReadReferenceCount(file, count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        Core::SmartPointer<Layer> layer;
        file >> layer;
        if (file.HasFailed()) return;
        if (layer) AppendLayer(*layer);
    }
    if (!ReadReferenceCount(file, count)) return;
    std::vector<Core::SmartPointer<Viewport>> viewports;
    for (std::uint32_t i = 0; i < count; ++i) {
        Core::SmartPointer<Viewport> viewport;
        file >> viewport;
        if (file.HasFailed()) return;
        // The passes draw through every entry: an empty one is not kept.
        if (viewport) viewports.push_back(viewport);
    }
    m_Viewports = viewports;

    float color[4] = {m_ClearColor.r, m_ClearColor.g, m_ClearColor.b, m_ClearColor.a};
    if (file.ReadFloats(color, 4)) m_ClearColor = Math::Color{color[0], color[1], color[2], color[3]};
    Core::String name;
    Core::ReadString(file, name);
    if (file.HasFailed()) return;
    m_Name = name;
    Core::SmartPointer<JukeBox> jukebox;
    file >> jukebox;
    if (file.HasFailed()) return;
    m_JukeBox = jukebox;
    file.ReadByte(m_TornDown);
    file.ReadByte(m_ClearBackBuffer);
    Core::String scriptName;
    Core::ReadString(file, scriptName);
    if (file.HasFailed()) return;
    m_ScriptName = scriptName;
    std::vector<GameObject*> objects;
    CollectGameObjects(objects);
    for (GameObject* object : objects) {
        if (file.HasFailed()) return;
        if (auto* sprite = dynamic_cast<Sprite*>(object)) sprite->LoadCollisionPartners(file, this);
    }
    if (file.HasFailed()) return;
    if (m_ScriptName.empty()) return;
    RunScript(true);
    if (!CanCallHooks()) return;
    // The objects the script's constructor handed over again read their data, in order.
    for (std::size_t i = 0; i < m_ManagedObjects.size() && !file.HasFailed(); ++i) {
        const Core::SmartPointer<Core::Object> managed = m_ManagedObjects[i];
        managed->Load(file);
    }
    CallHook("Load");
}

} // namespace Kelvane
