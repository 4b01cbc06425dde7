/*
 * Stores prepared pictures in one process-wide map, guarded by a mutex that every public function
 * takes. A loader calls Find with the file's bytes first and, on a miss, prepares the picture and
 * passes it to Keep. Pictures are shared and constant, so callers can use them after the lock is
 * released.
 */
#include "renderer/PreparedImageCache.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

namespace Renderer {
namespace PreparedImageCache {

namespace {

struct Entry {
    std::vector<std::uint8_t> fileBytes;
    std::shared_ptr<const PreparedImage> image;
};

// Name, mipmaps, non-power-of-two, largest side.
using Key = std::tuple<std::string, bool, bool, int>;

Key MakeKey(const Core::String& name, const Preparation& preparation) {
    // The explicit size keeps the whole name even if it contains a zero byte.
    return Key(std::string(name.c_str(), name.size()), preparation.mipmaps, preparation.nonPowerOfTwo,
               preparation.maxSize);
}

// Plain standard-library storage, so that it may outlive the engine's own allocator at exit.
struct State {
    std::mutex mutex;
    bool enabled = false;
    std::map<Key, Entry> entries;
    std::size_t hits = 0;
};

State& GetState() {
    // A function-local static is built on first use, and the language makes that safe across
    // threads.
    static State state;
    return state;
}

} // namespace

void SetEnabled(bool enabled) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.enabled = enabled;
    if (enabled) return;
    // Only the map's references go; a picture that a caller still holds lives on.
    state.entries.clear();
    state.hits = 0;
}

bool IsEnabled() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.enabled;
}

std::shared_ptr<const PreparedImage> Find(const Core::String& name, const std::vector<std::uint8_t>& fileBytes,
                                          const Preparation& preparation) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.enabled) return nullptr;
    auto found = state.entries.find(MakeKey(name, preparation));
    // The bytes are not part of the key, so a changed file finds its old entry, fails this
    // comparison and is replaced by the next Keep.
    if (found == state.entries.end() || found->second.fileBytes != fileBytes) return nullptr;
    ++state.hits;
    return found->second.image;
}

std::shared_ptr<const PreparedImage> Keep(const Core::String& name, std::vector<std::uint8_t> fileBytes,
                                          const Preparation& preparation, PreparedImage image) {
    // Done before locking, so other threads do not wait for the allocation.
    auto shared = std::make_shared<const PreparedImage>(std::move(image));
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.enabled) state.entries[MakeKey(name, preparation)] = Entry{std::move(fileBytes), shared};
    return shared;
}

std::size_t GetEntryCount() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.entries.size();
}

std::size_t GetHitCount() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.hits;
}

} // namespace PreparedImageCache
} // namespace Renderer
