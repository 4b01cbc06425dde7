// A game class's own state as one plain list of fields, written, read and hashed from
// that list, so that what a saved game keeps and what a replay compares cannot drift
// apart. A state struct lists its fields once, under the name a player knows its record by:
//
//     struct BullState {
//         std::int32_t range = 300;
//         bool calm = false;
//         KELVANE_STATE_FIELDS("the bull", range, calm)
//     };
//
// and the class that inherits it calls SaveFields, LoadFields and HashFields in its
// record and its AddToStateHash. The record's name and the fields' names as written are
// what a refusal of the record says ("the bull's calm flag is 2, outside 0 to 1").
#pragma once

#include "core/File.h"
#include "core/RecordCheck.h"
#include "core/String.h"
#include "framework/StateHash.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Inside a state struct: its record's name and its fields, in record order.
#define KELVANE_STATE_FIELDS(record, ...)               \
    static constexpr const char* kRecordName = record;  \
    template <class Visit>                              \
    void VisitFields(Visit& visit) {                    \
        visit.Named(#__VA_ARGS__, __VA_ARGS__);         \
    }

namespace Kelvane {

// The first record version in which the game classes' records carry their state; a
// saved game from before it holds only their sprites and machines.
constexpr std::uint32_t kGameStateRecordVersion = Core::File::kStateRecordVersion;

// True when the records on `file` carry the game classes' state.
inline bool RecordsCarryGameState(const Core::File& file) {
    return file.GetRecordVersion() >= kGameStateRecordVersion;
}

class FieldWriter {
public:
    explicit FieldWriter(Core::File& file) : m_File(file) {}
    template <class... Fields>
    void Named(const char*, Fields&... fields) {
        (Write(fields), ...);
    }

private:
    void Write(bool value) { m_File.WriteBool(value); }
    void Write(std::int32_t value) { m_File.WriteInt32(value); }
    void Write(std::uint32_t value) { m_File.WriteUInt32(value); }
    void Write(std::uint8_t value) { m_File.WriteByte(value); }
    void Write(float value) { m_File.WriteFloat(value); }
    void Write(double value) { m_File.WriteDouble(value); }
    void Write(const Math::Vector2D& value) {
        m_File.WriteFloat(value.x);
        m_File.WriteFloat(value.y);
    }
    void Write(const Math::Point2D& value) {
        m_File.WriteFloat(value.x);
        m_File.WriteFloat(value.y);
    }
    void Write(const Core::String& value) { Core::WriteString(m_File, value); }
    template <class Enum, class = std::enable_if_t<std::is_enum<Enum>::value>>
    void Write(Enum value) {
        m_File.WriteInt32(static_cast<std::int32_t>(value));
    }

    Core::File& m_File;
};

// Each field in turn; once the stream has failed the rest keep what they held. A flag
// stored as any byte but 0 or 1 refuses the record, naming it and the flag; every other
// value is checked by its class (core/RecordCheck.h) against what play gives.
class FieldReader {
public:
    FieldReader(Core::File& file, const char* record) : m_File(file), m_Record(record) {}
    // `names` is the fields' list as the struct wrote it ("dead, range, calm").
    template <class... Fields>
    void Named(const char* names, Fields&... fields) {
        m_Names = SplitNames(names);
        m_Next = 0;
        (ReadNext(fields), ...);
    }

private:
    static std::vector<std::string> SplitNames(const char* names) {
        std::vector<std::string> split(1);
        for (const char* c = names; *c != '\0'; ++c) {
            if (*c == ',')
                split.emplace_back();
            else if (*c != ' ' && *c != '\n' && *c != '\t')
                split.back() += *c;
        }
        return split;
    }
    template <class Field>
    void ReadNext(Field& field) {
        Read(field);
        ++m_Next;
    }
    void Read(bool& value) {
        const char* name = m_Next < m_Names.size() ? m_Names[m_Next].c_str() : "a";
        Core::ReadFlag(m_File, m_Record, name, value);
    }
    void Read(std::int32_t& value) { m_File.ReadInt32(value); }
    void Read(std::uint32_t& value) { m_File.ReadUInt32(value); }
    void Read(std::uint8_t& value) { m_File.ReadByte(value); }
    void Read(float& value) { m_File.ReadFloat(value); }
    void Read(double& value) { m_File.ReadDouble(value); }
    void Read(Math::Vector2D& value) {
        float xy[2] = {value.x, value.y};
        if (m_File.ReadFloats(xy, 2)) value = Math::Vector2D(xy[0], xy[1]);
    }
    void Read(Math::Point2D& value) {
        float xy[2] = {value.x, value.y};
        if (m_File.ReadFloats(xy, 2)) value = Math::Point2D(xy[0], xy[1]);
    }
    void Read(Core::String& value) {
        if (!m_File.HasFailed()) Core::ReadString(m_File, value);
    }
    // An enumerator is taken as written; the class checks its range after the read.
    template <class Enum, class = std::enable_if_t<std::is_enum<Enum>::value>>
    void Read(Enum& value) {
        std::int32_t raw = 0;
        if (m_File.ReadInt32(raw)) value = static_cast<Enum>(raw);
    }

    Core::File& m_File;
    std::string m_Record;
    std::vector<std::string> m_Names;
    std::size_t m_Next = 0;
};

class FieldHasher {
public:
    explicit FieldHasher(StateHash& hash) : m_Hash(hash) {}
    template <class... Fields>
    void Named(const char*, Fields&... fields) {
        (Add(fields), ...);
    }

private:
    void Add(bool value) { m_Hash.AddBool(value); }
    void Add(std::int32_t value) { m_Hash.AddInt32(value); }
    void Add(std::uint32_t value) { m_Hash.AddUInt32(value); }
    void Add(std::uint8_t value) { m_Hash.AddUInt32(value); }
    void Add(float value) { m_Hash.AddFloat(value); }
    void Add(double value) { m_Hash.AddBytes(&value, sizeof value); }
    void Add(const Math::Vector2D& value) {
        m_Hash.AddFloat(value.x);
        m_Hash.AddFloat(value.y);
    }
    void Add(const Math::Point2D& value) {
        m_Hash.AddFloat(value.x);
        m_Hash.AddFloat(value.y);
    }
    void Add(const Core::String& value) { m_Hash.AddString(value); }
    template <class Enum, class = std::enable_if_t<std::is_enum<Enum>::value>>
    void Add(Enum value) {
        m_Hash.AddInt32(static_cast<std::int32_t>(value));
    }

    StateHash& m_Hash;
};

template <class State>
void SaveFields(Core::File& file, State& state) {
    FieldWriter writer(file);
    state.VisitFields(writer);
}

// Nothing is read from a record of a version before the game state: such a record ends
// where the class's sprite and machines end, and the fields keep what they hold.
template <class State>
void LoadFields(Core::File& file, State& state) {
    if (!RecordsCarryGameState(file) || file.HasFailed()) return;
    FieldReader reader(file, State::kRecordName);
    state.VisitFields(reader);
}

// One VisitFields serves all three; the hasher only reads what it is shown.
template <class State>
void HashFields(StateHash& hash, const State& state) {
    FieldHasher hasher(hash);
    const_cast<State&>(state).VisitFields(hasher);
}

} // namespace Kelvane
