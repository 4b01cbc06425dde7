// Object streams from saved games and the network: records of any registered class,
// created through the class registry and loaded by the class's own Load.
//
// Beyond not crashing: the objects of a stream that reads whole must survive what the
// engine does with loaded objects (clone, save, update a scene), and what it saves must
// read back and save again to the same bytes; and releasing what was read, whole or
// not, must free every object the stream created.
#include "core/File.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "engine/Node.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Top-level records read from one input; each holds its nested records.
constexpr std::size_t kMaxRecords = 16;

using ObjectPtr = Core::SmartPointer<Core::Object>;

std::vector<ObjectPtr> ReadRecords(Core::File& file) {
    std::vector<ObjectPtr> objects;
    while (objects.size() < kMaxRecords && !file.HasFailed() && file.GetBytesLeft() > 0) {
        Core::Object* object = file.ReadObject();
        // A null record is a valid record; the loop ends on failure or end of data.
        if (object != nullptr) objects.emplace_back(object);
    }
    return objects;
}

void Exercise(const ObjectPtr& object) {
    FUZZ_CHECK(object->GetClassName() != nullptr);
    FUZZ_CHECK(object->GetSize() > 0);
    ObjectPtr clone(object->Clone());

    // A loaded scene is updated before it is drawn.
    if (auto* node = dynamic_cast<Engine::Node*>(object.Get())) {
        for (int frame = 0; frame < 3; ++frame) node->Update(1.0f / 60.0f);
    }

    // What the engine writes it must read back.
    Core::MemoryFile saved;
    saved.WriteObject(object.Get());
    Core::MemoryFile again(saved.GetData(), saved.GetSize());
    ObjectPtr reread(again.ReadObject());
    FUZZ_CHECK(!again.HasFailed());
    FUZZ_CHECK(reread);
    // ... and what it read from its own record it writes the same way.
    Core::MemoryFile resaved;
    resaved.WriteObject(reread.Get());
    FUZZ_CHECK(resaved.GetSize() == saved.GetSize());
    FUZZ_CHECK(std::memcmp(resaved.GetData(), saved.GetData(), saved.GetSize()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::int32_t liveBefore = Core::Object::GetLiveObjectCount();
    {
        Core::MemoryFile file(data, size);
        std::vector<ObjectPtr> objects = ReadRecords(file);
        // A failed stream's objects are only released, as a loader that refuses it does.
        if (!file.HasFailed()) {
            for (const ObjectPtr& object : objects) Exercise(object);
        }
    }
    // Every object a record created belongs to what was read, and goes with it. (Set
    // FUZZ_SKIP_LEAK_CHECK to look past a known leak for other faults.)
    static const bool checkLeaks = std::getenv("FUZZ_SKIP_LEAK_CHECK") == nullptr;
    if (checkLeaks) FUZZ_CHECK(Core::Object::GetLiveObjectCount() == liveBefore);
    return 0;
}
