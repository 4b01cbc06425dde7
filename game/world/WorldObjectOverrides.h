// The engine overrides that every world object class declares alike, written once. Each
// class still defines them itself (its own members and machines); only the declaration
// list is shared, so a class's header shows what it adds rather than the same six lines.
#pragma once

// The script binding, the template copy, the start defaults and the per-frame step.
#define WORLD_OBJECT_OVERRIDES                                                                                        \
    int PushToLua(lua_State* state) override;                                                                         \
    Core::Object* Clone() override;                                                                                   \
    void OnStart() override;                                                                                          \
    void Update(float dt) override

// The saved-game record of a class with a machine or members of its own.
#define WORLD_OBJECT_RECORD_OVERRIDES                                                                                 \
    void Save(Core::File& file) override;                                                                             \
    void Load(Core::File& file) override
