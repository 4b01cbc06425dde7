// Holds one counted reference of a Core::Object; the last release deletes it.
#pragma once

#include <cstddef>

namespace Core {

template <class T>
class SmartPointer {
public:
    SmartPointer(T* object = nullptr) : m_Object(object) { Acquire(); }
    SmartPointer(const SmartPointer& other) : m_Object(other.m_Object) { Acquire(); }
    template <class U>
    SmartPointer(const SmartPointer<U>& other) : m_Object(other.Get()) { Acquire(); }
    // A move hands the reference over: no count changes, the source is left null.
    SmartPointer(SmartPointer&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    template <class U>
    SmartPointer(SmartPointer<U>&& other) noexcept : m_Object(other.m_Object) {
        other.m_Object = nullptr;
    }
    ~SmartPointer() { Release(); }

    SmartPointer& operator=(const SmartPointer& other) { return Assign(other.m_Object); }
    // Takes the source's reference, then releases the held one. The source is emptied
    // first, so a release that destroys the source (it may live in the released object)
    // finds nothing to release twice.
    SmartPointer& operator=(SmartPointer&& other) noexcept {
        if (&other == this) return *this;
        T* object = other.m_Object;
        other.m_Object = nullptr;
        Release();
        m_Object = object;
        return *this;
    }
    SmartPointer& operator=(T* object) { return Assign(object); }

    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    bool operator==(std::nullptr_t) const { return m_Object == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_Object != nullptr; }
    bool operator==(const SmartPointer& other) const { return m_Object == other.m_Object; }
    bool operator!=(const SmartPointer& other) const { return m_Object != other.m_Object; }

private:
    template <class U>
    friend class SmartPointer;

    void Acquire() {
        if (m_Object != nullptr) m_Object->AddReference();
    }
    // Deletes through the deleting destructor, so the most derived class's size
    // goes back to the pool.
    void Release() {
        if (m_Object != nullptr && m_Object->RemoveReference() == 0) delete m_Object;
    }
    SmartPointer& Assign(T* object) {
        if (object == m_Object) return *this;
        if (object != nullptr) object->AddReference();
        Release();
        m_Object = object;
        return *this;
    }

    T* m_Object;
};

} // namespace Core
