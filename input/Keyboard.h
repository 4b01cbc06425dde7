// The keyboard interface: five-flag records per key, addressed by engine key codes, read
// from the local machine, fed from a remote player's records or written back by replays.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "input/KeyRecord.h"

#include <cstdint>
#include <vector>

namespace Input {

class Keyboard : public Core::Object {
public:
    virtual void Update() = 0;
    virtual bool IsPressed(int engineCode) const = 0;
    virtual bool IsTriggered(int engineCode) const = 0;
    virtual bool IsDown(int engineCode) const = 0;
    virtual bool IsUp(int engineCode) const = 0;
    virtual bool AnyKey() const = 0;
    virtual bool GetPressed(int& engineCode) const = 0;
    virtual bool GetTriggered(int& engineCode) const = 0;
    virtual char GetKeyAsChar(int engineCode) const = 0;
    virtual void Reset() = 0;
    virtual void CancelReset() = 0;
    virtual void ApplyNetworkKeys(const void* data, int byteSize) = 0;
    virtual void PackNetworkKeys(const void*& data, int& byteSize) = 0;
    virtual bool GetReplaySnapshot(std::vector<std::uint8_t>& codes, std::vector<KeyRecord>& records) const = 0;
    virtual void ApplyReplaySnapshot(const std::vector<std::uint8_t>& codes,
                                     const std::vector<KeyRecord>& records) = 0;
    virtual void SetCancelKey(int engineCode) = 0;
    virtual int GetCancelKey() const = 0;

    // A local keyboard, also published as the process-wide one.
    static Core::SmartPointer<Keyboard> Create();
    // A keyboard fed with a remote player's key records; not published.
    static Core::SmartPointer<Keyboard> CreateNetworkKeyboard();
    // The process-wide local keyboard (not counted), or null.
    static Keyboard* GetInstance();

protected:
    static void SetInstance(Keyboard* keyboard);
};

} // namespace Input
