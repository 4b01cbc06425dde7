// Polling, edge detection and the network and replay forms of the keyboard.
#include "input/KeyboardImp.h"

#include "input/InputSource.h"
#include "input/KeyCodes.h"
#include "input/VirtualKeys.h"

#include <cstring>

namespace Input {

namespace {

// Updates spent ignoring input before the keyboard gives up waiting for a release
// (two seconds at 60 updates per second).
constexpr int kMaxIgnoredUpdates = 120;

// The process-wide buffer of packed key entries: at most one entry per virtual key.
// Zero-initialised before the entry point runs, as a static.
std::uint8_t s_NetworkBuffer[kVirtualKeyCount * KeyboardImp::kNetworkEntrySize];

} // namespace

KeyboardImp::KeyboardImp(int mode) : m_Mode(mode), m_CancelKey(kKeyEscape), m_IgnoreCounter(0), m_IgnoringInput(true) {}

KeyboardImp::KeyboardImp(lua_State*) : m_Mode(kLocal), m_CancelKey(0), m_IgnoreCounter(0), m_IgnoringInput(false) {}

KeyboardImp::~KeyboardImp() {
    // The process-wide pointer is not counted; never leave it dangling.
    if (GetInstance() == this) SetInstance(nullptr);
}

int KeyboardImp::PushToLua(lua_State* state) {
    return Core::Object::PushUserdata(state, this, "KeyboardImp");
}

void KeyboardImp::Update() {
    if (m_Mode != kLocal) return;

    InputSource& source = GetInputSource();
    source.PollKeys();
    source.Poll();
    bool isDown[kVirtualKeyCount];
    for (int key = 0; key < kVirtualKeyCount; ++key) isDown[key] = source.IsKeyDown(key);

    if (m_IgnoringInput) {
        ++m_IgnoreCounter;
        if (m_IgnoreCounter <= kMaxIgnoredUpdates) {
            for (int key = 0; key < kVirtualKeyCount - 1; ++key) {
                if (isDown[key]) return;
            }
        }
        m_IgnoringInput = false;
        m_IgnoreCounter = 0;
    }

    m_ChangedCodes.clear();
    m_ChangedRecords.clear();
    // Virtual key 255 is reserved and never processed.
    for (int key = 0; key < kVirtualKeyCount - 1; ++key) {
        KeyRecord& record = m_Records[key];
        if (AdvanceKeyRecord(record, isDown[key])) {
            m_ChangedCodes.push_back(static_cast<std::uint8_t>(key));
            m_ChangedRecords.push_back(record);
        }
    }
}

const KeyRecord* KeyboardImp::FindRecord(int engineCode) const {
    const int key = GetVirtualKey(engineCode);
    return key < 0 ? nullptr : &m_Records[key];
}

bool KeyboardImp::IsPressed(int engineCode) const {
    const KeyRecord* record = FindRecord(engineCode);
    return record != nullptr && record->pressed != 0;
}

bool KeyboardImp::IsTriggered(int engineCode) const {
    const KeyRecord* record = FindRecord(engineCode);
    return record != nullptr && record->triggered != 0;
}

bool KeyboardImp::IsDown(int engineCode) const {
    const KeyRecord* record = FindRecord(engineCode);
    return record != nullptr && record->down != 0;
}

bool KeyboardImp::IsUp(int engineCode) const {
    const KeyRecord* record = FindRecord(engineCode);
    return record != nullptr && record->up != 0;
}

bool KeyboardImp::AnyKey() const {
    // Virtual keys 1 to 5 are mouse buttons and Cancel: they do not count.
    for (int key = 6; key < kVirtualKeyCount; ++key) {
        if (m_Records[key].pressed) return true;
    }
    return false;
}

bool KeyboardImp::FindFirst(std::uint8_t KeyRecord::*flag, int& engineCode) const {
    for (int code = kKeyBackspace; code < kEngineKeyCount; ++code) {
        if (m_Records[GetVirtualKey(code)].*flag) {
            engineCode = code;
            return true;
        }
    }
    return false;
}

bool KeyboardImp::GetPressed(int& engineCode) const {
    return FindFirst(&KeyRecord::pressed, engineCode);
}

bool KeyboardImp::GetTriggered(int& engineCode) const {
    return FindFirst(&KeyRecord::triggered, engineCode);
}

char KeyboardImp::GetKeyAsChar(int engineCode) const {
    if (engineCode < 0 || engineCode >= kEngineKeyCount) return 0;

    const InputSource& source = GetInputSource();
    const bool shift = IsPressed(kKeyLeftShift) || IsPressed(kKeyRightShift);
    const bool capsLock = source.IsKeyToggled(kVkCapsLock);
    const bool numLock = source.IsKeyToggled(kVkNumLock);

    switch (engineCode) {
    case kKeyTab: return '\t';
    case kKeyEnter: return '\n';
    case kKeySpace: return ' ';
    case kKeyMultiply: return '*';
    case kKeyAdd: return '+';
    case kKeySubtract: return '-';
    case kKeyDivide: return '/';
    case kKeyDecimal: return numLock ? '.' : 0;
    default: break;
    }
    if (engineCode >= kKey0 && engineCode <= kKey0 + 9) {
        static const char kShiftedDigits[] = ")!@#$%^&*(";
        const int digit = engineCode - kKey0;
        return shift ? kShiftedDigits[digit] : static_cast<char>('0' + digit);
    }
    if (engineCode >= kKeyA && engineCode <= kKeyA + 25) {
        const int letter = engineCode - kKeyA;
        return static_cast<char>((shift != capsLock ? 'A' : 'a') + letter);
    }
    if (engineCode >= kKeyNumpad0 && engineCode <= kKeyNumpad0 + 9) {
        return numLock ? static_cast<char>('0' + (engineCode - kKeyNumpad0)) : 0;
    }
    if (engineCode >= kKeySemicolon && engineCode <= kKeyQuote) {
        // Engine codes 155 to 165 in order: ; = , - . / ` [ \ ] '
        static const char kPlain[] = ";=,-./`[\\]'";
        static const char kShifted[] = ":+<_>?~{|}\"";
        const int index = engineCode - kKeySemicolon;
        return shift ? kShifted[index] : kPlain[index];
    }
    return 0;
}

void KeyboardImp::Reset() {
    for (KeyRecord& record : m_Records) record = KeyRecord();
    m_IgnoringInput = true;
}

void KeyboardImp::CancelReset() {
    m_IgnoringInput = false;
    m_IgnoreCounter = 0;
}

void KeyboardImp::ApplyNetworkKeys(const void* data, int byteSize) {
    if (m_Mode != kNetwork) return;
    Reset();
    if (data == nullptr || byteSize <= 0) return;

    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    const int entryCount = byteSize / kNetworkEntrySize;
    for (int index = 0; index < entryCount; ++index) {
        const std::uint8_t* entry = bytes + index * kNetworkEntrySize;
        const std::int32_t key = ReadInt32LittleEndian(entry + 8);
        // The code comes from a peer: only 0 to 255 name a record.
        if (key < 0 || key >= kVirtualKeyCount) continue;
        m_Records[key] = ReadKeyRecord(entry);
    }
}

void KeyboardImp::PackNetworkKeys(const void*& data, int& byteSize) {
    data = nullptr;
    byteSize = 0;
    if (m_Mode != kLocal) return;

    int entryCount = 0;
    for (int key = 0; key < kVirtualKeyCount; ++key) {
        if (!m_Records[key].AnySet()) continue;
        std::uint8_t* entry = s_NetworkBuffer + entryCount * kNetworkEntrySize;
        WriteKeyRecord(m_Records[key], entry);
        entry[5] = 0;
        entry[6] = 0;
        entry[7] = 0;
        WriteInt32LittleEndian(key, entry + 8);
        ++entryCount;
    }
    if (entryCount == 0) return;
    data = s_NetworkBuffer;
    byteSize = entryCount * kNetworkEntrySize;
}

bool KeyboardImp::GetReplaySnapshot(std::vector<std::uint8_t>& codes, std::vector<KeyRecord>& records) const {
    // While input is ignored (after a reset, a key still held) the game sees no key, and
    // the lists are those of an update before the reset: a playback fed them would press
    // keys the recorded game never saw.
    if (m_IgnoringInput || m_ChangedCodes.empty()) return false;
    codes = m_ChangedCodes;
    records = m_ChangedRecords;
    return true;
}

void KeyboardImp::ApplyReplaySnapshot(const std::vector<std::uint8_t>& codes, const std::vector<KeyRecord>& records) {
    for (KeyRecord& record : m_Records) record = KeyRecord();
    // The two lists come from a file and may disagree in length: only pairs apply.
    const std::size_t count = codes.size() < records.size() ? codes.size() : records.size();
    for (std::size_t index = 0; index < count; ++index) m_Records[codes[index]] = records[index];
}

KeyRecord KeyboardImp::GetRecord(int virtualKey) const {
    if (virtualKey < 0 || virtualKey >= kVirtualKeyCount) return KeyRecord();
    return m_Records[virtualKey];
}

} // namespace Input
