// Small engine classes shared by the core tests.
#pragma once

#include "core/File.h"
#include "core/Object.h"
#include "core/SmartPointer.h"

#include <cstdint>

namespace CoreTest {

// A streamable object with one integer and one counted reference to another object.
class Node : public Core::Object {
    CORE_DECLARE_CLASS(Node)
public:
    Node() = default;
    ~Node() override { ++s_Destroyed; }

    void Save(Core::File& file) override {
        file.WriteInt32(m_Value);
        file.WriteObject(m_Child.Get());
    }
    void Load(Core::File& file) override {
        file.ReadInt32(m_Value);
        // A child that is this node itself is not counted, or it would never be freed.
        Core::Object* child = file.ReadObject();
        if (child != this) m_Child = child;
        else m_Self = this;
    }

    std::int32_t m_Value = 0;
    Core::SmartPointer<Core::Object> m_Child;
    Node* m_Self = nullptr;
    std::uint8_t m_Padding[40] = {};  // makes its size differ clearly from Object's
    static int s_Destroyed;
};

// Reads one object record inside its own data and lets it go at once, as a reader
// does with a record it has no use for.
class Dropper : public Core::Object {
    CORE_DECLARE_CLASS(Dropper)
public:
    void Load(Core::File& file) override { Core::SmartPointer<Core::Object> dropped(file.ReadObject()); }
};

// A global new and delete that the optimiser cannot remove: the block escapes through an
// atomic that any thread could read.
void UseGlobalOperators();

} // namespace CoreTest
