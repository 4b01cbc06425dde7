// The part every object of a collision layer shares: its kind code and the framework
// object that owns it (only stored and handed back in results).
#pragma once

#include "collision/CollisionId.h"

#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

class MainCollisionObject {
public:
    explicit MainCollisionObject(ObjectKind kind = KindNone) : m_Kind(kind) {}

    std::int32_t GetKind() const { return m_Kind; }
    void* GetOwner() const { return m_Owner; }
    void SetOwner(void* owner) { m_Owner = owner; }

    // Only the kind travels; the owner is rebound by the framework after a load.
    void SaveKind(Core::File& file) const;
    bool LoadKind(Core::File& file);

protected:
    std::int32_t m_Kind;
    void* m_Owner = nullptr;
};

} // namespace Collision2D
