#include "game/app/GameLevelClass_S1.h"

#include "framework/FindObject.h"
#include "game/player/CharacterClass_S1.h"

CORE_IMPLEMENT_CLASS(GameLevelClass_S1, "GameLevelClass_S1")

void GameLevelClass_S1::OnStart() { StartHunger(false); }

GameLevelClass::Character GameLevelClass_S1::FindCharacter() {
    Character character;
    CharacterClass_S1* found = Kelvane::FindObject<CharacterClass_S1>(Core::String("character"));
    // Without a character the flag reads as a start leaves it: asleep.
    character.asleep = found == nullptr || found->asleep;
    if (found != nullptr) character.dead = &found->dead;
    return character;
}
