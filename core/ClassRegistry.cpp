// The map from registered class name to creator, filled by static registrars.
#include "core/ClassRegistry.h"

#include <cstring>
#include <map>

namespace Core {

namespace {

struct NameLess {
    // strcmp compares as unsigned bytes.
    bool operator()(const char* left, const char* right) const { return std::strcmp(left, right) < 0; }
};

using Registry = std::map<const char*, ClassRegistrar, NameLess>;

// Function-local, so registrars in any source file may run first.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

ClassRegistrar::ClassRegistrar(const char* className, ObjectCreator creator)
    : m_Name(className), m_Creator(creator) {
    if (className != nullptr) GetRegistry().emplace(className, *this);
}

Object* CreateByName(const char* className) {
    if (className == nullptr) return nullptr;
    Registry& registry = GetRegistry();
    Registry::const_iterator entry = registry.find(className);
    if (entry == registry.end() || entry->second.GetCreator() == nullptr) return nullptr;
    return entry->second.GetCreator()();
}

std::size_t GetRegisteredClassCount() { return GetRegistry().size(); }

} // namespace Core
