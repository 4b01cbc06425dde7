/*
 * Keeps a session member's state and turns part of it into a byte record and back. A sender asks
 * for the record size, provides a buffer of at least that many bytes and has it filled; the
 * reading side takes the fields in the same order, so writer and reader must change together.
 * Input devices stay outside the record, and so does the local flag, which reading leaves as it
 * was.
 */
#include "network/KelPlayer.h"

#include "network/NetProtocol.h"
#include "network/PayloadReader.h"

#include <cstring>

namespace Kelvane {

KelPlayer::KelPlayer() = default;

KelPlayer::KelPlayer(lua_State*) {}

KelPlayer::KelPlayer(const Core::String& name, bool isLocal, bool isHost, const Network::NetworkAddress& address)
    : m_Name(name), m_IsLocal(isLocal ? 1 : 0), m_IsHost(isHost ? 1 : 0), m_Address(address) {}

KelPlayer::~KelPlayer() = default;

Input::Keyboard* KelPlayer::GetKeyboard() const {
    if (IsLocal() && IsHost()) return Input::Keyboard::GetInstance();
    return m_Keyboard.Get();
}

Input::Mouse* KelPlayer::GetMouse() const {
    if (IsLocal() && IsHost()) return Input::Mouse::GetInstance();
    return m_Mouse.Get();
}

void KelPlayer::SetInputReplicas(const Core::SmartPointer<Input::Keyboard>& keyboard,
                                 const Core::SmartPointer<Input::Mouse>& mouse) {
    m_Keyboard = keyboard;
    m_Mouse = mouse;
}

// A four-letter name takes 4 + 1 + 16 bytes of fixed fields, then 4 + 1 for the text and its zero
// byte: 26 in all.
std::size_t KelPlayer::GetPlayerRecordSize() const { return kPlayerRecordFixedSize + m_Name.size() + 1; }

void KelPlayer::WritePlayerRecord(std::uint8_t* out) const {
    WriteUInt32LE(out, m_ID);
    out[4] = m_IsHost;
    std::memcpy(out + 5, m_Address.GetSocketAddress(), Network::NetworkAddress::kSize);
    std::memcpy(out + kPlayerRecordFixedSize, m_Name.data(), m_Name.size());
    out[kPlayerRecordFixedSize + m_Name.size()] = 0;
}

bool KelPlayer::ReadPlayerRecord(PayloadReader& reader, std::size_t nameCap) {
    std::uint32_t id = 0;
    std::uint8_t host = 0;
    std::uint8_t address[Network::NetworkAddress::kSize];
    Core::String name;
    if (!reader.ReadUInt32(id) || !reader.ReadByte(host) || !reader.ReadBytes(address, sizeof(address)) ||
        !reader.ReadText(name, nameCap)) {
        return false;
    }
    m_ID = id;
    m_IsHost = host != 0 ? 1 : 0;
    std::memcpy(m_Address.GetSocketAddress(), address, sizeof(address));
    // The socket address was overwritten in place, so its text form has to be rebuilt from the new
    // bytes.
    m_Address.UpdateText();
    m_Name = name;
    return true;
}

} // namespace Kelvane
