// Record checks the spear tests share: a spear written to the object stream and read back
// as a new object, the record layout of builds before records carried the game's state,
// and a spear's state fields as bytes, to compare two spears field by field.
#pragma once

#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/StateFields.h"
#include "game/player/SpearClass.h"

#include <string>

namespace SpearRecord {

// The fields as the record writes them.
template <class Fields>
std::string FieldBytes(const Fields& fields) {
    Core::MemoryFile file;
    Kelvane::SaveFields(file, const_cast<Fields&>(fields));
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}

// `spear` through WriteObject and ReadObject into a new object; null when the read failed
// or made an object of another class.
template <class Spear>
Core::SmartPointer<Spear> ReadBack(Spear& spear) {
    Core::MemoryFile out;
    out.WriteObject(&spear);
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Core::Object> read(in.ReadObject());
    if (in.HasFailed()) return Core::SmartPointer<Spear>();
    return Core::SmartPointer<Spear>(dynamic_cast<Spear*>(read.Get()));
}

// The SpearClass part of a stage variant's record, as every build has laid it out: the
// sprite part, a SpearClass machine as built, then SpearClassFields.
inline std::string VariantBasePart(SpearClass& spear) {
    Core::MemoryFile file;
    spear.Kelvane::Sprite::Save(file);
    BuildSpearMovingSM(&spear)->Save(file);
    Kelvane::SaveFields(file, static_cast<SpearClassFields&>(spear));
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}

// The record of a build before the game state rode in records: the sprite part of
// `spritePart`, then the machines in order (the SpearClass part's place first: a variant's
// wrote a SpearClass machine as built there). The sprite part
// should come from a spear in no level: the level's objects would be written into the
// stream with it, in the newest layout.
template <class... Machines>
void WriteFirstVersionRecord(Core::File& file, SpearClass& spritePart, const Machines&... machines) {
    spritePart.Kelvane::Sprite::Save(file);
    (machines->Save(file), ...);
}

} // namespace SpearRecord
