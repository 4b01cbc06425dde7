// The keyboard: 256 key records indexed by virtual-key number, the changes of the last
// processed update (for replays), and the network key-entry form.
#pragma once

#include "input/Keyboard.h"
#include "input/ScriptMethods.h"

struct lua_State;

namespace Input {

class KeyboardImp : public Keyboard {
public:
    enum Mode : std::int32_t { kLocal = 0, kNetwork = 1 };

    // Bytes of one network key entry: the 5-byte record, 3 reserved zero bytes, then the
    // virtual-key number as a little-endian int32.
    static constexpr int kNetworkEntrySize = 12;

    explicit KeyboardImp(int mode);
    // The constructor scripts use: everything zero (a local keyboard that does not ignore
    // input and has cancel key 0).
    explicit KeyboardImp(lua_State* state);
    ~KeyboardImp() override;

    int PushToLua(lua_State* state) override;
    std::size_t GetSize() const override { return sizeof(KeyboardImp); }

    void Update() override;
    bool IsPressed(int engineCode) const override;
    bool IsTriggered(int engineCode) const override;
    bool IsDown(int engineCode) const override;
    bool IsUp(int engineCode) const override;
    bool AnyKey() const override;
    bool GetPressed(int& engineCode) const override;
    bool GetTriggered(int& engineCode) const override;
    char GetKeyAsChar(int engineCode) const override;
    void Reset() override;
    void CancelReset() override;
    void ApplyNetworkKeys(const void* data, int byteSize) override;
    // The data stays valid until the next pack by any keyboard.
    void PackNetworkKeys(const void*& data, int& byteSize) override;
    // False while input is ignored after a reset: the game sees no key then.
    bool GetReplaySnapshot(std::vector<std::uint8_t>& codes, std::vector<KeyRecord>& records) const override;
    void ApplyReplaySnapshot(const std::vector<std::uint8_t>& codes,
                             const std::vector<KeyRecord>& records) override;
    void SetCancelKey(int engineCode) override { m_CancelKey = engineCode; }
    int GetCancelKey() const override { return m_CancelKey; }

    int GetMode() const { return m_Mode; }
    bool IsIgnoringInput() const { return m_IgnoringInput; }
    // The record of a virtual key 0 to 255 (an all-zero record for other numbers).
    KeyRecord GetRecord(int virtualKey) const;

    // Script methods (the keyboard at stack index 1, arguments from 2; each returns the
    // number of results).
    INPUT_STATE_SCRIPT_METHODS(LUA_METHOD_DECLARATION, KeyboardImp)
    int ScriptAnyKey(lua_State* state);
    int ScriptGetPressed(lua_State* state);
    int ScriptGetTriggered(lua_State* state);
    int ScriptGetKeyAsChar(lua_State* state);

    // The script-visible methods in their table order, ended by a null name.
    static const LuaMethodEntry<KeyboardImp> s_ScriptMethods[];

private:
    const KeyRecord* FindRecord(int engineCode) const;
    bool FindFirst(std::uint8_t KeyRecord::*flag, int& engineCode) const;
    int ScriptFlagQuery(lua_State* state, bool (KeyboardImp::*query)(int) const);

    KeyRecord m_Records[256];
    std::int32_t m_Mode = kLocal;
    std::vector<std::uint8_t> m_ChangedCodes;
    std::vector<KeyRecord> m_ChangedRecords;
    std::int32_t m_CancelKey = 0;
    std::int32_t m_IgnoreCounter = 0;
    bool m_IgnoringInput = false;
};

} // namespace Input
