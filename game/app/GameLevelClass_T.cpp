/*
 * Ties the shared hunger display to the CharacterClass_T object named "character".
 */
#include "game/app/GameLevelClass_T.h"

#include "framework/FindObject.h"
#include "game/player/CharacterClass_T.h"

CORE_IMPLEMENT_CLASS(GameLevelClass_T, "GameLevelClass_T")

void GameLevelClass_T::OnStart() { StartHunger(false); }

GameLevelClass::Character GameLevelClass_T::FindCharacter() {
    Character found;
    if (auto* character = Kelvane::FindObject<CharacterClass_T>(Core::String("character"))) {
        // Points into the character itself, so a write through it changes that character's own
        // flag.
        found.dead = &character->dead;
        found.asleep = character->asleep;
    }
    return found;
}
