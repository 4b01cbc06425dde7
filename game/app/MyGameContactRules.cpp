// The game's contact filter: each stage and the tutorial have their own rules on which
// objects touch, bounce or rub (the tables are in ContactRules.cpp). Levels without rules
// (logo, menu, about) take the preset.
#include "game/app/ContactRules.h"
#include "game/app/MyGame.h"

bool MyGame::ContactFilter(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) {
    switch (GetCurrentLevelIndex()) {
    case 0: return ContactRulesLevel0(a, b, restitution, friction);
    case 1: return ContactRulesLevel1(a, b, restitution, friction);
    case 2: return ContactRulesLevel2(a, b, restitution, friction);
    case 5: return ContactRulesLevel5(a, b, restitution, friction);
    default: return Kelvane::Game::ContactFilter(a, b, restitution, friction);
    }
}

bool MyGame::ContactRulesLevel0(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) {
    return ContactRules::Level0(a, b, restitution, friction);
}
bool MyGame::ContactRulesLevel1(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) {
    return ContactRules::Level1(a, b, restitution, friction);
}
bool MyGame::ContactRulesLevel2(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) {
    return ContactRules::Level2(a, b, restitution, friction);
}
bool MyGame::ContactRulesLevel5(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) {
    return ContactRules::Level5(a, b, restitution, friction);
}
