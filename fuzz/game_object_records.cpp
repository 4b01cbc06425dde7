// A game object's records from saved games and the network: the saved-game record, the
// full and per-tick network records, the script values inside a network record, and the
// sound object's saved-game and per-tick records. The first byte picks the reader; the
// rest is the record.
#include "core/File.h"
#include "core/SmartPointer.h"
#include "framework/GameObject.h"
#include "framework/Sound.h"
#include "framework/script/ScriptEngine.h"
#include "fuzz/FuzzSupport.h"
#include "lua.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

template <class T>
Bytes Written(T& object, void (T::*write)(Core::File&)) {
    Core::MemoryFile file;
    (object.*write)(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Whatever a record held, what the object writes afterwards reads back to the same bytes.
template <class T>
void FuzzRecord(const std::uint8_t* data, std::size_t size, void (T::*read)(Core::File&),
                void (T::*write)(Core::File&)) {
    Core::SmartPointer<T> object(new T());
    Core::MemoryFile file(data, size);
    (object.Get()->*read)(file);
    if (file.HasFailed()) return;
    const Bytes first = Written(*object, write);
    Core::SmartPointer<T> again(new T());
    Core::MemoryFile input(first.data(), first.size());
    (again.Get()->*read)(input);
    FUZZ_CHECK(!input.HasFailed());
    FUZZ_CHECK(Written(*again, write) == first);
}

struct ValuesCall {
    Core::MemoryFile* file;
    int pushed;
};

int ReadValues(lua_State* state) {
    auto* call = static_cast<ValuesCall*>(lua_touserdata(state, 1));
    lua_pop(state, 1);
    call->pushed = Kelvane::ReadNetworkValues(state, *call->file);
    FUZZ_CHECK(lua_gettop(state) == call->pushed);
    return 0;
}

// Read as a script method reads them: inside a protected call, with the value tables'
// constructors defined.
void FuzzScriptValues(const std::uint8_t* data, std::size_t size) {
    lua_State* state = luaL_newstate();
    const char* constructors = "function CreatePoint() return {className = 'Point2D'} end\n"
                               "function CreateVector() return {className = 'Vector2D'} end\n"
                               "function CreateColor() return {className = 'Color'} end\n";
    FUZZ_CHECK(luaL_loadstring(state, constructors) == 0 && lua_pcall(state, 0, 0, 0) == 0);
    Core::MemoryFile file(data, size);
    ValuesCall call{&file, -1};
    FUZZ_CHECK(lua_cpcall(state, &ReadValues, &call) == 0);
    FUZZ_CHECK(call.pushed >= 0 && call.pushed <= static_cast<int>(Kelvane::GameObject::kMaxNetworkValues));
    lua_close(state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t reader = data[0];
    ++data;
    --size;
    using Kelvane::GameObject;
    using Kelvane::Sound;
    switch (reader % 6) {
    case 0:
        // Object references are only followed through a whole object stream; here the
        // record carries none that resolve, as in the object stream target.
        FuzzRecord<GameObject>(data, size, &GameObject::Load, &GameObject::Save);
        break;
    case 1:
        FuzzRecord<GameObject>(data, size, &GameObject::NetworkLoad, &GameObject::NetworkSave);
        break;
    case 2:
        FuzzRecord<GameObject>(data, size, &GameObject::NetworkSyncReceive, &GameObject::NetworkSyncSend);
        break;
    case 3:
        FuzzScriptValues(data, size);
        break;
    case 4:
        // No sound engine runs here: the names and settings are read, nothing is played.
        FuzzRecord<Sound>(data, size, &Sound::Load, &Sound::Save);
        break;
    default:
        FuzzRecord<Sound>(data, size, &Sound::NetworkSyncReceive, &Sound::NetworkSyncSend);
        break;
    }
    return 0;
}
