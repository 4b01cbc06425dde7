// The object messages a client reads from its host (created, state, initial world,
// removed) and object references in network data. The first byte picks the handler; the
// rest is the payload. Whatever arrives, replicas are made only from registered templates,
// only into layers of the level, never past the cap, and no script error is raised.
#include "core/ErrorReport.h"
#include "core/SmartPointer.h"
#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/NetworkSeam.h"
#include "framework/script/ScriptEngine.h"
#include "fuzz/FuzzSupport.h"
#include "network/NetObjectRegistry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

int g_Boxes = 0;
unsigned CountBox(const char*, const char*, int, unsigned) {
    ++g_Boxes;
    return PAL::ButtonOK;
}

struct World {
    World() {
        ScriptEngine::Initialize();
        PAL::SetMessageBoxPresenter(&CountBox);
        for (int i = 0; i < 2; ++i) {
            layers.emplace_back(new Kelvane::Layer());
            level.AppendLayer(*layers.back());
        }
    }
    Kelvane::Level level;
    std::vector<Core::SmartPointer<Kelvane::Layer>> layers;
};

Core::SmartPointer<Kelvane::GameObject> Template(const char* name) {
    Core::SmartPointer<Kelvane::GameObject> object(new Kelvane::GameObject());
    object->SetName(name);
    return object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static World world;
    const std::vector<std::uint8_t> payload(data + 1, data + size);
    Kelvane::NetObjectRegistry registry;
    registry.AddBaseNetObject(Template("a").Get(), "A");
    registry.AddBaseNetObject(Template("b").Get(), "B");
    const std::size_t before = registry.GetNetObjects().size();
    switch (data[0] % 5) {
    case 0: {
        const bool made = registry.HandleObjectCreated(payload.data(), payload.size(), &world.level);
        FUZZ_CHECK(registry.GetNetObjects().size() == before + (made ? 1 : 0));
        break;
    }
    case 1:
        registry.HandleObjectCreated(payload.data(), payload.size(), &world.level);
        registry.HandleObjectSync(payload.data(), payload.size());
        break;
    case 2:
        if (registry.HandleInitialWorld(payload.data(), payload.size(), &world.level)) {
            // Every record takes at least eight bytes.
            FUZZ_CHECK(registry.GetNetObjects().size() <= payload.size() / 8);
        } else {
            FUZZ_CHECK(registry.GetNetObjects().size() == before);
        }
        break;
    case 3: {
        Kelvane::NetworkFile file(payload.data(), payload.size());
        Core::SmartPointer<Kelvane::GameObject> object(Kelvane::ReadNetworkObject(file));
        if (object) FUZZ_CHECK(!file.HasFailed());
        break;
    }
    default: {
        registry.HandleInitialWorld(payload.data(), payload.size(), &world.level);
        const std::uint32_t stranger = 0xFFFFFFFFu;
        for (const auto& object : std::vector<Core::SmartPointer<Kelvane::GameObject>>(registry.GetNetObjects())) {
            const auto owner = static_cast<std::uint32_t>(object->GetNetworkId()->GetOwnerID());
            const auto id = static_cast<std::uint32_t>(object->GetNetworkId()->GetObjectID());
            if (owner != stranger) FUZZ_CHECK(!registry.RemoveReceived(owner, id, &stranger));
        }
        break;
    }
    }
    for (const auto& object : registry.GetNetObjects()) {
        FUZZ_CHECK(object->IsNetworkObject());
        FUZZ_CHECK(object->GetLayer() == world.layers[0].Get() || object->GetLayer() == world.layers[1].Get());
    }
    FUZZ_CHECK(registry.GetNetObjects().size() <= Kelvane::NetObjectRegistry::kMaxNetObjects);
    // Replicas leave the level again, so inputs do not pile up in it.
    registry.DetachAll();
    for (auto& layer : world.layers) layer->Update(0.0f);
    FUZZ_CHECK(g_Boxes == 0);
    return 0;
}
