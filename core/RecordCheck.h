// The checks a reader of a saved record runs on the values it has read, before anything
// plays on them: a save is outside input. Each kind of value has one rule here, and the
// first value that breaks its rule refuses the stream in words that name the record and
// the value ("the bull's range is 2147483647, outside 0 to 300"); later checks of a failed
// stream do nothing, so a chain of checks reports the first fault only.
#pragma once

#include "core/File.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace Core {

class RecordCheck {
public:
    // `record` names the record as a player would ("the bull", "the hero").
    RecordCheck(File& file, std::string record) : m_File(file), m_Record(std::move(record)) {}
    // A name that outlives the check (a literal) is kept as it is: checks run on every save
    // and load, and its words are needed only for a refusal.
    RecordCheck(File& file, const char* record) : m_File(file), m_RecordText(record) {}

    // A count, an index, a choice or a stored enumerator: from `lowest` to `highest`.
    RecordCheck& Within(const char* value, std::int32_t read, std::int32_t lowest, std::int32_t highest);
    // A number: finite, from `lowest` to `highest`.
    RecordCheck& Within(const char* value, float read, float lowest, float highest);
    // A vector or a point: both parts finite and no farther than `largest` from 0.
    template <class XY>
    RecordCheck& Within(const char* value, const XY& read, float largest) {
        // The parts' names are made only for a refusal.
        if (!(read.x >= -largest && read.x <= largest))
            Within((std::string(value) + "'s x").c_str(), read.x, -largest, largest);
        if (!(read.y >= -largest && read.y <= largest))
            Within((std::string(value) + "'s y").c_str(), read.y, -largest, largest);
        return *this;
    }
    // Values read as one block (a shape's corners, a joint's geometry): each finite and no
    // farther than `largest` from 0. A refusal names the value by its place ("value 7 of 41").
    RecordCheck& EachWithin(const float* read, std::size_t count, float largest);
    // A relation between values that play keeps (`holds`); `broken` says what the record
    // holds instead ("the pause is set outside the dialog").
    RecordCheck& Keeps(bool holds, const char* broken);

    // No value checked so far, nor anything read before, failed the stream.
    bool Passed() const { return !m_File.HasFailed(); }

private:
    std::string RecordName() const { return m_RecordText != nullptr ? std::string(m_RecordText) : m_Record; }

    File& m_File;
    std::string m_Record;
    const char* m_RecordText = nullptr;
};

// A flag is stored as the byte 0 or 1; any other byte is no value play can give. Reads it
// into `value` and refuses the stream for any other byte, naming the record and the flag
// as the other checks do ("the bull's dead flag is 2, outside 0 to 1").
bool ReadFlag(File& file, const std::string& record, const char* flag, bool& value);

} // namespace Core
