// A game object's records: the saved-game record in the object stream, the full and
// per-tick network records, and the script values a script adds to a network record.
#include "framework/GameObject.h"

#include "core/File.h"
#include "framework/GameServices.h"
#include "framework/NetworkSeam.h"
#include "framework/ObjectLayer.h"
#include "framework/script/LuaScript.h"
#include "framework/script/LuaValues.h"
#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptFiles.h"
#include "lua.hpp"
#include "math/Color.h"
#include "math/Point2D.h"
#include "physics/PhysicsEngine.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Kelvane {

namespace {

// A string field; an empty one empties the target (the stream's reader keeps it).
void ReadText(Core::File& file, Core::String& text) {
    // The text goes into a local first, so a failed read leaves the target with its old value.
    // Success is judged by the stream's state and not by the length, which is how an empty field
    // still gets assigned.
    Core::String read;
    Core::ReadString(file, read);
    if (!file.HasFailed()) text = read;
}

// Gives no sign of failure to the caller: the value starts at 0 and the stream's failed state has
// to be checked afterwards, as the load methods do before they act on the script bytes.
std::uint8_t ReadByteField(Core::File& file) {
    std::uint8_t value = 0;
    file.ReadByte(value);
    return value;
}

// Object references take at least this many bytes each.
constexpr std::uint64_t kMinimumReferenceSize = 4;

// A script name in a peer's record: a plain file name in the scripts directory that
// exists. Anything else would reach files outside it, or end the game with the error box
// a missing script raises; the record is refused instead.
bool IsReceivableScriptName(const Core::String& name) {
    // Both separators are refused on each platform, so a name such as "sub/enemy.lua" is turned
    // away before a path is even built.
    if (name.find('/') != Core::String::npos || name.find('\\') != Core::String::npos) return false;
    Core::String path;
    if (!ScriptEngine::MakeScriptPath(name.c_str(), ScriptEngine::ScriptOrigin::Outside, path)) return false;
    // A script the engine can already find needs no look at the disk. Otherwise opening the file
    // for reading is the test that it exists, and the handle is closed again at once.
    if (ScriptEngine::FindScript(path) != nullptr) return true;
    std::FILE* file = PAL::OpenFile(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

} // namespace

// Writes the fields bare, with no tags or lengths to resynchronise on, so Load must read the same
// fields in the same order and with the same widths. A field added, moved or dropped here needs
// the same change there. The mounts, the parent and the layer go out as object references, not as
// copies of their data.
void GameObject::Save(Core::File& file) {
    file << m_Position;
    file << m_Center;
    file.WriteFloat(m_Rotation);
    file.WriteUInt32(static_cast<std::uint32_t>(m_Mounts.size()));
    for (GameObject* mount : m_Mounts) file.WriteObject(mount);
    file.WriteObject(m_MountParent);
    file.WriteObject(m_Layer);
    Core::WriteString(file, m_Name);
    file.WriteFloat(m_ScaleX);
    file.WriteFloat(m_ScaleY);
    file.WriteFloat(m_Opacity);
    file << m_Color;
    file.WriteByte(GetVisible() ? 1 : 0);
    file.WriteFloat(m_LifeTime);
    file.WriteFloat(m_Age);
    file.WriteFloat(m_Z);
    file.WriteUInt32(m_Identifier);
    file.WriteUInt32(m_CollisionId);
    // The signed id travels as its 32-bit pattern: -1 is written as 4294967295, and the cast back
    // in Load turns that into -1 again.
    file.WriteUInt32(static_cast<std::uint32_t>(m_PhysicsId));
    file.WriteByte(m_TornDown);
    file.WriteByte(m_Destroyed);
    file.WriteByte(m_NodeTransformEnabled);
    file.WriteByte(m_TearDownDone);
    file.WriteByte(m_ScriptFlag);
    Core::WriteString(file, m_ScriptName);
    file.WriteByte(m_CloneFlag);
    file.WriteByte(m_ScriptStarted);
    // The script's part comes after the fixed fields and only for a started script whose hooks can
    // be called. The managed objects go first and the hook second; Load reads them back in that
    // order. No count of managed objects is written.
    if (m_ScriptFlag != 0 && m_ScriptStarted != 0 && CanCallHooks()) {
        for (const auto& managed : m_ManagedObjects) managed->Save(file);
        CallHook("Save");
    }
}

// Overwrites the object in place as it reads. Nothing is rolled back on failure, so an object
// whose record breaks off keeps the fields read up to then. The mount links are rebuilt from both
// ends, children first and then the parent, and a link that would give an object two parents or
// close a ring is dropped without failing the record.
void GameObject::Load(Core::File& file) {
    Math::ReadPoint(file, m_Position);
    Math::ReadPoint(file, m_Center);
    file.ReadFloat(m_Rotation);
    std::uint32_t mountCount = 0;
    file.ReadUInt32(mountCount);
    // Bounds the count by what the stream can still hold before the loop starts. With 40 bytes
    // left at most 10 references fit, so a count of 11 fails the record here.
    if (mountCount > file.GetBytesLeft() / kMinimumReferenceSize) {
        file.SetFailed();
        return;
    }
    // The old mounts let go of this object; those read are linked when the link is sound.
    for (GameObject* mount : m_Mounts)
        if (mount->m_MountParent == this) mount->m_MountParent = nullptr;
    m_Mounts.clear();
    for (std::uint32_t i = 0; i < mountCount && !file.HasFailed(); ++i) {
        // The reference is taken from the stream before any test, so a child that is skipped still
        // uses up its bytes and the fields after it stay in step.
        auto* child = Core::ReadUncountedReference<GameObject>(file);
        if (child == nullptr || child == this) continue;
        if (std::find(m_Mounts.begin(), m_Mounts.end(), child) != m_Mounts.end()) continue;
        // A child that already hangs on another object stays there; taking it would leave it in
        // two mount lists with one parent pointer.
        if (child->m_MountParent != nullptr && child->m_MountParent != this) continue;
        bool cycle = false;
        // m_MountParent is still the parent from before this load, as the new one is read further
        // down. If this object is mounted on B and the record names B as its child, the walk
        // upwards meets B and the link is dropped. These walks end only because the chain has no
        // ring, which is the rule they protect.
        for (const GameObject* above = m_MountParent; above != nullptr; above = above->m_MountParent)
            if (above == child) cycle = true;
        if (cycle) continue;
        m_Mounts.push_back(child);
        child->m_MountParent = this;
    }
    auto* parent = Core::ReadUncountedReference<GameObject>(file);
    // A different parent, or none, in the record means leaving the old one: this object is taken
    // out of its list before the pointer is cleared, so no stale entry remains there. An unchanged
    // parent is left alone.
    if (m_MountParent != nullptr && m_MountParent != parent) {
        auto& siblings = m_MountParent->m_Mounts;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_MountParent = nullptr;
    }
    if (parent != nullptr && parent != this) {
        bool cycle = false;
        // The same ring test from the other side. A parent that was accepted as a child a moment
        // ago has this object above it, so the walk reaches this object and the parent link is not
        // made.
        for (const GameObject* above = parent; above != nullptr; above = above->m_MountParent)
            if (above == this) cycle = true;
        if (!cycle) {
            m_MountParent = parent;
            // The parent's own Load may already have listed this object, so it is added only when
            // absent; otherwise it would appear twice among the mounts.
            if (std::find(parent->m_Mounts.begin(), parent->m_Mounts.end(), this) == parent->m_Mounts.end())
                parent->m_Mounts.push_back(this);
        }
    }
    m_Layer = Core::ReadUncountedReference<ObjectLayer>(file);
    ReadText(file, m_Name);
    file.ReadFloat(m_ScaleX);
    file.ReadFloat(m_ScaleY);
    file.ReadFloat(m_Opacity);
    Math::ReadColor(file, m_Color);
    // Held back and applied through SetNodeVisible once the fixed fields have been read.
    const std::uint8_t visible = ReadByteField(file);
    file.ReadFloat(m_LifeTime);
    file.ReadFloat(m_Age);
    file.ReadFloat(m_Z);
    file.ReadUInt32(m_Identifier);
    file.ReadUInt32(m_CollisionId);
    std::uint32_t physicsId = 0;
    file.ReadUInt32(physicsId);
    m_PhysicsId = static_cast<std::int32_t>(physicsId);
    m_TornDown = ReadByteField(file);
    m_Destroyed = ReadByteField(file);
    m_NodeTransformEnabled = ReadByteField(file);
    m_TearDownDone = ReadByteField(file);
    m_ScriptFlag = ReadByteField(file);
    ReadText(file, m_ScriptName);
    m_CloneFlag = ReadByteField(file);
    m_ScriptStarted = ReadByteField(file);
    SetSourceScript(nullptr);
    SetNodeVisible(visible != 0);
    // Stops before the script part, so a record that breaks off does not start a script from
    // half-read flags or an old name.
    if (file.HasFailed()) return;
    if (m_ScriptFlag != 0 && !m_ScriptName.empty() && m_ScriptStarted != 0) {
        StartScript(false, true);
        if (CanCallHooks()) {
            // The record holds no count, so the list as it stands after StartScript must match the
            // one Save walked, in number and order. The check before each object keeps the next
            // one from reading on after a failure.
            for (const auto& managed : m_ManagedObjects) {
                if (file.HasFailed()) return;
                managed->Load(file);
            }
            CallHook("Load");
        }
    }
}

// The full record for a peer, read back field by field by NetworkLoad. Unlike Save it carries no
// mounts, layer, collision id or physics id. The hook runs last, so whatever it adds to the stream
// follows the fixed fields.
void GameObject::NetworkSave(Core::File& file) {
    Core::WriteString(file, m_Name);
    file << m_Position;
    file << m_Center;
    file.WriteFloat(m_Rotation);
    file.WriteFloat(m_ScaleX);
    file.WriteFloat(m_ScaleY);
    file.WriteByte(GetVisible() ? 1 : 0);
    file.WriteFloat(m_LifeTime);
    file.WriteFloat(m_Age);
    file.WriteFloat(m_Z);
    file << m_Color;
    // Two zero words that NetworkLoad reads and drops. They hold 8 bytes of the layout, so
    // removing them on one side alone would shift each field that follows.
    file.WriteUInt32(0);
    file.WriteUInt32(0);
    // The byte tells the reader whether the owner and object ids follow. For an object that is not
    // networked the record is 8 bytes shorter, and the script fields come straight after the 0.
    file.WriteByte(IsNetworkObject() ? 1 : 0);
    if (IsNetworkObject()) {
        file.WriteUInt32(static_cast<std::uint32_t>(m_NetworkId->GetOwnerID()));
        file.WriteUInt32(static_cast<std::uint32_t>(m_NetworkId->GetObjectID()));
    }
    file.WriteByte(m_ScriptFlag);
    Core::WriteString(file, m_ScriptName);
    file.WriteByte(m_CloneFlag);
    file.WriteByte(m_ScriptStarted);
    if (m_ScriptFlag != 0 && m_ScriptStarted != 0 && CanCallHooks()) CallHook("NetworkSave");
}

// Sets up a replica from the full record. Position and rotation are stored both as the current
// pose and as the network target, so the replica starts with no distance to cover. As in Load,
// fields already read stay in place when the stream fails later.
void GameObject::NetworkLoad(Core::File& file) {
    ReadText(file, m_Name);
    Math::ReadPoint(file, m_Position);
    m_NetworkTargetPosition = m_Position;
    Math::ReadPoint(file, m_Center);
    file.ReadFloat(m_Rotation);
    m_NetworkTargetRotation = m_Rotation;
    // Makes the first per-tick record place the object directly; NetworkSyncReceive clears the
    // flag once it has done so.
    m_SnapOnNextSync = 1;
    file.ReadFloat(m_ScaleX);
    file.ReadFloat(m_ScaleY);
    SetNodeVisible(ReadByteField(file) != 0);
    file.ReadFloat(m_LifeTime);
    file.ReadFloat(m_Age);
    file.ReadFloat(m_Z);
    Math::ReadColor(file, m_Color);
    std::uint32_t reserved = 0;
    file.ReadUInt32(reserved);
    file.ReadUInt32(reserved);
    // A replica is moved by its records, not simulated.
    RemovePhysicalProperties();
    // Only the value 1 announces ids; any other byte is taken as none. If the stream ends between
    // the two ids, the failed state keeps an id from being built out of half a pair.
    if (ReadByteField(file) == 1) {
        std::uint32_t owner = 0;
        std::uint32_t object = 0;
        file.ReadUInt32(owner);
        file.ReadUInt32(object);
        if (!file.HasFailed())
            m_NetworkId = ENGINE_NEW NetObjectID(static_cast<std::int32_t>(owner), static_cast<std::int32_t>(object));
    }
    SetSourceScript(nullptr);
    m_ScriptFlag = ReadByteField(file);
    ReadText(file, m_ScriptName);
    m_CloneFlag = ReadByteField(file);
    m_ScriptStarted = ReadByteField(file);
    if (file.HasFailed()) return;
    if (m_ScriptFlag != 0 && m_ScriptStarted != 0) {
        // The name is tested before StartScript sees it. On refusal the started byte just read is
        // cleared again, because no script runs here and NetworkSyncReceive relies on that field
        // to decide whether it still has to check and start one.
        if (!IsReceivableScriptName(m_ScriptName)) {
            m_ScriptStarted = 0;
            file.SetFailed();
            return;
        }
        StartScript(false, true);
        if (CanCallHooks()) CallHook("NetworkLoad");
    }
}

// The per-tick record, kept shorter than the full one: life time, age, Z, clone flag and network
// ids are left out. The script name is written only when both script bytes are set, whereas
// NetworkSave always writes it, so the two formats cannot be read by each other's method.
void GameObject::NetworkSyncSend(Core::File& file) {
    Core::WriteString(file, m_Name);
    file << m_Position;
    file << m_Center;
    file.WriteFloat(m_Rotation);
    file.WriteFloat(m_ScaleX);
    file.WriteFloat(m_ScaleY);
    file.WriteByte(GetVisible() ? 1 : 0);
    file << m_Color;
    file.WriteByte(m_ScriptFlag);
    file.WriteByte(m_ScriptStarted);
    if (m_ScriptFlag != 0 && m_ScriptStarted != 0) {
        // Sent with each record of a started script, so that a receiver whose copy has not started
        // it yet can do so from this record alone.
        Core::WriteString(file, m_ScriptName);
        if (CanCallHooks()) CallHook("NetworkSyncSend");
    }
}

// Position and rotation go into the network targets and not into the pose, which this method
// changes only when a snap is pending. Centre, scale, visibility and colour take effect at once.
// The reads mirror NetworkSyncSend.
void GameObject::NetworkSyncReceive(Core::File& file) {
    ReadText(file, m_Name);
    Math::ReadPoint(file, m_NetworkTargetPosition);
    Math::ReadPoint(file, m_Center);
    file.ReadFloat(m_NetworkTargetRotation);
    // Checked before the snap, so a target that was only half read never becomes the object's
    // pose.
    if (file.HasFailed()) return;
    // Example: after NetworkLoad a first record with X = 100 puts the object at 100. The next one
    // with X = 110 moves only the target, and m_Position is left as it was here.
    if (m_SnapOnNextSync != 0) {
        m_Position = m_NetworkTargetPosition;
        m_Rotation = m_NetworkTargetRotation;
        SetPosition(m_Position);
        SetRotationAngle(m_Rotation);
        m_SnapOnNextSync = 0;
    }
    file.ReadFloat(m_ScaleX);
    file.ReadFloat(m_ScaleY);
    SetNodeVisible(ReadByteField(file) != 0);
    Math::ReadColor(file, m_Color);
    m_ScriptFlag = ReadByteField(file);
    // Kept in a local because m_ScriptStarted tells whether this side has started the script.
    // Storing the sender's byte there would skip both the name check and the start below.
    const std::uint8_t started = ReadByteField(file);
    if (file.HasFailed()) return;
    if (m_ScriptFlag != 0 && started != 0) {
        Core::String name;
        ReadText(file, name);
        if (file.HasFailed()) return;
        // The test comes before m_ScriptName is assigned, so a refused record leaves the old name
        // in place.
        if (m_ScriptStarted == 0 && !IsReceivableScriptName(name)) {
            file.SetFailed();
            return;
        }
        m_ScriptName = name;
        if (m_ScriptStarted == 0) StartScript(true, true);
        if (CanCallHooks()) CallHook("NetworkSyncReceive");
    }
}

// ---------------------------------------------------------------------------------------
// Script values in network records

namespace {

// Each value in a record is preceded by one of these texts, and the reader compares against the
// same constants. They are part of the network format, so peers must agree on their spelling.
const char* const kTagNil = "nil";
const char* const kTagBool = "tbool";
const char* const kTagLightUserdata = "tldata";
const char* const kTagNumber = "tnum";
const char* const kTagString = "string";
const char* const kTagTable = "ttable";
const char* const kTagFunction = "tfun";
const char* const kTagUserdata = "tuser";
// A thread has no data; its tag keeps the count and the values in step.
const char* const kTagThread = "tthread";

// The table's className when it is a string.
bool ReadClassName(lua_State* state, int index, Core::String& name) {
    // The type is tested strictly, so a numeric className does not count, though Lua would convert
    // it. The text is copied before the pop, since Lua owns the characters and may free them once
    // the value has left the stack. When nothing is found, name is untouched.
    lua_getfield(state, index, "className");
    const bool found = lua_type(state, -1) == LUA_TSTRING;
    if (found) {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        name = Core::String(text, length);
    }
    lua_pop(state, 1);
    return found;
}

// A missing or non-numeric field reads as 0, so a Point2D without Y is sent with Y = 0 and raises
// no error. The pop restores the stack for the caller's indexes.
double ReadNumberField(lua_State* state, int index, const char* field) {
    lua_getfield(state, index, field);
    const double value = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return value;
}

} // namespace

// Writes the arguments from index 2 on; index 1 is not part of the record. The layout is a 32-bit
// count and then, for each value, a tag and its data. A call with 5 and "hi" after the first
// argument has top = 3 and writes the count 2, "tnum", 5.0, "string" and "hi". Without a stream or
// without values nothing is written, not even a count.
int GameObject::ScriptSaveNetworkData(lua_State* state) {
    Core::File* file = m_NetworkStream;
    const int top = lua_gettop(state);
    if (file == nullptr || top < 2) return 0;
    const int count = top - 1;
    // The same limit caps the reader, so a longer list is refused here instead of being cut short
    // at the other end. luaL_error does not return.
    if (count > static_cast<int>(kMaxNetworkValues))
        return luaL_error(state, "SaveNetworkData: at most %d values", static_cast<int>(kMaxNetworkValues));
    lua_checkstack(state, 2);
    // A record that cannot be written whole is not begun: its count would promise values
    // that never follow.
    for (int index = 2; index <= top; ++index) {
        // The name is only a probe in this pass and is read again when the value is written.
        // Tables are the one type that can be refused, since each other type has a tag of its own.
        Core::String name;
        if (lua_type(state, index) == LUA_TTABLE && !ReadClassName(state, index, name))
            return luaL_argerror(state, index, "table without className");
    }
    // Counts the values that travel as a bare tag too, so it can be higher than the number of
    // results the reader gives back.
    file->WriteInt32(count);
    for (int index = 2; index <= top; ++index) {
        switch (lua_type(state, index)) {
        case LUA_TNIL:
            Core::WriteString(*file, kTagNil);
            break;
        case LUA_TBOOLEAN:
            Core::WriteString(*file, kTagBool);
            file->WriteByte(lua_toboolean(state, index) != 0 ? 1 : 0);
            break;
        // Only the tag goes out: a pointer from this process means nothing in another one.
        case LUA_TLIGHTUSERDATA:
            Core::WriteString(*file, kTagLightUserdata);
            break;
        case LUA_TNUMBER:
            Core::WriteString(*file, kTagNumber);
            file->WriteDouble(lua_tonumber(state, index));
            break;
        case LUA_TSTRING: {
            std::size_t length = 0;
            // The length comes from Lua, so a zero byte inside the string does not end it early.
            const char* text = lua_tolstring(state, index, &length);
            Core::WriteString(*file, kTagString);
            Core::WriteString(*file, Core::String(text, length));
            break;
        }
        case LUA_TTABLE: {
            Core::String name;
            ReadClassName(state, index, name);
            Core::WriteString(*file, kTagTable);
            Core::WriteString(*file, name);
            // The class name decides how many doubles follow: two for a point or vector, four for
            // a colour. A table of another class sends its name and no fields. ReadNetworkValues
            // repeats these cases, so a new class needs a branch in both places.
            if (name == "Point2D" || name == "Vector2D") {
                file->WriteDouble(ReadNumberField(state, index, "X"));
                file->WriteDouble(ReadNumberField(state, index, "Y"));
            } else if (name == "Color") {
                file->WriteDouble(ReadNumberField(state, index, "R"));
                file->WriteDouble(ReadNumberField(state, index, "G"));
                file->WriteDouble(ReadNumberField(state, index, "B"));
                file->WriteDouble(ReadNumberField(state, index, "A"));
            }
            break;
        }
        case LUA_TFUNCTION:
            Core::WriteString(*file, kTagFunction);
            break;
        case LUA_TUSERDATA:
            Core::WriteString(*file, kTagUserdata);
            break;
        default:
            Core::WriteString(*file, kTagThread);
            break;
        }
    }
    return 0;
}

// Reads what ScriptSaveNetworkData wrote, pushes the values onto the Lua stack and returns how
// many it pushed. A count that is missing, zero or negative gives no values. When the stream fails
// partway, the values pushed before that point are still returned.
int ReadNetworkValues(lua_State* state, Core::File& file) {
    std::int32_t count = 0;
    if (!file.ReadInt32(count) || count <= 0) return 0;
    // A peer's count is capped, and every value needs at least its tag's length.
    const std::uint64_t limit = std::min<std::uint64_t>(GameObject::kMaxNetworkValues, file.GetBytesLeft() / 4);
    // The count is positive by now, so the cast cannot wrap. A count of 1000 with 40 bytes left
    // comes down to at most 10 values.
    const std::uint64_t values = std::min<std::uint64_t>(static_cast<std::uint32_t>(count), limit);
    // One slot for each value that may be pushed, and four spare for the helpers that build the
    // points and colours. If Lua cannot grow the stack, nothing is read beyond the count.
    if (!lua_checkstack(state, static_cast<int>(values) + 4)) return 0;
    int pushed = 0;
    for (std::uint64_t i = 0; i < values; ++i) {
        Core::String tag;
        Core::ReadString(file, tag);
        if (file.HasFailed()) break;
        if (tag == kTagString) {
            Core::String text;
            Core::ReadString(file, text);
            if (file.HasFailed()) break;
            lua_pushlstring(state, text.c_str(), text.size());
            ++pushed;
        } else if (tag == kTagNil) {
            lua_pushnil(state);
            ++pushed;
        } else if (tag == kTagBool) {
            std::uint8_t value = 0;
            if (!file.ReadByte(value)) break;
            lua_pushboolean(state, value != 0 ? 1 : 0);
            ++pushed;
        } else if (tag == kTagNumber) {
            double value = 0.0;
            if (!file.ReadDouble(value)) break;
            lua_pushnumber(state, value);
            ++pushed;
        } else if (tag == kTagTable) {
            Core::String name;
            // The class name is taken from the stream even when no branch below knows it; such a
            // table then pushes nothing and the next tag is still in step.
            Core::ReadString(file, name);
            if (file.HasFailed()) break;
            if (name == "Point2D" || name == "Vector2D") {
                double x = 0.0;
                double y = 0.0;
                if (!file.ReadDouble(x) || !file.ReadDouble(y)) break;
                // The coordinates travel as doubles and are narrowed to float here. Both are read
                // before either push, so a cut-off pair leaves nothing on the stack.
                if (name == "Point2D")
                    PushPoint2DToLua(state, static_cast<float>(x), static_cast<float>(y));
                else
                    PushVector2DToLua(state, static_cast<float>(x), static_cast<float>(y));
                ++pushed;
            } else if (name == "Color") {
                double channels[4] = {};
                bool whole = true;
                // The && stops reading at the first channel that fails, and a colour is pushed
                // only when all four arrived.
                for (double& channel : channels) whole = whole && file.ReadDouble(channel);
                if (!whole) break;
                PushColorToLua(state, static_cast<float>(channels[0]), static_cast<float>(channels[1]),
                               static_cast<float>(channels[2]), static_cast<float>(channels[3]));
                ++pushed;
            }
        }
        // Other tags carry no data and push nothing.
    }
    // Can be lower than the count in the record. For 5, a function and "a" the result is 2, and
    // "a" reaches the script as the second value instead of the third.
    return pushed;
}

// The number pushed is handed to Lua as the number of results, so the script receives the values
// in the order they were saved. Without a network stream the call returns nothing.
int GameObject::ScriptLoadNetworkData(lua_State* state) {
    if (m_NetworkStream == nullptr) return 0;
    return ReadNetworkValues(state, *m_NetworkStream);
}

} // namespace Kelvane
