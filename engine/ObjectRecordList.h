// Reading a counted list of object records, as groups read their children and
// sprites their animations.
#pragma once

#include "core/File.h"
#include "core/SmartPointer.h"

#include <cstdint>
#include <vector>

namespace Engine {

// Reads an i32 count, then that many object records of class T, appended to `list`.
// `accept` is called with each object before it is appended and may refuse it (a node
// that another group holds); a refused record, a record of another class or a count
// beyond the bytes left fails the stream. An empty record (presence byte 0) adds nothing.
template <class T, class Accept>
void ReadObjectRecordList(Core::File& file, std::vector<Core::SmartPointer<T>>& list, Accept accept) {
    std::int32_t count = 0;
    if (!file.ReadInt32(count)) return;
    // Every record takes at least its presence byte.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.GetBytesLeft()) {
        file.SetFailed();
        return;
    }
    for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
        Core::Object* object = file.ReadObject();
        if (object == nullptr) continue;
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr || !accept(*typed)) {
            // Freed by the stream when nothing else holds it.
            file.RefuseReadObject(object);
            return;
        }
        list.push_back(Core::SmartPointer<T>(typed));
    }
}

template <class T>
void ReadObjectRecordList(Core::File& file, std::vector<Core::SmartPointer<T>>& list) {
    ReadObjectRecordList(file, list, [](T&) { return true; });
}

} // namespace Engine
