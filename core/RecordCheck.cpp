// The rules of RecordCheck.h and the words of their refusals.
#include "core/RecordCheck.h"

#include "core/NumberText.h"

#include <cmath>

namespace Core {

RecordCheck& RecordCheck::Within(const char* value, std::int32_t read, std::int32_t lowest, std::int32_t highest) {
    if (Passed() && (read < lowest || read > highest))
        m_File.Refuse(RecordName() + "'s " + value + " is " + std::to_string(read) + ", outside " +
                      std::to_string(lowest) + " to " + std::to_string(highest));
    return *this;
}

RecordCheck& RecordCheck::Within(const char* value, float read, float lowest, float highest) {
    // Written so that a NaN, which compares false with everything, is refused too.
    if (Passed() && !(std::isfinite(read) && read >= lowest && read <= highest))
        m_File.Refuse(RecordName() + "'s " + value + " is " + OutsideRangeText(read, lowest, highest));
    return *this;
}

RecordCheck& RecordCheck::EachWithin(const float* read, std::size_t count, float largest) {
    // The value's name is made only for the refusal: blocks are checked on every save and load.
    for (std::size_t i = 0; i < count && Passed(); ++i)
        if (!(std::isfinite(read[i]) && read[i] >= -largest && read[i] <= largest))
            Within(("value " + std::to_string(i + 1) + " of " + std::to_string(count)).c_str(), read[i], -largest,
                   largest);
    return *this;
}

RecordCheck& RecordCheck::Keeps(bool holds, const char* broken) {
    if (Passed() && !holds) m_File.Refuse(RecordName() + ": " + broken);
    return *this;
}

bool ReadFlag(File& file, const std::string& record, const char* flag, bool& value) {
    std::uint8_t byte = 0;
    if (!file.ReadByte(byte)) return false;
    if (!RecordCheck(file, record).Within((std::string(flag) + " flag").c_str(), byte, 0, 1).Passed()) return false;
    value = byte == 1;
    return true;
}

} // namespace Core
