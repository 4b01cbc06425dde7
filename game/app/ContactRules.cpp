#include "game/app/ContactRules.h"

#include "framework/Game.h"
#include "framework/GameObject.h"
#include "game/player/SpearClass.h"

#include <cstring>
#include <string>
#include <vector>

namespace ContactRules {

namespace {

enum class Action {
    NoFriction,  // friction 0, walk on
    NoBounce,    // restitution 0, walk on
    Refuse,      // no contact, walk ends
    OneWay,      // contact against an immovable partner, walk ends
};

enum Order : bool { ThisOrder = false, EitherOrder = true };

struct PairRule {
    std::string first;
    std::string second;
    Order order;
    Action action;
};

struct StaticRule {
    std::string name;
    Action action;
};

struct RuleSet {
    std::vector<PairRule> pairs;
    std::vector<StaticRule> statics;
};

// Friction rows for every name, then restitution rows, then the refusals: the order in
// which a static query is walked.
void AddStaticRules(RuleSet& set, const std::vector<std::string>& smooth, const std::vector<std::string>& unbouncy,
                    const std::vector<std::string>& refused) {
    for (const std::string& name : smooth) set.statics.push_back({name, Action::NoFriction});
    for (const std::string& name : unbouncy) set.statics.push_back({name, Action::NoBounce});
    for (const std::string& name : refused) set.statics.push_back({name, Action::Refuse});
}

// "prefix0" to "prefix<last>", numbers in decimal without leading zeros.
void AddNumbered(std::vector<std::string>& names, const char* prefix, int last) {
    for (int i = 0; i <= last; ++i) names.push_back(prefix + std::to_string(i));
}

RuleSet BuildLevel0() {
    RuleSet set;
    set.pairs = {
        {"tree", "character", EitherOrder, Action::NoFriction},
        {"tree", "character", EitherOrder, Action::NoBounce},
        {"bunny", "character", EitherOrder, Action::Refuse},
        {"bunny", "spear", EitherOrder, Action::Refuse},
        {"bunny", "bird", EitherOrder, Action::Refuse},
        {"bunny", "bunny", ThisOrder, Action::Refuse},
        {"bunny", "gbunny", EitherOrder, Action::Refuse},
        {"bull", "spear", ThisOrder, Action::Refuse},
        {"spear", "bull", ThisOrder, Action::OneWay},
        {"bull", "character", EitherOrder, Action::Refuse},
        {"bull", "tree0", EitherOrder, Action::Refuse},
        {"bull", "tree1", EitherOrder, Action::Refuse},
        {"bull", "bird", EitherOrder, Action::Refuse},
        {"tree", "bird", EitherOrder, Action::Refuse},
        {"tree0", "character", EitherOrder, Action::Refuse},
        {"tree0", "spear", EitherOrder, Action::Refuse},
        {"tree0", "bird", EitherOrder, Action::Refuse},
        {"tree1", "character", EitherOrder, Action::Refuse},
        {"tree1", "spear", EitherOrder, Action::Refuse},
        {"tree1", "bird", EitherOrder, Action::Refuse},
        {"bird", "spear", EitherOrder, Action::Refuse},
        {"bird", "character", EitherOrder, Action::Refuse},
        {"gbunny", "character", EitherOrder, Action::Refuse},
        {"gbunny", "spear", EitherOrder, Action::Refuse},
        {"gbunny", "bird", ThisOrder, Action::Refuse},
        {"bird", "gbunny", ThisOrder, Action::OneWay},
        {"character", "spear", EitherOrder, Action::Refuse},
    };
    AddStaticRules(set, {"bunny", "bird", "character", "spear"}, {"bunny", "bird", "character", "spear", "bull"},
                   {"gbunny"});
    return set;
}

RuleSet BuildLevel1() {
    RuleSet set;
    set.pairs = {
        {"vine0", "character", EitherOrder, Action::Refuse},
        {"vine0", "spear", EitherOrder, Action::Refuse},
        {"vine1", "character", EitherOrder, Action::Refuse},
        {"vine2", "character", EitherOrder, Action::Refuse},
        {"static_s0", "spear", ThisOrder, Action::Refuse},
        {"spear", "static_s0", ThisOrder, Action::OneWay},
        {"static_s0", "character", ThisOrder, Action::Refuse},
        {"character", "static_s0", ThisOrder, Action::OneWay},
        {"static_s0end", "spear", ThisOrder, Action::Refuse},
        {"spear", "static_s0end", ThisOrder, Action::OneWay},
        {"static_s0end", "character", ThisOrder, Action::Refuse},
        {"character", "static_s0end", ThisOrder, Action::OneWay},
    };
    // The five climbing vines: the root lets the character through and stops the spear,
    // the two upper links stop the character one way.
    for (const char* letter : {"a", "b", "c", "d", "e"}) {
        const std::string vine = std::string("vine") + letter;
        set.pairs.push_back({vine + "0", "character", EitherOrder, Action::Refuse});
        set.pairs.push_back({vine + "0", "spear", ThisOrder, Action::Refuse});
        set.pairs.push_back({"spear", vine + "0", ThisOrder, Action::OneWay});
        for (const char* link : {"1", "2"}) {
            set.pairs.push_back({vine + link, "character", ThisOrder, Action::Refuse});
            set.pairs.push_back({"character", vine + link, ThisOrder, Action::OneWay});
        }
    }
    const std::vector<PairRule> tail = {
        {"rfruit", "character", EitherOrder, Action::Refuse},
        {"rfruit", "spear", EitherOrder, Action::Refuse},
        {"rfruit", "monkey0", ThisOrder, Action::Refuse},
        {"monkey0", "rfruit", ThisOrder, Action::OneWay},
        {"rfruit", "monkey1", ThisOrder, Action::Refuse},
        {"monkey1", "rfruit", ThisOrder, Action::OneWay},
        {"monkey0", "character", EitherOrder, Action::Refuse},
        {"monkey0", "spear", EitherOrder, Action::Refuse},
        {"monkey1", "character", EitherOrder, Action::Refuse},
        {"monkey1", "spear", EitherOrder, Action::Refuse},
        {"character", "spear", EitherOrder, Action::Refuse},
        {"character", "water", EitherOrder, Action::Refuse},
        {"spear", "water", EitherOrder, Action::Refuse},
    };
    set.pairs.insert(set.pairs.end(), tail.begin(), tail.end());

    std::vector<std::string> refused;
    AddNumbered(refused, "vine", 15);
    refused.push_back("static_s0");
    refused.push_back("static_s0end");
    AddNumbered(refused, "vinea", 15);
    AddNumbered(refused, "vineb", 16);
    AddNumbered(refused, "vinec", 6);
    AddNumbered(refused, "vined", 7);
    AddNumbered(refused, "vinee", 12);
    refused.push_back("water");
    const std::vector<std::string> walkers = {"rfruit", "monkey0", "monkey1", "character", "spear"};
    AddStaticRules(set, walkers, walkers, refused);
    return set;
}

RuleSet BuildLevel2() {
    RuleSet set;
    set.pairs.push_back({"gbird", "character", EitherOrder, Action::Refuse});
    for (int i = 0; i <= 8; ++i) {
        const std::string bird = "bird" + std::to_string(i);
        set.pairs.push_back({bird, "character", EitherOrder, Action::Refuse});
        set.pairs.push_back({bird, "spear", ThisOrder, Action::Refuse});
        set.pairs.push_back({"spear", bird, ThisOrder, Action::OneWay});
    }
    set.pairs.push_back({"birdshit", "character", EitherOrder, Action::Refuse});
    set.pairs.push_back({"birdshit", "spear", EitherOrder, Action::Refuse});
    // The droppings the golden bird throws are copies of "birdshit" named "birdshitCopy":
    // they pass through what the template does, and through the flock. (A companion's
    // dropping, thrown down at the hunter through the golden bird, drove the bird into the
    // ground; the ground pushed it back up, and nothing took that speed away again.)
    set.pairs.push_back({"birdshitCopy", "character", EitherOrder, Action::Refuse});
    set.pairs.push_back({"birdshitCopy", "spear", EitherOrder, Action::Refuse});
    set.pairs.push_back({"birdshitCopy", "gbird", EitherOrder, Action::Refuse});
    for (int i = 0; i <= 8; ++i)
        set.pairs.push_back({"birdshitCopy", "bird" + std::to_string(i), EitherOrder, Action::Refuse});
    // Nor do they knock each other aside: a lone golden bird drops one in every frame, each
    // into the last, and the knocks sent them far from where it aimed.
    set.pairs.push_back({"birdshitCopy", "birdshitCopy", ThisOrder, Action::Refuse});
    set.pairs.push_back({"character", "spear", EitherOrder, Action::Refuse});
    AddStaticRules(set, {"gbird", "character"}, {"gbird", "character"}, {});
    return set;
}

RuleSet BuildLevel5() {
    RuleSet set;
    set.pairs = {
        {"apple1", "character", EitherOrder, Action::Refuse},
        {"apple1", "spear", EitherOrder, Action::Refuse},
        {"character", "spear", EitherOrder, Action::Refuse},
    };
    AddStaticRules(set, {"character"}, {"character"}, {});
    return set;
}

// The set of a level, or null for a level without rules. Built once, on first use.
const RuleSet* SetOf(std::int32_t levelIndex) {
    static const RuleSet level0 = BuildLevel0();
    static const RuleSet level1 = BuildLevel1();
    static const RuleSet level2 = BuildLevel2();
    static const RuleSet level5 = BuildLevel5();
    switch (levelIndex) {
    case 0: return &level0;
    case 1: return &level1;
    case 2: return &level2;
    case 5: return &level5;
    default: return nullptr;
    }
}

// Applies `action`; true when it ends the walk.
bool Apply(Action action, Outcome& outcome) {
    switch (action) {
    case Action::NoFriction: outcome.friction = 0.0f; return false;
    case Action::NoBounce: outcome.restitution = 0.0f; return false;
    case Action::Refuse: outcome.accepted = false; return true;
    case Action::OneWay:
        outcome.accepted = true;
        outcome.oneWay = true;
        return true;
    }
    return false;
}

Outcome Walk(const RuleSet& set, const char* a, const char* b, Outcome outcome) {
    if (b == nullptr) {
        for (const StaticRule& rule : set.statics) {
            if (rule.name == a && Apply(rule.action, outcome)) return outcome;
        }
        return outcome;
    }
    for (const PairRule& rule : set.pairs) {
        const bool matches = (rule.first == a && rule.second == b) ||
                             (rule.order == EitherOrder && rule.first == b && rule.second == a);
        if (matches && Apply(rule.action, outcome)) return outcome;
    }
    return outcome;
}

// A spear that lies free: nothing that moves pushes it, so it stays where it landed and
// its arrow marks it until the hunter picks it up. (A bird of the summit's flock, stopping
// the spear one way, drove a landed spear down into the ground, out of reach.)
bool LiesFree(const Kelvane::GameObject* object) {
    const auto* spear = dynamic_cast<const SpearClass*>(object);
    return spear != nullptr && spear->LiesFree();
}

bool FilterWith(std::int32_t levelIndex, Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution,
                float& friction) {
    if (a == nullptr) return true;
    if (b != nullptr && (LiesFree(a) || LiesFree(b))) return false;
    const Outcome outcome =
        Evaluate(levelIndex, a->GetName().c_str(), b != nullptr ? b->GetName().c_str() : nullptr, restitution, friction);
    restitution = outcome.restitution;
    friction = outcome.friction;
    // A static contact has no partner to hold still; the flag is not read for it.
    if (outcome.oneWay && b != nullptr) Kelvane::Game::SetOneWayCollision(true);
    return outcome.accepted;
}

} // namespace

Outcome Evaluate(std::int32_t levelIndex, const char* a, const char* b, float restitution, float friction) {
    Outcome outcome;
    outcome.restitution = restitution;
    outcome.friction = friction;
    const RuleSet* set = SetOf(levelIndex);
    if (set == nullptr || a == nullptr) return outcome;
    return Walk(*set, a, b, outcome);
}

bool MakesContact(std::int32_t levelIndex, const Kelvane::GameObject& a, const Kelvane::GameObject& b) {
    if (LiesFree(&a) || LiesFree(&b)) return false;
    return Evaluate(levelIndex, a.GetName().c_str(), b.GetName().c_str(), 0.0f, 0.0f).accepted;
}

bool Filter(std::int32_t levelIndex, Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution,
            float& friction) {
    return FilterWith(levelIndex, a, b, restitution, friction);
}

bool Level0(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) {
    return FilterWith(0, a, b, restitution, friction);
}
bool Level1(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) {
    return FilterWith(1, a, b, restitution, friction);
}
bool Level2(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) {
    return FilterWith(2, a, b, restitution, friction);
}
bool Level5(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) {
    return FilterWith(5, a, b, restitution, friction);
}

} // namespace ContactRules
