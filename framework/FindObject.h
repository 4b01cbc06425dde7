// Finds an object of the running level by its name and class: the first object of that
// name, lower layer index first and in insertion order within a layer, that is a T (T or
// derived from it). Objects of the name but another class are passed over. The result is
// not counted: use it within the current step.
#pragma once
#include "core/String.h"
#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"

#include <type_traits>

namespace Kelvane {

template <class T>
T* FindObject(const Core::String& name) {
    static_assert(std::is_base_of<GameObject, T>::value, "FindObject looks for game objects");
    const Level* level = GetCurrentLevel();
    if (level == nullptr) return nullptr;
    const std::uint32_t count = level->GetLayersCount();
    for (std::uint32_t index = 0; index < count; ++index) {
        const Layer* layer = level->GetLayer(index);
        const Layer::ObjectList* objects = layer != nullptr ? layer->FindNameList(name) : nullptr;
        if (objects == nullptr) continue;
        for (const auto& object : *objects)
            if (T* typed = dynamic_cast<T*>(object.Get())) return typed;
    }
    return nullptr;
}

} // namespace Kelvane
