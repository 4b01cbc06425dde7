// Record checks the spear tests share: a spear written to the object stream and read back
// as a new object, the record layout of builds before records carried the game's state,
// and a spear's state fields as bytes, to compare two spears field by field.
#pragma once

#include "tests/game/FirstVersionRecord.h"

#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/StateFields.h"
#include "game/player/SpearClass.h"
#include "game/player/SpearRespawnFields.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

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

// The record of a build before the game state rode in records, in that build's layout
// (`file` is set to record version 1): the sprite part of `spritePart`, then the machines in
// order (the SpearClass part's place first: a variant's wrote a SpearClass machine as built
// there). The sprite part should come from a spear in no level: the level's objects would
// be written into the stream with it.
template <class... Machines>
void WriteFirstVersionRecord(Core::File& file, SpearClass& spritePart, const Machines&... machines) {
    file.SetRecordVersion(1);
    spritePart.Kelvane::Sprite::Save(file);
    (machines->Save(file), ...);
}

// What a stage spear's record brings back, held or mid-throw (`thrown`): the state fields,
// its one machine in its state and owned by the copy; and a record of the first version
// sets its machine and leaves the fields at their start.
template <class Spear>
void ExpectRecordBringsBack(Spear& spear, bool thrown) {
    constexpr bool kRespawns = std::is_base_of<SpearRespawnFields, Spear>::value;
    const std::int32_t state = thrown ? Spear::kThrowing : Spear::kHolding;
    Core::SmartPointer<Spear> read = ReadBack(spear);
    ASSERT_TRUE(read);
    EXPECT_EQ(FieldBytes<SpearClassFields>(*read), FieldBytes<SpearClassFields>(spear));
    if constexpr (kRespawns) {
        EXPECT_EQ(read->respawned, spear.respawned);
    }
    EXPECT_EQ(read->MovingSM->GetCurrentIndex(), state);
    EXPECT_EQ(read->MovingSM->GetOwner(), read.Get());

    // The first version kept a base-shaped machine of a spear in no level in the base's
    // place, and this spear's own after it.
    Core::SmartPointer<Spear> detached(new Spear());
    Core::MemoryFile first;
    WriteFirstVersionRecord(first, *detached, BuildSpearMovingSM(detached.Get()), spear.MovingSM);
    Core::SmartPointer<Spear> old(new Spear());
    ASSERT_TRUE(FirstVersion::LoadInto(*old, first));
    EXPECT_EQ(old->MovingSM->GetCurrentIndex(), state);
    EXPECT_EQ(FieldBytes<SpearClassFields>(*old), FieldBytes(SpearClassFields()));
    if constexpr (kRespawns) {
        EXPECT_FALSE(old->respawned);
    }
}

} // namespace SpearRecord
