// Core::File: little-endian primitives and the object record shared by every stream.
#include "core/File.h"

#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/String.h"

#include <cstring>

namespace Core {

namespace {

template <std::size_t N>
void StoreLittleEndian(std::uint8_t (&bytes)[N], std::uint64_t value) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <std::size_t N>
std::uint64_t LoadLittleEndian(const std::uint8_t (&bytes)[N]) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < N; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
}

} // namespace

File::~File() { ReleaseHeldObjects(); }

// Only before the table is emptied or destroyed: its entries may name freed objects after.
void File::ReleaseHeldObjects() {
    // Freeing one object may release others; those are still held here and go when their
    // own turn comes, so each loses exactly the stream's reference.
    std::vector<Object*> held;
    held.swap(m_Held);
    for (Object* object : held) {
        if (object == nullptr) continue;
        if (object->RemoveReference() == 0) {
            delete object;
        }
    }
}

void File::ResetObjectTable() {
    ReleaseHeldObjects();
    m_Objects.clear();
    m_IdentifierOf.clear();
    m_ObjectWith.clear();
    m_LastIdentifier = 0;
}

void File::Refuse(const std::string& what) {
    if (HasFailed()) return;
    m_Refusal = what;
    SetFailed();
}

// ---- primitives -------------------------------------------------------------------

void File::WriteUInt32(std::uint32_t value) {
    std::uint8_t bytes[4];
    StoreLittleEndian(bytes, value);
    Write(bytes, sizeof bytes);
}

void File::WriteInt32(std::int32_t value) { WriteUInt32(static_cast<std::uint32_t>(value)); }

void File::WriteUInt16(std::uint16_t value) {
    std::uint8_t bytes[2];
    StoreLittleEndian(bytes, value);
    Write(bytes, sizeof bytes);
}

void File::WriteInt16(std::int16_t value) { WriteUInt16(static_cast<std::uint16_t>(value)); }

void File::WriteFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(bits);
}

void File::WriteDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::uint8_t bytes[8];
    StoreLittleEndian(bytes, bits);
    Write(bytes, sizeof bytes);
}

void File::WriteByte(std::uint8_t value) { Write(&value, 1); }

void File::WriteBool(bool value) { WriteByte(value ? 1 : 0); }

namespace {

// Reads exactly N bytes or nothing; the stream fails when they are not there.
template <std::size_t N>
bool ReadExactly(File& file, std::uint8_t (&bytes)[N]) {
    if (file.HasFailed()) return false;
    if (file.GetBytesLeft() < N) {
        file.SetFailed();
        return false;
    }
    file.Read(bytes, N);
    return !file.HasFailed();
}

} // namespace

bool File::ReadUInt32(std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (!ReadExactly(*this, bytes)) return false;
    value = static_cast<std::uint32_t>(LoadLittleEndian(bytes));
    return true;
}

bool File::ReadInt32(std::int32_t& value) {
    std::uint32_t bits;
    if (!ReadUInt32(bits)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool File::ReadUInt16(std::uint16_t& value) {
    std::uint8_t bytes[2];
    if (!ReadExactly(*this, bytes)) return false;
    value = static_cast<std::uint16_t>(LoadLittleEndian(bytes));
    return true;
}

bool File::ReadInt16(std::int16_t& value) {
    std::uint16_t bits;
    if (!ReadUInt16(bits)) return false;
    value = static_cast<std::int16_t>(bits);
    return true;
}

bool File::ReadFloat(float& value) {
    std::uint32_t bits;
    if (!ReadUInt32(bits)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool File::ReadDouble(double& value) {
    std::uint8_t bytes[8];
    if (!ReadExactly(*this, bytes)) return false;
    const std::uint64_t bits = LoadLittleEndian(bytes);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool File::ReadByte(std::uint8_t& value) {
    std::uint8_t bytes[1];
    if (!ReadExactly(*this, bytes)) return false;
    value = bytes[0];
    return true;
}

bool File::ReadBool(bool& value) {
    std::uint8_t byte;
    if (!ReadByte(byte)) return false;
    value = byte != 0;
    return true;
}

bool File::ReadFloats(float* values, std::size_t count) {
    if (HasFailed()) return false;
    if (GetBytesLeft() / sizeof(float) < count) {
        SetFailed();
        return false;
    }
    // Read into a buffer first: a disk error halfway must not leave half the values new.
    std::uint8_t local[16 * sizeof(float)];
    std::vector<std::uint8_t> large;
    std::uint8_t* bytes = local;
    if (count > 16) {
        large.resize(count * sizeof(float));
        bytes = large.data();
    }
    if (count != 0) Read(bytes, count * sizeof(float));
    if (HasFailed()) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(bytes[4 * i]) |
                                   static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
        std::memcpy(&values[i], &bits, sizeof bits);
    }
    return true;
}

// ---- object records ---------------------------------------------------------------

void File::WriteObject(Object* object) {
    if (object == nullptr) {
        WriteByte(0);
        return;
    }
    WriteByte(1);
    const char* name = object->GetClassName();
    const std::size_t nameLength = name != nullptr ? std::strlen(name) : 0;
    auto writeHeader = [&](std::int32_t identifier) {
        WriteUInt32(static_cast<std::uint32_t>(nameLength));
        if (nameLength != 0) Write(name, nameLength);
        WriteInt32(identifier);
    };

    auto known = m_IdentifierOf.find(object);
    if (known != m_IdentifierOf.end()) {
        writeHeader(known->second);
        return;
    }
    // Listed before Save runs, so a reference back to the object from inside its own
    // data is written as a repeat.
    ++m_LastIdentifier;
    m_Objects.push_back(ObjectEntry{m_LastIdentifier, object});
    m_IdentifierOf.emplace(object, m_LastIdentifier);
    writeHeader(m_LastIdentifier);
    object->Save(*this);
}

Object* File::ReadObject() {
    const bool outermost = m_ReadDepth == 0;
    ReadEntry* entry = nullptr;
    Object* object = ReadObjectRecord(entry);
    m_LastReadHandedOver = outermost && object != nullptr && HandOverHeld(*entry);
    return object;
}

Object* File::ReadObjectRecord(ReadEntry*& entry) {
    m_LastReadCreated = false;
    std::uint8_t presence = 0;
    if (!ReadByte(presence) || presence == 0) return nullptr;

    String name;
    std::int32_t identifier = 0;
    *this >> name;
    if (!ReadInt32(identifier)) return nullptr;

    auto known = m_ObjectWith.find(identifier);
    if (known != m_ObjectWith.end()) {
        entry = &known->second;
        Object* object = known->second.object;
        // A repeat names the class of the object it refers to; anything else is a
        // damaged stream, and handing the object on would give the caller a wrong type.
        if (object != nullptr && name != object->GetClassName()) {
            SetFailed();
            return nullptr;
        }
        return object;
    }

    if (m_ReadDepth >= kMaxObjectDepth) {
        SetFailed();
        return nullptr;
    }
    Object* object = CreateByName(name.c_str());
    m_Objects.push_back(ObjectEntry{identifier, object});
    if (object == nullptr) {
        m_ObjectWith.emplace(identifier, ReadEntry{nullptr, kNotHeld});
        // The object's data has no length, so nothing after it can be read meaningfully.
        SetFailed();
        return nullptr;
    }
    // Held before Load runs: readers inside it may take and drop it.
    object->AddReference();
    m_Held.push_back(object);
    // Map entries stay where they are while others are added.
    entry = &m_ObjectWith.emplace(identifier, ReadEntry{object, m_Held.size() - 1}).first->second;
    struct DepthGuard {
        int& depth;
        const char*& reading;
        const char* outer;
        DepthGuard(int& d, const char*& r, const char* name) : depth(d), reading(r), outer(r) {
            ++depth;
            reading = name;
        }
        ~DepthGuard() {  // also when a Load throws
            --depth;
            reading = outer;
        }
    } guard(m_ReadDepth, m_ReadingClass, name.c_str());
    object->Load(*this);
    m_LastReadCreated = true;  // after Load, whose nested reads set it too
    return object;
}

bool File::HandOverHeld(ReadEntry& entry) {
    if (entry.heldSlot == kNotHeld) return false;
    const std::size_t slot = entry.heldSlot;
    entry.heldSlot = kNotHeld;
    Object* object = m_Held[slot];
    m_Held[slot] = nullptr;
    if (slot + 1 == m_Held.size()) m_Held.pop_back();
    // Not freed at 0: the caller takes it, as from a stream that holds nothing.
    object->RemoveReference();
    return true;
}

void File::RefuseReadObject(Object* object) {
    SetFailed();
    FreeUnheldReadObject(object);
}

bool File::FreeUnheldReadObject(Object* object) {
    // A repeat of an object made inside an earlier record is handed over as well: checking
    // only for a fresh object left such a repeat at count 0 with nothing to free it.
    if (object == nullptr || !(m_LastReadCreated || m_LastReadHandedOver) || object->GetReferenceCount() != 0)
        return false;
    for (ObjectEntry& entry : m_Objects) {
        if (entry.object == object) entry.object = nullptr;
    }
    for (auto& known : m_ObjectWith) {
        if (known.second.object == object) known.second.object = nullptr;
    }
    delete object;
    return true;
}

File& operator<<(File& file, Object* object) {
    file.WriteObject(object);
    return file;
}

// ---- path resolver ----------------------------------------------------------------

namespace {
PathResolver g_PathResolver = nullptr;
} // namespace

void SetPathResolver(PathResolver resolver) { g_PathResolver = resolver; }

PathResolver GetPathResolver() { return g_PathResolver; }

} // namespace Core
