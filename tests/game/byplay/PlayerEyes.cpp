/*
 * Answers questions about the hero and the spear by looking them up by name on each call, so no
 * pointer outlives a level switch. A missing object still gives an answer: without a hero HeroDead
 * is true, without a spear both HoldsSpear and SpearLies are false. The waits in PlayerHands lean
 * on this to end when the hero goes with his level.
 */
#include "tests/game/byplay/PlayerEyes.h"

#include "framework/Sprite.h"

#include <sstream>

namespace ByPlay {

bool HeroLying() {
    const CharacterClass* hero = Hero();
    return hero != nullptr && !hero->dead &&
           (hero->IsAsleep() || hero->GetCurrentAnimationIndex() == CharacterClass::kSleepAnimation);
}

bool HeroDead() {
    const CharacterClass* hero = Hero();
    return hero == nullptr || hero->dead;
}

// A hero still shown in the sleeping animation is not up, even once IsAsleep is false.
bool HeroUp() {
    const CharacterClass* hero = Hero();
    return hero != nullptr && !hero->dead && !HeroLying() && hero->controlsEnabled;
}

bool HoldsSpear() {
    const SpearClass* spear = Spear();
    return spear != nullptr && spear->inHand;
}

bool SpearLies() {
    const SpearClass* spear = Spear();
    return spear != nullptr && !spear->inHand && !spear->flying && spear->GetVisible();
}

std::string Where(const Kelvane::GameObject* object) {
    if (object == nullptr) return "(gone)";
    std::ostringstream out;
    out << "(" << object->GetPositionX() << ", " << object->GetPositionY() << ")";
    return out.str();
}

std::string DescribeHero() {
    const CharacterClass* hero = Hero();
    if (hero == nullptr) return "no hero";
    std::ostringstream out;
    out << "hero at " << Where(hero) << " animation " << hero->GetCurrentAnimationIndex() << " frame "
        << hero->GetCurrentFrameIndex() << (hero->dead ? ", dead" : "") << (hero->IsAsleep() ? ", asleep" : "")
        << (hero->controlsEnabled ? "" : ", without controls") << (hero->inAir ? ", in the air" : "") << ", power "
        << hero->powerLevel;
    if (const SpearClass* spear = Spear())
        out << "; spear at " << Where(spear) << (spear->inHand ? " in hand" : "") << (spear->flying ? " flying" : "");
    // Creatures the level lacks are skipped. Their flip means facing right, the opposite of the
    // hero's in PlayerHands::Face.
    for (const char* creature : {"bull", "gbird", "monkey0", "monkey1"})
        if (const auto* seen = Kelvane::FindObject<Kelvane::Sprite>(creature))
            out << "; " << creature << " at " << Where(seen) << " animation " << seen->GetCurrentAnimationIndex()
                << (seen->GetFlipHorizontal() ? " facing right" : "") << " opacity " << seen->GetOpacity();
    return out.str();
}

} // namespace ByPlay
