// The object stream: little-endian primitives, and objects written once per stream
// with their class name and a stream-local identifier, so shared objects and cycles
// read back as one object.
#pragma once

#include "core/Memory.h"
#include "core/SmartPointer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace Core {

class Object;

class File {
public:
    File() = default;
    // Releases the objects the stream still holds (see ReadObject).
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    virtual void Write(const void* data, std::size_t count) = 0;
    // Reads exactly `count` bytes; when fewer are left nothing is read, the
    // destination is unchanged and the stream fails.
    virtual void Read(void* destination, std::size_t count) = 0;
    virtual void WriteObject(Object* object);
    // Null for a null record; also null, with the stream failed, for an unknown class
    // or a record nested more than kMaxObjectDepth deep.
    // The stream holds a counted reference to every object it creates until it is
    // closed or destroyed, so an object that a damaged record creates and nothing takes
    // (a parent record of the wrong class, a refused child) is freed then, and an object
    // still being read cannot be freed by a reader that drops it. The stream hands the
    // object that an outermost read returns to the caller: it no longer holds that one,
    // whose count is then only what other objects hold (0 when nothing does).
    virtual Object* ReadObject();

    // Object records nested inside each other's data. Engine scenes stay far below it;
    // it keeps a damaged or hostile stream from recursing until the stack runs out.
    static constexpr int kMaxObjectDepth = 1024;
    // True when the last ReadObject of this stream created its object rather than
    // returning one read before.
    bool LastReadCreatedObject() const { return m_LastReadCreated; }
    // Fails the stream for an object its reader cannot take. An object the last read
    // handed to the caller (made by it, or made inside an earlier record and held by the
    // stream until then) that nothing holds is freed at once; any other is left to the
    // stream's holding.
    void RefuseReadObject(Object* object);
    // Frees an object the last read handed to the caller (as RefuseReadObject says) that
    // nothing holds (the caller keeps no counted reference to it); later repeats of it read
    // as null.
    // True when it was freed.
    bool FreeUnheldReadObject(Object* object);

    // Bytes that can still be read; readers check lengths and counts against it
    // before they allocate or loop.
    virtual std::uint64_t GetBytesLeft() const = 0;

    // Sticky: set by any short read, refused length or unknown class; readers check it
    // after a whole record.
    virtual bool HasFailed() const { return m_Failed; }
    void SetFailed() { m_Failed = true; }
    // Fails the stream for a value its reader will not play on, in words that name the
    // record and the value ("the bull's range is 2147483647, outside 0 to 300"). Only the
    // first refusal of a stream is kept: what follows a failure is never read.
    void Refuse(const std::string& what);
    // The first refusal's words, empty when none was made.
    const std::string& GetRefusal() const { return m_Refusal; }
    // The class of the innermost object record being read, or null outside every record.
    const char* GetReadingClassName() const { return m_ReadingClass; }

    // Primitives, little-endian. Readers leave the target unchanged on failure and
    // return false.
    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteInt16(std::int16_t value);
    void WriteUInt16(std::uint16_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteByte(std::uint8_t value);
    void WriteBool(bool value);
    bool ReadInt32(std::int32_t& value);
    bool ReadUInt32(std::uint32_t& value);
    bool ReadInt16(std::int16_t& value);
    bool ReadUInt16(std::uint16_t& value);
    bool ReadFloat(float& value);
    bool ReadDouble(double& value);
    bool ReadByte(std::uint8_t& value);
    bool ReadBool(bool& value);
    // Reads `count` floats whole or not at all: when fewer bytes are left the stream fails
    // and every value keeps what it held, so a composite value (a point, a circle, a
    // matrix, a colour) is never left half read.
    bool ReadFloats(float* values, std::size_t count);

    // The version of the records the stream holds, for readers whose record grew: a file
    // written by an earlier build says which it was (a saved game's trailer does), and
    // records of the newest version are read by default.
    static constexpr std::uint32_t kNewestRecordVersion = UINT32_MAX;
    // Version 2 added the game's state: the game classes' own fields, the random
    // generator, the physics engine's contacts of the last frame.
    static constexpr std::uint32_t kStateRecordVersion = 2;
    // Version 3 added the constant force's mode (a push, a torque or a push at a point):
    // a record of an earlier version holds none, and its constant forces are pushes, as
    // the builds that wrote it read them.
    static constexpr std::uint32_t kForceModeRecordVersion = 3;
    // Version 4 added the collision objects' centre (a moving object's and a tile map's, which
    // a game object's SetCenter moves): a record of an earlier version holds none, and its
    // objects turn about their places, as the builds that wrote it read them.
    static constexpr std::uint32_t kCollisionCenterRecordVersion = 4;
    // Version 5 added a sprite's time into its current frame and its end-of-animation
    // flag: without them a loaded sprite held its frame longer than the saved one, and
    // what waits for a frame (the hero's take-off) came later. A record of an earlier
    // version holds neither: its sprites start their frames afresh, as those builds did.
    static constexpr std::uint32_t kSpriteFrameTimeRecordVersion = 5;
    std::uint32_t GetRecordVersion() const { return m_RecordVersion; }
    void SetRecordVersion(std::uint32_t version) { m_RecordVersion = version; }

protected:
    // Each opened file starts a fresh identifier space; the objects held are released.
    void ResetObjectTable();
    void ClearFailed() {
        m_Failed = false;
        m_Refusal.clear();
    }

private:
    struct ObjectEntry {
        std::int32_t identifier;
        Object* object;  // not counted
    };
    static constexpr std::size_t kNotHeld = static_cast<std::size_t>(-1);
    struct ReadEntry {
        Object* object;
        std::size_t heldSlot;  // index in m_Held, or kNotHeld
    };
    // `entry` is set to the table entry of the object returned.
    Object* ReadObjectRecord(ReadEntry*& entry);
    // True when the stream held the object and now no longer does.
    bool HandOverHeld(ReadEntry& entry);
    void ReleaseHeldObjects();

    std::vector<ObjectEntry> m_Objects;
    // Indexes of the table, so a stream of many objects stays linear in time.
    std::unordered_map<const Object*, std::int32_t> m_IdentifierOf;
    std::unordered_map<std::int32_t, ReadEntry> m_ObjectWith;
    // Objects created by reads and still held by the stream (one reference each);
    // slots of objects handed over are null.
    std::vector<Object*> m_Held;
    std::int32_t m_LastIdentifier = 0;
    int m_ReadDepth = 0;  // records being read, the outermost included
    bool m_LastReadCreated = false;
    bool m_LastReadHandedOver = false;  // the last outermost read gave up the stream's hold
    bool m_Failed = false;
    std::string m_Refusal;
    const char* m_ReadingClass = nullptr;  // the name inside the record being read
    std::uint32_t m_RecordVersion = kNewestRecordVersion;
};

File& operator<<(File& file, Object* object);

// Reads one object record into a counted holder. A null record empties it; a record of
// an object that is not a T fails the stream and leaves the holder as it was.
template <class T>
File& operator>>(File& file, SmartPointer<T>& pointer) {
    Object* object = file.ReadObject();
    if (object == nullptr) {
        if (!file.HasFailed()) pointer = nullptr;
        return file;
    }
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) {
        file.RefuseReadObject(object);
        return file;
    }
    pointer = typed;
    return file;
}

// Reads one object record as a reference the caller does not count (a mount, a parent,
// a layer). An object of another class fails the stream; an object this read made that
// nothing holds (an outermost read hands it over uncounted) would never be freed, so it
// goes at once and the reference reads as null.
template <class T>
T* ReadUncountedReference(File& file) {
    Object* object = file.ReadObject();
    if (object == nullptr) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr || file.HasFailed()) {
        file.RefuseReadObject(object);
        return nullptr;
    }
    if (file.FreeUnheldReadObject(object)) return nullptr;
    return typed;
}

// Maps a resource path (already written with '/') to the path to open; the platform
// layer installs one that finds a file whatever the letter case of the path. It returns
// the path unchanged when nothing matches, so a file being written is still created.
using PathResolver = std::string (*)(const char* path);
void SetPathResolver(PathResolver resolver);
PathResolver GetPathResolver();

// Every file the engine opens by path goes through here. Opens `path` as it is (no
// resolver) as a binary stream, for reading, or for writing from empty (created when
// missing). Only a regular file is opened: a directory (errno EISDIR), or a pipe, device
// or socket (errno EINVAL) placed at a resource or save path gives null, and neither the
// open nor the refusal waits for another process to open the other end.
std::FILE* OpenRegularFile(const char* path, bool forWriting);

class DiskFile : public File {
public:
    enum Mode { ReadMode = 0, WriteMode = 1 };

    DiskFile() = default;
    DiskFile(const char* path, int mode);
    ~DiskFile() override;

    // Backslashes in the path are read as '/', then the path resolver (if any) applies.
    void Open(const char* path, int mode);
    void Close();
    // Closes the file; true when it was open and every write and the close succeeded.
    // Writers of saved games call it to know that nothing was lost.
    bool Finish();

    void Write(const void* data, std::size_t count) override;
    void Read(void* destination, std::size_t count) override;
    std::uint64_t GetBytesLeft() const override;
    // True when no file is open or any read, write or close failed.
    bool HasFailed() const override;

private:
    std::FILE* m_Stream = nullptr;
    std::uint64_t m_Size = 0;       // bytes in the file when opened for reading
    std::uint64_t m_Position = 0;   // bytes read so far
};

class MemoryFile : public File {
public:
    MemoryFile() = default;
    MemoryFile(const void* data, std::size_t count);

    void Write(const void* data, std::size_t count) override;
    void Read(void* destination, std::size_t count) override;
    std::uint64_t GetBytesLeft() const override;

    const std::uint8_t* GetData() const { return m_Bytes.data(); }
    std::size_t GetSize() const { return m_Bytes.size(); }
    std::size_t GetReadPosition() const { return m_ReadCursor; }
    // The most bytes the stream may hold: a write that would take it past them writes
    // nothing and fails the stream, and once it has failed nothing more is written, so a
    // record too large to keep is never built whole in memory.
    void SetWriteLimit(std::size_t bytes) { m_WriteLimit = bytes; }
    // A write was refused for the limit.
    bool ReachedWriteLimit() const { return m_ReachedWriteLimit; }

private:
    std::size_t m_ReadCursor = 0;
    std::size_t m_WriteLimit = static_cast<std::size_t>(-1);
    bool m_ReachedWriteLimit = false;
    std::vector<std::uint8_t> m_Bytes;
};

} // namespace Core
