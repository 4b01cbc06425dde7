/*
 * Saves and restores a collision object's kind code; a successful load also clears the owner, a
 * failed one changes nothing.
 */
#include "collision/MainCollisionObject.h"

#include "core/File.h"

namespace Collision2D {

void MainCollisionObject::SaveKind(Core::File& file) const { file.WriteInt32(m_Kind); }

bool MainCollisionObject::LoadKind(Core::File& file) {
    std::int32_t kind = 0;
    if (!file.ReadInt32(kind)) return false;
    m_Kind = kind;
    m_Owner = nullptr;
    return true;
}

} // namespace Collision2D
