// Every checked field of the game's records, at each end of its range and just past it,
// not a number and both infinities: the checked writer takes exactly what the load takes,
// and refuses the rest in the load's own words, which never make a refused value read as
// inside its range. The range is taken from the refusal of a value far past it, so a bound
// changed later is followed without a new row.
#include "UnsoundSaveSupport.h"

#include "game/app/Camera0Class.h"
#include "game/app/Camera0Class_S1.h"
#include "game/app/Camera0Class_S2.h"
#include "game/app/GameLevelClass.h"
#include "game/app/MenuClass.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/SpearClass.h"
#include "game/world/BBQClass.h"
#include "game/world/BBQFruitClass_T.h"
#include "game/world/BullClass.h"
#include "game/world/MonkeyClass.h"
#include "game/world/Mushroom_S1.h"
#include "game/world/Mushroom_T.h"
#include "game/world/SuperBirdClass.h"
#include "game/world/TreeClass.h"
#include "game/world/Vines.h"
#include "core/AddressSanitizer.h"
#include "physics/PhysicsSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace CheckedFieldsTestFile {

using namespace UnsoundSaveTest;

namespace {
using Physics2D::PhysicsSettings;

// A checked field of a record of class T: its name in the refusal, how a live object comes
// to hold a value, and whether it is a whole number (no NaN or infinity to give it).
template <class T>
struct Field {
    // Joined to the record's name to form the start of the refusal: "the hero" and "gravity" give
    // "the hero's gravity". It has to match the load's wording letter for letter, or Split will
    // not parse the refusal.
    const char* value;
    // Takes a double for every kind of field, as a double holds each 32-bit integer and each float
    // exactly; the setter narrows it to the member's own type.
    std::function<void(T&, double)> set;
    // Also decides the size of a step past a bound: 1 for a whole number, the next float
    // otherwise.
    bool whole;
};

// A member of T (or of the state it inherits) as a field.
template <class T, class Base, class Member>
Field<T> Of(const char* value, Member Base::*member) {
    // Base is deduced apart from T because a pointer to an inherited member has the type of the
    // struct that declares it: &MyGameFields::food belongs to MyGameFields, not to MyGame. T
    // therefore has to be written out at each use. An enum member would not count as whole here,
    // since is_integral is false for enums.
    return {value, [member](T& object, double v) { object.*member = static_cast<Member>(v); },
            std::is_integral<Member>::value};
}

// A number of T that only a function reaches (a part of a vector, a shared setting).
template <class T>
Field<T> Number(const char* value, std::function<void(T&, double)> set) {
    // Always marked as not whole, so it suits floats alone: the setter will be given NaN and the
    // infinities. A setter for a shared setting ignores its object, which then merely says whose
    // record is saved.
    return {value, std::move(set), false};
}

// A refusal's words split: "<name> is <value>, outside <lowest> to <highest>".
struct Words {
    // Stays false, with the three texts empty, unless the whole pattern is found.
    bool parsed = false;
    std::string value, lowest, highest;
};

// Traced on "x is 9, outside 0 to 5" with the name "x": the lead is 5 characters long and ",
// outside " starts at 6, so the value is "9"; the lowest starts at 16 and is "0", and the highest
// is "5".
Words Split(const std::string& words, const std::string& name) {
    Words split;
    const std::string lead = name + " is ";
    const std::size_t outside = words.find(", outside ");
    // Searched from ", outside " onwards, so that a " to " earlier in the text is not taken for
    // the one between the bounds.
    const std::size_t to = words.find(" to ", outside == std::string::npos ? 0 : outside);
    if (words.compare(0, lead.size(), lead) != 0 || outside == std::string::npos || to == std::string::npos)
        return split;
    split.parsed = true;
    split.value = words.substr(lead.size(), outside - lead.size());
    // ", outside " is 10 characters long and " to " is 4, which is where the two offsets come
    // from.
    split.lowest = words.substr(outside + 10, to - outside - 10);
    // Runs to the end of the text, so words added after the highest bound would end up in it and
    // fail in Read.
    split.highest = words.substr(to + 4);
    return split;
}

// What a reader of the words takes a number for.
double Read(const std::string& text) {
    // These three must be spelled as the refusal spells them; ExpectFieldAlike compares against
    // the same words.
    if (text == "not a number") return std::nan("");
    if (text == "infinity") return std::numeric_limits<double>::infinity();
    if (text == "minus infinity") return -std::numeric_limits<double>::infinity();
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    // The whole text has to be consumed, so "5 units" is reported as a failure. The check is not
    // fatal, and the part that was read is still returned.
    EXPECT_TRUE(end != nullptr && *end == '\0') << "not a number's text: " << text;
    return read;
}

// ExpectEveryFieldAlike goes through a record's fields, ExpectFieldAlike picks the values for one
// field, and ExpectRefused or ExpectTaken puts one value through both the writer and the load. T
// selects the kind of live object that receives the value.
class CheckedFields : public UnsoundSave {
protected:
    // Gives the field `value`: the writer must refuse it as the load does, naming the field.
    template <class T>
    Words ExpectRefused(const std::string& name, const Field<T>& field, double value) {
        // The value is set on the live object, and the outcome then holds the writer's and the
        // load's verdicts side by side.
        const Outcome outcome = SaveBothWays<T>([&](T& object) { field.set(object, value); }, nullptr, false);
        EXPECT_FALSE(outcome.written) << name << " = " << value << " was written; the load says "
                                      << outcome.readerWords;
        EXPECT_FALSE(outcome.loaded) << name << " = " << value << " loaded";
        EXPECT_EQ(outcome.writerWords, outcome.readerWords);
        // Parsed from the load's words, which the check above holds equal to the writer's. The
        // caller gets them back to take the range from them or to compare the value's text.
        const Words words = Split(outcome.readerWords, name);
        EXPECT_TRUE(words.parsed) << outcome.readerWords;
        // Whatever the digits, the refused value reads as outside its range.
        if (words.parsed) {
            const double read = Read(words.value);
            // Catches rounding in the text: with a highest of 5, the next float is about
            // 5.0000005, and printed as "5" it would read as inside the range. NaN compares false
            // with everything, so it passes as outside.
            EXPECT_FALSE(read >= Read(words.lowest) && read <= Read(words.highest)) << outcome.readerWords;
        }
        return words;
    }

    template <class T>
    void ExpectTaken(const std::string& name, const Field<T>& field, double value) {
        // Both directions must accept the value; if one refuses, its words go into the failure
        // message.
        const Outcome outcome = SaveBothWays<T>([&](T& object) { field.set(object, value); }, nullptr, false);
        EXPECT_TRUE(outcome.written) << name << " = " << value << ": " << outcome.writerWords;
        EXPECT_TRUE(outcome.loaded) << name << " = " << value << ": " << outcome.readerWords;
    }

    template <class T>
    void ExpectEveryFieldAlike(const char* record, const std::vector<Field<T>>& fields) {
        for (const Field<T>& field : fields) {
            const std::string name = std::string(record) + "'s " + field.value;
            // Adds the field's full name to failures raised deeper down, where one check serves
            // all fields.
            SCOPED_TRACE(name);
            // Ends on a value meant to be refused, which left in place would make the saves for
            // the next field fail as well.
            ExpectFieldAlike(name, field);
            // The next field starts from the sound game.
            Restore();
        }
    }

    template <class T>
    void ExpectFieldAlike(const std::string& name, const Field<T>& field) {
        // Far outside, yet representable: 2147483647 fits a 32-bit integer and 1e30 is a finite
        // float. A field whose range reached this far would be taken here, and its bounds would
        // stay unknown.
        const double far = field.whole ? std::numeric_limits<std::int32_t>::max() : 1e30;
        const Words range = ExpectRefused(name, field, far);
        // The failure is already recorded by ExpectRefused, and without bounds there is nothing
        // more to try.
        if (!range.parsed) return;
        // The bounds are known only as printed, so their text needs enough digits to give the
        // exact bound again once narrowed to the member's type.
        const double lowest = Read(range.lowest);
        const double highest = Read(range.highest);
        // A highest of 3 gives 4 for a whole field and about 3.0000002 for a float. The step is
        // taken in float because a step in double would be rounded back to the bound itself when
        // the setter narrows it.
        const double pastHighest = field.whole ? highest + 1
                                               : std::nextafter(static_cast<float>(highest),
                                                                std::numeric_limits<float>::infinity());
        ExpectTaken(name, field, highest);
        ExpectRefused(name, field, pastHighest);
        // Whole fields are left out because converting NaN to an integer is undefined in C++.
        if (!field.whole) {
            EXPECT_EQ(ExpectRefused(name, field, std::nan("")).value, "not a number");
        }
        // Under the sanitizers each state costs many times more: the upper end and no number
        // stand for the rest, which the other builds check.
        if (CORE_ADDRESS_SANITIZER != 0) return;
        ExpectTaken(name, field, lowest);
        if (field.whole) {
            // A lowest of 0 gives -1 here, so a whole member needs a signed type to hold it.
            ExpectRefused(name, field, lowest - 1);
            return;
        }
        // From a lowest of 0 this is the smallest negative float, about -1.4e-45, and its text
        // still has to read as below zero.
        ExpectRefused(name, field, std::nextafter(static_cast<float>(lowest), -std::numeric_limits<float>::infinity()));
        // An infinity must be named in words, with its sign, and not printed as some large number.
        EXPECT_EQ(ExpectRefused(name, field, std::numeric_limits<double>::infinity()).value, "infinity");
        EXPECT_EQ(ExpectRefused(name, field, -std::numeric_limits<double>::infinity()).value, "minus infinity");
    }
};

TEST_F(CheckedFields, OnTheMeadowTheWriterTakesWhatTheLoadTakes) {
    // Stops the test if the level does not come up, as every check after it needs live objects.
    ASSERT_NO_FATAL_FAILURE(Start(kMeadow));
    ExpectEveryFieldAlike<MyGame>("the game", {
        Of<MyGame>("food", &MyGameFields::food),
        Of<MyGame>("menu choice", &MyGameFields::menuChoice),
        Of<MyGame>("logo phase", &MyGameFields::logoPhase),
        Of<MyGame>("logo count", &MyGameFields::logoCounter),
    });
    // The physics engine's shared settings: a load gives back the saved ones.
    ExpectEveryFieldAlike<MyGame>("the physics engine", {
        Number<MyGame>("scale", [](MyGame&, double v) { PhysicsSettings::Scale = static_cast<float>(v); }),
        Number<MyGame>("epsilon", [](MyGame&, double v) { PhysicsSettings::Epsilon = static_cast<float>(v); }),
        Number<MyGame>("step", [](MyGame&, double v) { PhysicsSettings::SimulationStep = static_cast<float>(v); }),
    });
    // The parts of the saved velocity go through Number, because a pointer to member cannot name x
    // or y inside a nested vector.
    ExpectEveryFieldAlike<CharacterClass>("the hero", {
        Of<CharacterClass>("horizontal force", &CharacterClassFields::forceX),
        Of<CharacterClass>("vertical force", &CharacterClassFields::forceY),
        Of<CharacterClass>("walk force", &CharacterClassFields::walkForce),
        Of<CharacterClass>("gravity", &CharacterClassFields::gravity),
        Of<CharacterClass>("jump force", &CharacterClassFields::jumpForce),
        Of<CharacterClass>("jumps done", &CharacterClassFields::jumpsDone),
        Of<CharacterClass>("most jumps", &CharacterClassFields::maxJumps),
        Of<CharacterClass>("power level", &CharacterClassFields::powerLevel),
        Of<CharacterClass>("charge count", &CharacterClassFields::chargeCounter),
        Number<CharacterClass>("saved velocity's x", [](CharacterClass& c, double v) { c.savedVelocity.x = static_cast<float>(v); }),
        Number<CharacterClass>("saved velocity's y", [](CharacterClass& c, double v) { c.savedVelocity.y = static_cast<float>(v); }),
    });
    ExpectEveryFieldAlike<SpearClass>("the spear", {
        Of<SpearClass>("throw count", &SpearClassFields::throwFrames),
        Of<SpearClass>("flight angle", &SpearClassFields::flightAngle),
        Of<SpearClass>("angle offset", &SpearClassFields::angleOffset),
        Of<SpearClass>("pick-up reach", &SpearClassFields::pickUpReach),
        Number<SpearClass>("saved velocity's x", [](SpearClass& s, double v) { s.savedVelocity.x = static_cast<float>(v); }),
    });
    ExpectEveryFieldAlike<BullClass>("the bull", {
        Of<BullClass>("range", &BullFields::range),
        Number<BullClass>("saved velocity's y", [](BullClass& b, double v) { b.savedVelocity.y = static_cast<float>(v); }),
    });
    // The record's name belongs to the fields struct, not to the class: FallingTreeFields refuses
    // as "the falling tree" while the object is a TreeClass.
    ExpectEveryFieldAlike<TreeClass>("the falling tree", {
        Of<TreeClass>("angle", &FallingTreeFields::angle),
        Of<TreeClass>("fall step", &FallingTreeFields::fallStep),
    });
    ExpectEveryFieldAlike<BBQClass>("the roast", {
        Of<BBQClass>("reach", &BBQFields::reach),
        Of<BBQClass>("left bias", &BBQFields::biasLeft),
        Of<BBQClass>("right bias", &BBQFields::biasRight),
    });
    ExpectEveryFieldAlike<Camera0Class>("the camera", {
        Of<Camera0Class>("follow point's x", &Camera0ClassFields::followX),
        Of<Camera0Class>("follow point's y", &Camera0ClassFields::followY),
    });
    ExpectEveryFieldAlike<GameLevelClass>("the level's hunger bar", {
        Of<GameLevelClass>("full place", &GameLevelClassFields::barX),
        Of<GameLevelClass>("blink step", &GameLevelClassFields::blinkStep),
    });
}

TEST_F(CheckedFields, AtTheWaterfallTheWriterTakesWhatTheLoadTakes) {
    ASSERT_NO_FATAL_FAILURE(Start(kWaterfall));
    // Power level comes from the base fields and is tried again on this class. Its range is read
    // afresh from the refusal, so it need not equal the one found on the meadow.
    ExpectEveryFieldAlike<CharacterClass_S1>("the hero", {
        Of<CharacterClass_S1>("climb distance's x", &CharacterClass_S1Fields::climbDistX),
        Of<CharacterClass_S1>("climb distance's y", &CharacterClass_S1Fields::climbDistY),
        Of<CharacterClass_S1>("climb offset", &CharacterClass_S1Fields::climbOffsetX),
        Of<CharacterClass_S1>("climb index", &CharacterClass_S1Fields::climbIndex),
        Of<CharacterClass_S1>("power level", &CharacterClassFields::powerLevel),
    });
    ExpectEveryFieldAlike<Camera0Class_S1>("the waterfall's camera", {
        Of<Camera0Class_S1>("left bound", &Camera0Class_S1Fields::leftBound),
    });
    // Hits and hits handled are tried one at a time, each with the other as the restored game has
    // it.
    ExpectEveryFieldAlike<MonkeyClass>("the monkey", {
        Of<MonkeyClass>("count", &MonkeyFields::counter),
        Of<MonkeyClass>("hits", &MonkeyFields::hits),
        Of<MonkeyClass>("hits handled", &MonkeyFields::hitsHandled),
        Of<MonkeyClass>("attack delay", &MonkeyFields::attackDelay),
        Number<MonkeyClass>("saved velocity's x", [](MonkeyClass& m, double v) { m.savedVelocity.x = static_cast<float>(v); }),
    });
    ExpectEveryFieldAlike<Mushroom_S1>("the mushroom", {
        Of<Mushroom_S1>("count", &MushroomFields::counter),
        Of<Mushroom_S1>("opacity", &MushroomFields::opacity),
    });
    // One name ends like the other, but Split compares from the very start of the text, so a
    // refusal of "the vine's last number" cannot pass for "the vine's number".
    ExpectEveryFieldAlike<Vines>("the vine", {
        Of<Vines>("last number", &VinesFields::lastIndex),
        Of<Vines>("number", &VinesFields::index),
    });
}

TEST_F(CheckedFields, OnTheSummitTheWriterTakesWhatTheLoadTakes) {
    ASSERT_NO_FATAL_FAILURE(Start(kSummit));
    ExpectEveryFieldAlike<CharacterClass_S2>("the hero", {
        Of<CharacterClass_S2>("fall speed", &CharacterClass_S2Fields::fallSpeed),
        Of<CharacterClass_S2>("credit page", &CharacterClass_S2Fields::creditPage),
        Of<CharacterClass_S2>("ending frames", &CharacterClass_S2Fields::endingFrames),
    });
    // The names are the refusal's words and not the members': minY is refused as "floor" and maxY
    // as "ceiling".
    ExpectEveryFieldAlike<Camera0Class_S2>("the summit's camera", {
        Of<Camera0Class_S2>("left bound", &Camera0Class_S2Fields::minX),
        Of<Camera0Class_S2>("floor", &Camera0Class_S2Fields::minY),
        Of<Camera0Class_S2>("ceiling", &Camera0Class_S2Fields::maxY),
        Of<Camera0Class_S2>("sun's climb", &Camera0Class_S2Fields::sunOffset),
    });
    ExpectEveryFieldAlike<SuperBirdClass>("the golden bird", {
        Of<SuperBirdClass>("orbit angle", &SuperBirdFields::orbitAngle),
        Of<SuperBirdClass>("orbit step", &SuperBirdFields::orbitStep),
        Of<SuperBirdClass>("scatter", &SuperBirdFields::scatter),
    });
    // The same object as in the list before, this time for the fields it shares through
    // BirdFields, which refuse under a record name of their own.
    ExpectEveryFieldAlike<SuperBirdClass>("the bird", {
        Of<SuperBirdClass>("count", &BirdFields::counter),
        Of<SuperBirdClass>("opacity", &BirdFields::opacity),
        Of<SuperBirdClass>("start's x", &BirdFields::startX),
        Of<SuperBirdClass>("start's y", &BirdFields::startY),
        Of<SuperBirdClass>("reach", &BirdFields::reach),
        Of<SuperBirdClass>("left bias", &BirdFields::biasLeft),
        Of<SuperBirdClass>("right bias", &BirdFields::biasRight),
    });
}

TEST_F(CheckedFields, InTheTutorialAndOnTheMenuTheWriterTakesWhatTheLoadTakes) {
    ASSERT_NO_FATAL_FAILURE(Start(kTutorial));
    ExpectEveryFieldAlike<BBQFruitClass_T>("the pineapple", {
        Number<BBQFruitClass_T>("saved velocity's x", [](BBQFruitClass_T& f, double v) { f.savedVelocity.x = static_cast<float>(v); }),
    });
    // MushroomFields also serves the waterfall's mushroom, so the count is covered in both
    // classes.
    ExpectEveryFieldAlike<Mushroom_T>("the mushroom", {
        Of<Mushroom_T>("count", &MushroomFields::counter),
    });
    ExpectEveryFieldAlike<CharacterClass_T>("the hero", {
        Of<CharacterClass_T>("power level", &CharacterClassFields::powerLevel),
    });
    // A second start within one test. Nothing is carried over from the tutorial, because each
    // setter is handed its object at the moment it is called.
    ASSERT_NO_FATAL_FAILURE(Start(kMenu));
    ExpectEveryFieldAlike<MenuClass>("the menu", {
        Of<MenuClass>("chosen button", &MenuClassFields::selected),
    });
}

} // namespace

} // namespace CheckedFieldsTestFile
