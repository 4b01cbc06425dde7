// The bare engine object in scripts: "Object", no methods. Its script name is not a
// member of Core::Object, so the binding is told here.
#pragma once

#include "bindings/ScriptClass.h"

#include "core/Object.h"

template <>
struct ScriptClass<Core::Object> : ScriptClassDefaults<Core::Object> {
    static constexpr const char* Name() { return "Object"; }
};
