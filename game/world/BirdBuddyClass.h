// A companion of the golden bird ("bird0" to "bird8"): the golden bird moves it while it
// flies; hit by the spear it falls and lies as meat worth 20 food, and it comes back only
// while the golden bird still flies.
#pragma once

#include "game/world/BirdClass.h"

class BirdBuddyClass : public BirdClass {
    CORE_DECLARE_CLASS(BirdBuddyClass)
public:
    using Machine = Kelvane::StateMachine<BirdBuddyClass>;
    static constexpr const char* kScriptName = "BirdBuddyClass";
    static constexpr float kFood = 20.0f;

    enum State : std::int32_t { kFly = 0, kDrop = 1, kRespawn = 2, kMeat = 3 };

    // The base part (with its machine), then the own BirdSM.
    BirdBuddyClass();
    explicit BirdBuddyClass(lua_State* state);
    BirdBuddyClass(const BirdBuddyClass& source);
    BirdBuddyClass& operator=(const BirdBuddyClass&) = delete;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    static Core::SmartPointer<Machine> BuildBuddySM(BirdBuddyClass* owner);

    // BirdSM.
    void FlyEnter(float dt);
    void FlyUpdate(float dt);
    void DropEnter(float dt);
    void DropUpdate(float dt);
    void RespawnEnter(float dt);
    void RespawnUpdate(float dt);
    void MeatEnter(float dt);
    void MeatUpdate(float dt);
    bool HitBySpear(float dt);
    bool OnGround(float dt);
    bool FellIn(float dt);
    bool MayReturn(float dt);
    bool Gone(float dt);

    static const LuaMethodEntry<BirdBuddyClass> s_ScriptMethods[];

    bool edible = false;
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t reach = 30;
    std::int32_t biasLeft = 0;
    std::int32_t biasRight = 0;
    std::int32_t counter = 0;  // frames in MEAT or in RESPAWN
    Core::SmartPointer<Machine> birdSM;
};
