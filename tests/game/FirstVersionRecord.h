// Reading a record as a build before the game state wrote it, at record version 1: the
// same record without its class's state fields (which come last) read as a new object, or
// a record of the earlier layout read into an object made beforehand.
#pragma once

#include "core/File.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "framework/StateFields.h"

#include <cstdint>
#include <vector>

namespace FirstVersion {

// The object read from `record` less its last `fields` bytes, and whether the read took
// every byte without failing (null and false when it failed).
inline Core::SmartPointer<Core::Object> Read(const std::vector<std::uint8_t>& record, std::size_t fields,
                                             bool* wholeRecord = nullptr) {
    if (wholeRecord != nullptr) *wholeRecord = false;
    if (fields > record.size()) return Core::SmartPointer<Core::Object>();
    Core::MemoryFile in(record.data(), record.size() - fields);
    in.SetRecordVersion(1);
    Core::SmartPointer<Core::Object> object;
    in >> object;
    if (in.HasFailed()) return Core::SmartPointer<Core::Object>();
    if (wholeRecord != nullptr) *wholeRecord = in.GetBytesLeft() == 0;
    return object;
}

// `record` read at record version 1 by `object`'s own Load (an object made beforehand, so
// that the fields it holds can be compared after); true when the read took every byte
// without failing.
inline bool LoadInto(Core::Object& object, const std::uint8_t* record, std::size_t size) {
    Core::MemoryFile in(record, size);
    in.SetRecordVersion(1);
    object.Load(in);
    return !in.HasFailed() && in.GetBytesLeft() == 0;
}
inline bool LoadInto(Core::Object& object, const Core::MemoryFile& record) {
    return LoadInto(object, record.GetData(), record.GetSize());
}
inline bool LoadInto(Core::Object& object, const std::vector<std::uint8_t>& record) {
    return LoadInto(object, record.data(), record.size());
}

// The bytes a state struct takes in a record.
template <class Fields>
std::size_t FieldsSize(Fields& fields) {
    Core::MemoryFile out;
    Kelvane::SaveFields(out, fields);
    return out.GetSize();
}

} // namespace FirstVersion
