// The contact rules of the four play levels, row by row as the level designers wrote
// them, the static-shape lists, and the one-way contact reaching the physics engine as a
// contact with its static body.
#include "game/app/ContactRules.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionResults.h"
#include "collision/DynamicObject.h"
#include "core/SmartPointer.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/Level.h"
#include "framework/LevelFactory.h"
#include "physics/Contact.h"
#include "physics/PhysicsEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ContactRules::Evaluate;
using ContactRules::Outcome;

namespace {

// Non-zero and unequal on purpose: a rule that sets a coefficient to 0, or mixes the two up, shows
// in the result, while an untouched outcome reads back exactly 0.3 and 0.5.
constexpr float kRestitution = 0.3f;
constexpr float kFriction = 0.5f;

enum Action { R, W, F, B };  // refuse, accept one-way, friction 0, restitution 0

// The pair is ordered: first is the object whose query is answered, second the partner it touched.
// eitherOrder says the reversed query gets the same answer. A one-way row holds for one order
// only, because the partner's own query has to be refused.
struct Row {
    const char* first;
    const char* second;
    bool eitherOrder;
    Action action;
};

// Tree and character have two rows, F and B, and one query must satisfy both. A split pair such as
// bull and spear takes two rows: the bull's query is refused, the spear's is accepted one-way.
// Bunny with bunny is marked false because reversing it gives the same query again.
const std::vector<Row> kLevel0 = {
    {"tree", "character", true, F},
    {"tree", "character", true, B},
    {"bunny", "character", true, R},
    {"bunny", "spear", true, R},
    {"bunny", "bird", true, R},
    {"bunny", "bunny", false, R},
    {"bunny", "gbunny", true, R},
    {"bull", "spear", false, R},
    {"spear", "bull", false, W},
    {"bull", "character", true, R},
    {"bull", "tree0", true, R},
    {"bull", "tree1", true, R},
    {"bull", "bird", true, R},
    {"tree", "bird", true, R},
    {"tree0", "character", true, R},
    {"tree0", "spear", true, R},
    {"tree0", "bird", true, R},
    {"tree1", "character", true, R},
    {"tree1", "spear", true, R},
    {"tree1", "bird", true, R},
    {"bird", "spear", true, R},
    {"bird", "character", true, R},
    {"gbunny", "character", true, R},
    {"gbunny", "spear", true, R},
    {"gbunny", "bird", false, R},
    {"bird", "gbunny", false, W},
    {"character", "spear", true, R},
};
// In the families vinea to vinee, link 0 refuses the character in both orders, while links 1 and 2
// refuse only their own query and accept the character's one-way. The plain links vine0 to vine2
// refuse the character both ways. The spear has rows against link 0 of a family, not against links
// 1 and 2.
const std::vector<Row> kLevel1 = {
    {"vine0", "character", true, R},
    {"vine0", "spear", true, R},
    {"vine1", "character", true, R},
    {"vine2", "character", true, R},
    {"static_s0", "spear", false, R},
    {"spear", "static_s0", false, W},
    {"static_s0", "character", false, R},
    {"character", "static_s0", false, W},
    {"static_s0end", "spear", false, R},
    {"spear", "static_s0end", false, W},
    {"static_s0end", "character", false, R},
    {"character", "static_s0end", false, W},
    {"vinea0", "character", true, R},
    {"vinea0", "spear", false, R},
    {"spear", "vinea0", false, W},
    {"vinea1", "character", false, R},
    {"character", "vinea1", false, W},
    {"vinea2", "character", false, R},
    {"character", "vinea2", false, W},
    {"vineb0", "character", true, R},
    {"vineb0", "spear", false, R},
    {"spear", "vineb0", false, W},
    {"vineb1", "character", false, R},
    {"character", "vineb1", false, W},
    {"vineb2", "character", false, R},
    {"character", "vineb2", false, W},
    {"vinec0", "character", true, R},
    {"vinec0", "spear", false, R},
    {"spear", "vinec0", false, W},
    {"vinec1", "character", false, R},
    {"character", "vinec1", false, W},
    {"vinec2", "character", false, R},
    {"character", "vinec2", false, W},
    {"vined0", "character", true, R},
    {"vined0", "spear", false, R},
    {"spear", "vined0", false, W},
    {"vined1", "character", false, R},
    {"character", "vined1", false, W},
    {"vined2", "character", false, R},
    {"character", "vined2", false, W},
    {"vinee0", "character", true, R},
    {"vinee0", "spear", false, R},
    {"spear", "vinee0", false, W},
    {"vinee1", "character", false, R},
    {"character", "vinee1", false, W},
    {"vinee2", "character", false, R},
    {"character", "vinee2", false, W},
    {"rfruit", "character", true, R},
    {"rfruit", "spear", true, R},
    {"rfruit", "monkey0", false, R},
    {"monkey0", "rfruit", false, W},
    {"rfruit", "monkey1", false, R},
    {"monkey1", "rfruit", false, W},
    {"monkey0", "character", true, R},
    {"monkey0", "spear", true, R},
    {"monkey1", "character", true, R},
    {"monkey1", "spear", true, R},
    {"character", "spear", true, R},
    {"character", "water", true, R},
    {"spear", "water", true, R},
};
// Each of bird0 to bird8 takes three rows: the character refused in both orders, then the spear
// pair split into a refusal and a one-way acceptance. That makes 27 of the 44 rows. The gbird has
// no spear row; that pair is checked as untouched in a later test.
const std::vector<Row> kLevel2 = {
    {"gbird", "character", true, R},
    {"bird0", "character", true, R},
    {"bird0", "spear", false, R},
    {"spear", "bird0", false, W},
    {"bird1", "character", true, R},
    {"bird1", "spear", false, R},
    {"spear", "bird1", false, W},
    {"bird2", "character", true, R},
    {"bird2", "spear", false, R},
    {"spear", "bird2", false, W},
    {"bird3", "character", true, R},
    {"bird3", "spear", false, R},
    {"spear", "bird3", false, W},
    {"bird4", "character", true, R},
    {"bird4", "spear", false, R},
    {"spear", "bird4", false, W},
    {"bird5", "character", true, R},
    {"bird5", "spear", false, R},
    {"spear", "bird5", false, W},
    {"bird6", "character", true, R},
    {"bird6", "spear", false, R},
    {"spear", "bird6", false, W},
    {"bird7", "character", true, R},
    {"bird7", "spear", false, R},
    {"spear", "bird7", false, W},
    {"bird8", "character", true, R},
    {"bird8", "spear", false, R},
    {"spear", "bird8", false, W},
    {"birdshit", "character", true, R},
    {"birdshit", "spear", true, R},
    {"birdshitCopy", "character", true, R},
    {"birdshitCopy", "spear", true, R},
    {"birdshitCopy", "gbird", true, R},
    {"birdshitCopy", "bird0", true, R},
    {"birdshitCopy", "bird1", true, R},
    {"birdshitCopy", "bird2", true, R},
    {"birdshitCopy", "bird3", true, R},
    {"birdshitCopy", "bird4", true, R},
    {"birdshitCopy", "bird5", true, R},
    {"birdshitCopy", "bird6", true, R},
    {"birdshitCopy", "bird7", true, R},
    {"birdshitCopy", "bird8", true, R},
    {"birdshitCopy", "birdshitCopy", false, R},
    {"character", "spear", true, R},
};
// All three rows hold in either order, so they lead to six queries.
const std::vector<Row> kLevel5 = {
    {"apple1", "character", true, R},
    {"apple1", "spear", true, R},
    {"character", "spear", true, R},
};

// What a query answered by `row` must come to: refused, or accepted one-way with the
// coefficients untouched, or accepted with the row's coefficient at 0.
void ExpectRow(std::int32_t level, const Row& row, const char* a, const char* b) {
    // Only the row's action is used here; the names asked about are a and b. That lets a caller
    // pass the row's names reversed, or a row with empty names.
    const Outcome outcome = Evaluate(level, a, b, kRestitution, kFriction);
    SCOPED_TRACE(std::string("level ") + std::to_string(level) + ": " + a + " on " + b);
    // Each action checks only what its row promises. F says nothing about restitution, and B
    // nothing about friction, since the tree and character pair sets both to 0: an F check that
    // also expected 0.3 would fail on a correct outcome.
    switch (row.action) {
    // The other fields of a refused outcome are left open, so nothing may rely on them.
    case R: EXPECT_FALSE(outcome.accepted); break;
    case W:
        EXPECT_TRUE(outcome.accepted);
        EXPECT_TRUE(outcome.oneWay);
        EXPECT_FLOAT_EQ(outcome.restitution, kRestitution);
        EXPECT_FLOAT_EQ(outcome.friction, kFriction);
        break;
    case F:
        EXPECT_TRUE(outcome.accepted);
        EXPECT_FALSE(outcome.oneWay);
        EXPECT_FLOAT_EQ(outcome.friction, 0.0f);
        break;
    case B:
        EXPECT_TRUE(outcome.accepted);
        EXPECT_FALSE(outcome.oneWay);
        EXPECT_FLOAT_EQ(outcome.restitution, 0.0f);
        break;
    }
}

// A null b asks about the static shapes. The trace replaces it with a word, because appending a
// null pointer to a std::string is undefined.
void ExpectUntouched(std::int32_t level, const char* a, const char* b) {
    const Outcome outcome = Evaluate(level, a, b, kRestitution, kFriction);
    SCOPED_TRACE(std::string("level ") + std::to_string(level) + ": " + a + " on " + (b ? b : "static"));
    EXPECT_TRUE(outcome.accepted);
    EXPECT_FALSE(outcome.oneWay);
    EXPECT_FLOAT_EQ(outcome.restitution, kRestitution);
    EXPECT_FLOAT_EQ(outcome.friction, kFriction);
}

// Every row answers its own ordered pair, and the reversed pair when it holds in either
// order. A row for one order only is followed in the tables by the row for the other
// order (or stands for a pair of equal names), so each order is checked by its own row.
void ExpectEveryRow(std::int32_t level, const std::vector<Row>& rows) {
    // For level 0 this makes 49 queries: 27 rows in their own order, and 22 of them once more
    // reversed.
    for (const Row& row : rows) {
        ExpectRow(level, row, row.first, row.second);
        if (row.eitherOrder) ExpectRow(level, row, row.second, row.first);
    }
}

} // namespace

TEST(ContactRules, EveryPairRowOfEachLevelAnswersItsOrderedPairs) {
    // The sizes are pinned because a row lost from a table would otherwise go unnoticed: its check
    // would simply not run. Adding or removing a rule means changing the count along with the
    // table.
    EXPECT_EQ(kLevel0.size(), 27u);
    EXPECT_EQ(kLevel1.size(), 60u);
    EXPECT_EQ(kLevel2.size(), 44u);
    ExpectEveryRow(0, kLevel0);
    ExpectEveryRow(1, kLevel1);
    ExpectEveryRow(2, kLevel2);
    ExpectEveryRow(5, kLevel5);
}

TEST(ContactRules, ModifyingRowsAccumulateAndTheOrderOfTheNamesDecides) {
    // Two rows take the character's friction and bounce against a tree: both apply.
    for (const auto& pair : {std::make_pair("tree", "character"), std::make_pair("character", "tree")}) {
        // Unlike ExpectRow, this looks at both coefficients of one outcome, so it fails if
        // evaluation stops at the first matching row and leaves the other coefficient at 0.3 or
        // 0.5.
        const Outcome outcome = Evaluate(0, pair.first, pair.second, kRestitution, kFriction);
        EXPECT_TRUE(outcome.accepted);
        EXPECT_FALSE(outcome.oneWay);
        EXPECT_FLOAT_EQ(outcome.restitution, 0.0f) << pair.first;
        EXPECT_FLOAT_EQ(outcome.friction, 0.0f) << pair.first;
    }
    // The coefficients given are the ones changed or kept.
    const Outcome given = Evaluate(0, "tree", "character", 0.9f, 0.7f);
    // Starting from 0.9 and 0.7 shows that the zeros come from the rules, whatever the input was.
    EXPECT_FLOAT_EQ(given.restitution, 0.0f);
    EXPECT_FLOAT_EQ(given.friction, 0.0f);
    // A one-way rule hands back the caller's own value: 0.9 goes in and 0.9 comes out, not a
    // constant kept by the rules.
    EXPECT_FLOAT_EQ(Evaluate(0, "spear", "bull", 0.9f, 0.7f).restitution, 0.9f);

    // The spear is stopped by the bull, the bull never by the spear.
    EXPECT_TRUE(Evaluate(0, "spear", "bull", kRestitution, kFriction).oneWay);
    // The same two names in the other order give a refusal instead of a one-way contact, so
    // swapping the arguments of Evaluate changes which object is pushed.
    EXPECT_FALSE(Evaluate(0, "bull", "spear", kRestitution, kFriction).accepted);
    // Level 1: the vine root lets the character through both ways and stops the spear one way.
    EXPECT_FALSE(Evaluate(1, "vinea0", "character", kRestitution, kFriction).accepted);
    EXPECT_FALSE(Evaluate(1, "character", "vinea0", kRestitution, kFriction).accepted);
    EXPECT_TRUE(Evaluate(1, "spear", "vinea0", kRestitution, kFriction).oneWay);
    // One link further along the same vine the character is no longer let through: vinea0 refuses
    // it, vinea1 stops it one-way.
    EXPECT_TRUE(Evaluate(1, "character", "vinea1", kRestitution, kFriction).oneWay);
    // Level 2: the golden bird meets the spear as any body does; droppings pass through it.
    ExpectUntouched(2, "spear", "gbird");
    ExpectUntouched(2, "gbird", "spear");
    // The row's names stay empty because ExpectRow reads only its action.
    ExpectRow(2, {"", "", false, W}, "spear", "bird8");
    // bird8 is the last bird with rows. bird9 falls through to the untouched outcome, so a rule
    // written as a match on the prefix "bird" would fail here.
    ExpectUntouched(2, "spear", "bird9");
}

TEST(ContactRules, NamesMatchWholeAndCaseSensitively) {
    // Character against spear is refused on all four of these levels, so one pair can serve as the
    // probe everywhere. The queries after it change that pair slightly, by a capital letter, a
    // trailing space or an added digit, and must lose the rule.
    for (std::int32_t level : {0, 1, 2, 5}) {
        EXPECT_FALSE(Evaluate(level, "character", "spear", kRestitution, kFriction).accepted) << level;
        ExpectUntouched(level, "Character", "spear");
        ExpectUntouched(level, "character ", "spear");
        ExpectUntouched(level, "character", "spear0");
        ExpectUntouched(level, "", "");
        // With a null partner the name is looked up among the static-shape rules instead of the
        // pairs; a name that is not there is accepted unchanged.
        ExpectUntouched(level, "nobody", nullptr);
    }
}

TEST(ContactRules, LevelsWithoutRulesAcceptEverythingUnchanged) {
    // Besides the unused numbers between and after the ruled levels, -1 and 1000 check that a
    // level number outside the range is answered like a level without rules.
    for (std::int32_t level : {3, 4, 6, 7, -1, 1000}) {
        // The names used here do have rules on level 0: there the bull refuses the spear, the
        // gbunny is refused by static shapes and the character loses both coefficients. Rules
        // leaking from that level would therefore show.
        ExpectUntouched(level, "spear", "bull");
        ExpectUntouched(level, "bull", "spear");
        ExpectUntouched(level, "character", "spear");
        ExpectUntouched(level, "gbunny", nullptr);
        ExpectUntouched(level, "character", nullptr);
    }
}

TEST(ContactRules, StaticShapesByTheNameOfTheMovingObject) {
    // The two coefficients count only when accepted is true. In refused cases they are 0 as
    // filler, and the loop below skips them.
    struct StaticCase {
        std::int32_t level;
        const char* name;
        bool accepted;
        float restitution;
        float friction;
    };
    // The bull loses its bounce but keeps its friction of 0.5, unlike the others on its level that
    // are set to 0 in both. Names such as vine16, vineb17 and vinec7 lie one past the end of their
    // range, and vine01 and vinef0 only resemble a link; all of them must keep both coefficients.
    std::vector<StaticCase> cases = {
    {0, "bunny", true, 0.0f, 0.0f},     {0, "bird", true, 0.0f, 0.0f},
    {0, "character", true, 0.0f, 0.0f}, {0, "spear", true, 0.0f, 0.0f},
    {0, "bull", true, 0.0f, kFriction}, {0, "gbunny", false, 0.0f, 0.0f},
    {0, "tree", true, kRestitution, kFriction},
    {1, "rfruit", true, 0.0f, 0.0f},    {1, "monkey0", true, 0.0f, 0.0f},
    {1, "monkey1", true, 0.0f, 0.0f},   {1, "character", true, 0.0f, 0.0f},
    {1, "spear", true, 0.0f, 0.0f},     {1, "static_s0", false, 0.0f, 0.0f},
    {1, "static_s0end", false, 0.0f, 0.0f}, {1, "water", false, 0.0f, 0.0f},
    {1, "vine16", true, kRestitution, kFriction}, {1, "vinea16", true, kRestitution, kFriction},
    {1, "vineb17", true, kRestitution, kFriction}, {1, "vinec7", true, kRestitution, kFriction},
    {1, "vined8", true, kRestitution, kFriction}, {1, "vinee13", true, kRestitution, kFriction},
    {1, "vine01", true, kRestitution, kFriction}, {1, "vinef0", true, kRestitution, kFriction},
    {1, "monkey2", true, kRestitution, kFriction},
    {2, "gbird", true, 0.0f, 0.0f},     {2, "character", true, 0.0f, 0.0f},
    {2, "spear", true, kRestitution, kFriction}, {2, "bird0", true, kRestitution, kFriction},
    {5, "character", true, 0.0f, 0.0f}, {5, "spear", true, kRestitution, kFriction},
    {5, "apple1", true, kRestitution, kFriction},
    };
    // Every vine link of the waterfall stage passes through the static shapes.
    const struct {
        const char* prefix;
        // Inclusive: a last of 15 stands for the 16 names ending in 0 to 15.
        int last;
    } ranges[] = {{"vine", 15}, {"vinea", 15}, {"vineb", 16}, {"vinec", 6}, {"vined", 7}, {"vinee", 12}};
    // Owns the text that the generated cases point into, so it has to stay alive and unchanged
    // until the loop over the cases is done.
    std::vector<std::string> names;
    for (const auto& range : ranges)
        for (int i = 0; i <= range.last; ++i) names.push_back(range.prefix + std::to_string(i));
    // The ranges give 16 + 16 + 17 + 7 + 8 + 13 = 77 names, and the three written out by hand
    // above make 80.
    EXPECT_EQ(names.size() + 3, 80u) << "with static_s0, static_s0end and water";
    // The pointers are taken only after the last push_back: growing the vector can move short
    // strings, whose characters lie inside the string object, and would leave earlier pointers
    // dangling.
    for (const std::string& name : names) cases.push_back({1, name.c_str(), false, 0.0f, 0.0f});

    for (const StaticCase& c : cases) {
        // The null partner selects the static-shape rules, which go by the moving object's name
        // alone.
        const Outcome outcome = Evaluate(c.level, c.name, nullptr, kRestitution, kFriction);
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ": " + c.name);
        EXPECT_EQ(outcome.accepted, c.accepted);
        EXPECT_FALSE(outcome.oneWay);
        if (!c.accepted) continue;
        EXPECT_FLOAT_EQ(outcome.restitution, c.restitution);
        EXPECT_FLOAT_EQ(outcome.friction, c.friction);
    }
}

namespace {

// Gives the game a factory without any real level behind it. CreateLevel returns null, so a test
// using it must not start a level.
class NoLevels : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 1; }
    Kelvane::Level* CreateLevel(std::uint32_t) override { return nullptr; }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }
};

// A game on the bull stage as far as the contact rules go.
class RulesGame : public Kelvane::Game {
public:
    explicit RulesGame(NoLevels* factory)
        : Game(factory, Engine::ApplicationSettings(320, 240, 60, 0, false, false), 0) {}
    // The level is fixed at 0 because no level is created here that could supply the number.
    bool ContactFilter(Kelvane::GameObject* a, Kelvane::GameObject* b, float& restitution, float& friction) override {
        return ContactRules::Filter(0, a, b, restitution, friction);
    }
};

// One precise result of `object` about `partner` with one contact point.
void Touch(Kelvane::GameObject& object, Kelvane::GameObject& partner) {
    // Writes the result by hand, without running any collision detection. The object needs its
    // collision object first, and the partner its identifier, so both must have been through
    // AddCollision. The fields are filled in before the Add calls, the entry's before the pair's.
    Collision2D::CollisionResults& results = object.GetCollisionObject()->GetResults();
    Collision2D::DGEO_C& pair = results.NextGeometryResult();
    pair.id = static_cast<std::int32_t>(partner.GetCollisionIdentifier());
    Collision2D::LNS_C& entry = pair.NextLineSegmentEntry();
    // The count must match the array slots filled: one point, so only index 0 of contactPoint and
    // normal is set.
    entry.numberOfIntersectedPoints = 1;
    entry.contactPoint[0] = Math::Point2D(1.0f, 0.0f);
    entry.normal[0] = Math::Vector2D(-1.0f, 0.0f);
    entry.penetrationDistance = 0.5f;
    pair.AddLineSegmentEntry();
    results.AddGeometryResult();
}

} // namespace

TEST(ContactRulesInTheGame, TheSpearHittingTheBullIsStoppedByTheStaticBody) {
    auto* factory = new NoLevels();
    // Declared before the game, so it is destroyed after it: the factory stays alive for as long
    // as the game can use it.
    Core::SmartPointer<Kelvane::LevelFactory> held(factory);
    RulesGame game(factory);
    Physics2D::PhysicsEngine& physics = *game.GetPhysicsEngine();
    game.GetCollisionEngine()->AddLayer();
    const Physics2D::MassProperties mass(1.0f, 1.0f, Math::Point2D());
    Core::SmartPointer<Kelvane::GameObject> spear(new Kelvane::GameObject());
    Core::SmartPointer<Kelvane::GameObject> bull(new Kelvane::GameObject());
    spear->SetName("spear");
    bull->SetName("bull");
    for (Kelvane::GameObject* object : {spear.Get(), bull.Get()}) {
        // These stop the test on failure because Touch dereferences the collision object and the
        // later checks look up the physics body.
        ASSERT_NE(object->AddCollision(*new Collision2D::DynamicObject(), 0), 0u);
        ASSERT_TRUE(object->AddPhysicalProperties(mass, 0));
    }
    // Both directions are recorded, so each object has a query of its own: the spear's is to be
    // accepted one-way and the bull's refused. With only the first, the test could not show that
    // the refusal removes a contact.
    Touch(*spear, *bull);
    Touch(*bull, *spear);

    Kelvane::Game::BuildContacts(&physics, &game);
    const auto& contacts = physics.GetContacts();
    // Two results went in and one contact comes out. The check is fatal because the lines after it
    // read contacts[0].
    ASSERT_EQ(contacts.size(), 1u) << "the bull's own query is refused";
    EXPECT_EQ(contacts[0]->GetBody1(), physics.GetRigidBody(spear->GetPhysicsId()).Get());
    // The second body is the static one and not the bull's own, which is how a one-way outcome
    // keeps the contact from pushing the partner.
    EXPECT_EQ(contacts[0]->GetBody2(), physics.GetStaticBody()) << "the bull receives nothing";
    // This test sets no coefficients itself, so these are the values BuildContacts hands to the
    // filter, passed on unchanged by the one-way rule. kRestitution and kFriction have to agree
    // with them.
    EXPECT_FLOAT_EQ(contacts[0]->GetRestitution(), kRestitution);
    EXPECT_FLOAT_EQ(contacts[0]->GetFriction(), kFriction);

    // The objects are torn down while the game and its engines still exist; Shutdown comes last.
    spear->TearDown();
    bull->TearDown();
    game.Shutdown();
}
