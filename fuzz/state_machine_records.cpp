// State-machine records of saved games, loaded into a machine of the shape that wrote them
// (the test walker: leaf states and a nested machine). The first byte picks the reader:
// 0 the whole machine, 1 one leaf state loaded alone. The bytes after the record pick the
// conditions that hold in the steps run after a load, seven bits a step.
#include "core/File.h"
#include "core/Object.h"
#include "fuzz/FuzzSupport.h"
#include "tests/framework/StateMachineFixture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using StateMachineFixture::Machine;
using StateMachineFixture::Recorder;
using Bytes = std::vector<std::uint8_t>;

template <typename Record>
Bytes SavedBytes(Record& record) {
    Core::MemoryFile file;
    record.Save(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Every index a step can reach names a state, all the way down.
void CheckIndexes(const Machine& machine) {
    const std::int32_t count = machine.GetStateCount();
    FUZZ_CHECK(machine.GetCurrentIndex() >= 0 && machine.GetCurrentIndex() < count);
    FUZZ_CHECK(machine.GetInitialIndex() >= 0 && machine.GetInitialIndex() < count);
    FUZZ_CHECK(machine.GetPendingIndex() >= -1 && machine.GetPendingIndex() < count);
    for (std::int32_t i = 0; i < count; ++i) {
        for (const auto& transition : machine.GetState(i)->GetTransitions())
            FUZZ_CHECK(transition.target >= 0 && transition.target < count);
        if (const Machine* nested = dynamic_cast<const Machine*>(machine.GetState(i))) CheckIndexes(*nested);
    }
}

void FuzzMachine(const std::uint8_t* data, std::size_t size) {
    Recorder owner;
    StateMachineFixture::MachinePointer machine = StateMachineFixture::BuildWalker(&owner);
    const Bytes built = SavedBytes(*machine);
    Core::MemoryFile file(data, size);
    machine->Load(file);
    if (file.HasFailed()) {
        // A refused record changes nothing.
        FUZZ_CHECK(SavedBytes(*machine) == built);
        return;
    }
    CheckIndexes(*machine);
    // What was read saves, and loads again to the same record. (Not always to the bytes
    // read: the string form keeps a name only up to a NUL byte in it.)
    const Bytes saved = SavedBytes(*machine);
    Recorder other;
    StateMachineFixture::MachinePointer again = StateMachineFixture::BuildWalker(&other);
    Core::MemoryFile savedFile(saved.data(), saved.size());
    again->Load(savedFile);
    FUZZ_CHECK(!savedFile.HasFailed());
    FUZZ_CHECK(SavedBytes(*again) == saved);
    // And the loaded machine runs, with the rest of the input as its conditions.
    static const char kLetters[] = "wjslrfu";
    const std::size_t read = size - static_cast<std::size_t>(file.GetBytesLeft());
    for (std::size_t at = read; at < size && at < read + 64; ++at) {
        owner.truths.clear();
        for (int bit = 0; bit < 7; ++bit)
            if ((data[at] >> bit) & 1) owner.truths += kLetters[bit];
        machine->UpdateWithOwner(1.0f / 60.0f);
        CheckIndexes(*machine);
    }
}

void FuzzLeaf(const std::uint8_t* data, std::size_t size) {
    Recorder owner;
    StateMachineFixture::MachinePointer machine = StateMachineFixture::BuildWalker(&owner);
    Kelvane::StateBase<Recorder>* idle = machine->GetState(0);
    const Bytes built = SavedBytes(*idle);
    Core::MemoryFile file(data, size);
    idle->Load(file);
    if (file.HasFailed()) {
        FUZZ_CHECK(SavedBytes(*idle) == built);
        return;
    }
    for (const auto& transition : idle->GetTransitions()) FUZZ_CHECK(transition.target >= 0);
    const Bytes saved = SavedBytes(*idle);
    Recorder other;
    StateMachineFixture::MachinePointer again = StateMachineFixture::BuildWalker(&other);
    Core::MemoryFile savedFile(saved.data(), saved.size());
    again->GetState(0)->Load(savedFile);
    FUZZ_CHECK(!savedFile.HasFailed());
    FUZZ_CHECK(SavedBytes(*again->GetState(0)) == saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::int32_t live = Core::Object::GetLiveObjectCount();
    if (data[0] % 2 == 0)
        FuzzMachine(data + 1, size - 1);
    else
        FuzzLeaf(data + 1, size - 1);
    // Every state a load copied to read into is gone again.
    FUZZ_CHECK(Core::Object::GetLiveObjectCount() == live);
    return 0;
}
