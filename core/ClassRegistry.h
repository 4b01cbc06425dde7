// Creates objects from the class names stored in object streams and network records.
#pragma once

#include <cstddef>

namespace Core {

class Object;

using ObjectCreator = Object* (*)();

// One static registrar per class that can be created by name. The name must live as
// long as the program; the first registration of a name wins.
class ClassRegistrar {
public:
    ClassRegistrar(const char* className, ObjectCreator creator);
    const char* GetName() const { return m_Name; }
    ObjectCreator GetCreator() const { return m_Creator; }

private:
    const char* m_Name;
    ObjectCreator m_Creator;
};

// A new object of the registered class (reference count 0, the caller owns it),
// or null when the name is not registered.
Object* CreateByName(const char* className);

// Number of registered names (for diagnostics and tests).
std::size_t GetRegisteredClassCount();

} // namespace Core
