/*
 * Builds a small game world in code and lets a test fixture play it. StageLevels::CreateLevel
 * fills each level from the StageContents the factory holds, using the local helpers to make
 * sprites, place them by name and give them animations and box outlines. CharacterStage::Start has
 * to run before the accessors, since it stores the contents, creates the harness around the
 * factory and steps until two levels have been built. The accessors then look objects up by name
 * in the running game, and the record functions turn a character's saved state into byte strings.
 */
#include "tests/game/CharacterTestSupport.h"

#include "collision/CollisionActor.h"
#include "collision/DynamicObject.h"
#include "core/File.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "framework/SpriteAnimation.h"
#include "framework/StateFields.h"
#include "game/app/Camera0Class.h"
#include "game/app/Camera0Class_T.h"
#include "game/app/GameLevelClass.h"
#include "game/app/GameLevelClass_T.h"
#include "game/app/MyGameLevelsManagementSM.h"
#include "game/app/cursorClass.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/SpearClass.h"
#include "game/player/SpearClass_T.h"
#include "game/world/BirdGlowClass.h"
#include "game/world/BullClass.h"
#include "game/world/TreeClass.h"
#include "physics/MassProperties.h"
#include "tests/support/FakeTexture.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace CharacterTest {

namespace {

using Core::SmartPointer;

// The position is the level's index, for the search by name and for naming a built level alike.
// The length 7 is repeated in GetLevelsCount and in GetLevelIndexFromName.
const char* const kLevelNames[7] = {"Level0", "Level1", "Level2", "Menu", "About", "Tutorial", "Logo"};

SmartPointer<Kelvane::SpriteAnimation> Strip(int frames) {
    // One 16-pixel cell per frame: 22 frames make a texture of 352 by 16, with 22 delays to match.
    return SmartPointer<Kelvane::SpriteAnimation>(new Kelvane::SpriteAnimation(
        SmartPointer<Renderer::ITexture>(new TestSupport::FakeTexture(16 * frames, 16, "strip.png")), frames, 1,
        std::vector<float>(static_cast<std::size_t>(frames), kFrameDelay)));
}

void GiveAnimations(Kelvane::Sprite& sprite, int animations, int frames) {
    // Keeps the strips referenced until SetAnimations has run, since the list handed over carries
    // plain pointers.
    std::vector<SmartPointer<Kelvane::SpriteAnimation>> held;
    std::vector<Kelvane::SpriteAnimation*> list;
    for (int i = 0; i < animations; ++i) {
        held.push_back(Strip(frames));
        list.push_back(held.back().Get());
    }
    sprite.SetAnimations(list);
}

// A box outline of half-size (hx, hy) for every frame of `animations` animations; the
// game owns it from here on (one frame shared by all, freed once).
Collision2D::CollisionActor* BoxActor(float hx, float hy, int animations, int frames) {
    auto* frame = new Collision2D::CollisionFrame();
    // Walked clockwise: each side's front faces outwards.
    frame->AddLineSegment(Math::Point2D(hx, -hy), Math::Point2D(-hx, -hy), 1, true);
    // The sides are numbered 1 to 4 in the order bottom, left, top, right, with y growing upwards.
    frame->AddLineSegment(Math::Point2D(-hx, -hy), Math::Point2D(-hx, hy), 2, true);
    frame->AddLineSegment(Math::Point2D(-hx, hy), Math::Point2D(hx, hy), 3, true);
    frame->AddLineSegment(Math::Point2D(hx, hy), Math::Point2D(hx, -hy), 4, true);
    // The order is top, left, right, bottom: a box of half-size (16, 32) gives 32, -16, 16, -32.
    frame->SetBoundingRectangle(Collision2D::KelRect(hy, -hx, hx, -hy), true);
    auto* actor = new Collision2D::CollisionActor();
    for (int a = 0; a < animations; ++a) {
        auto* animation = new Collision2D::CollisionAnimation();
        for (int f = 0; f < frames; ++f) animation->AddFrame(frame);
        actor->AddAnimation(animation);
    }
    // Goes through the running game, so a box can be made in CreateLevel or after Start, but not
    // before the harness exists.
    GetMyGame()->AddCollisionAsset(actor);
    return actor;
}

// CreateLevel passes the same counts here as to GiveAnimations, so that every sprite frame has a
// collision frame at the same animation and index.
void GiveBox(Kelvane::Layer& layer, Kelvane::GameObject& object, float hx, float hy, int animations, int frames) {
    auto* collision = new Collision2D::DynamicObject();
    collision->AddCollisionData(BoxActor(hx, hy, animations, frames), 0, 0);
    collision->SetCollisionType(1);
    collision->SetCanCollid(0, true);
    object.AddCollision(*collision, layer.GetCollisionLayerId());
}

template <class T = Kelvane::Sprite>
T* Place(Kelvane::Layer& layer, T* object, const char* name, float x, float y) {
    object->SetName(name);
    object->SetPositionXY(x, y);
    layer.AddGameObject(object);
    return object;
}

Kelvane::Sprite* Still(Kelvane::Layer& layer, const char* name, int animations, int frames, float x, float y) {
    Kelvane::Sprite* sprite = Place(layer, MakeSprite(name, animations, frames), name, x, y);
    // Paused, so that the passing of time does not move it off its frame.
    sprite->Pause();
    return sprite;
}

// An 8-bit mono WAV of `seconds` of silence.
std::string WriteSilence(float seconds) {
    // The process id in the name keeps test processes that run side by side from writing over each
    // other's file.
    const char* directory = std::getenv("TMPDIR");
    const std::string path = std::string(directory != nullptr ? directory : "/tmp") + "/character_" +
                             std::to_string(static_cast<long>(::getpid())) + "_morp.wav";
    const std::uint32_t rate = 8000;
    const auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    std::ofstream out(path, std::ios::binary);
    // Numbers go out in the machine's own byte order, so the header relies on a little-endian
    // machine, as WAV fields are little-endian.
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size of what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header, then one byte per sample. 30 seconds give 240000 samples and a size of 240036.
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out.write("data", 4);
    u32(samples);
    // Unsigned 8-bit samples have their middle at 128, so this is silence where zeros would not
    // be.
    out << std::string(samples, static_cast<char>(128));
    return path;
}

} // namespace

Kelvane::Sprite* MakeSprite(const char* name, int animations, int frames) {
    auto* sprite = new Kelvane::Sprite();
    GiveAnimations(*sprite, animations, frames);
    sprite->SetName(name);
    return sprite;
}

Kelvane::Sprite* AddBox(Kelvane::Layer& layer, Kelvane::Sprite* sprite, float x, float y, float hx, float hy) {
    sprite->SetPositionXY(x, y);
    layer.AddGameObject(sprite);
    // The box has one collision animation whatever the sprite has: 22 frames long, as
    // kAnimationFrames, or a single frame for a sprite without animations.
    GiveBox(layer, *sprite, hx, hy, 1, sprite->GetAnimationsCount() > 0 ? 22 : 1);
    return sprite;
}

// An unknown name returns false and leaves index untouched; "Menu" gives 3.
bool StageLevels::GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) {
    for (std::uint32_t i = 0; i < 7; ++i) {
        if (name == kLevelNames[i]) {
            index = i;
            return true;
        }
    }
    return false;
}

Kelvane::Level* StageLevels::CreateLevel(std::uint32_t index) {
    // Start waits on this count to know that level 0 has been rebuilt.
    ++levelsBuilt;
    // The tutorial's classes replace those of levels 0 to 2 and win over stageLevel; the level
    // named "Tutorial", index 5, is not affected.
    const bool tutorial = contents.tutorial && index <= 2;
    Kelvane::Level* level = nullptr;
    if (tutorial)
        level = new GameLevelClass_T();
    else if (index == 0 && contents.stageLevel)
        level = new GameLevelClass();
    else
        level = new Kelvane::Level();
    level->SetName(kLevelNames[index]);
    SmartPointer<Kelvane::Layer> back(new Kelvane::Layer(0.0f, true));
    SmartPointer<Kelvane::Layer> front(new Kelvane::Layer(1.0f, true));
    // Comes before the floor and the boxes, as GiveBox asks the layer for its collision layer id.
    for (Kelvane::Layer* layer : {back.Get(), front.Get()})
        layer->SetCollisionProperties(Math::Point2D(-3000.0f, -3000.0f), 8000, 6000);
    // The order of appending fixes the layer numbers: back is 0 and front is 1, which Front()
    // relies on.
    level->AppendLayer(*back);
    level->AppendLayer(*front);
    // Every level has the closed dialog, so that the game is never paused by its absence.
    Still(*back, "yesno", 1, 1, -1.0f, 660.0f);
    // Levels 3 to 6 hold nothing but the dialog.
    if (index > 2) return level;

    Kelvane::Sprite* fade = Still(*back, "fade", 1, 1, 0.0f, 0.0f);
    fade->SetOpacity(0.0f);
    Kelvane::Sprite* loading = Still(*back, "loading", 1, 1, 0.0f, 0.0f);
    loading->SetVisible(false);
    loading->SetOpacity(0.0f);
    Still(*back, "power", 1, contents.powerFrames, -300.0f, 250.0f);
    Still(*back, "morpher", 1, contents.powerFrames, 0.0f, 0.0f);
    Still(*back, "emotion", 2, 4, 0.0f, 0.0f)->SetVisible(false);
    Still(*back, "charger", 1, 1, 0.0f, 0.0f);
    Still(*back, "cursor", 1, 5, 0.0f, 0.0f);
    for (const char* name : {"spearArrow", "leftHint", "leftArrow", "rightHint", "rightArrow", "smoke"})
        Still(*back, name, 1, 8, 0.0f, 2000.0f);
    for (const char* name : {"slidePS", "torch", "spearTouch"})
        Place(*back, new Kelvane::ParticleSystem(), name, 0.0f, 0.0f);
    // The static path below has the file written once per process; a rebuilt level plays the same
    // file again.
    if (contents.morphSound) {
        // Looping: the glow comes once while the sound plays, and the sound plays in real
        // time while the morph's frames run at the machine's speed; looped, it outlasts
        // them at any speed.
        static const std::string path = WriteSilence(30.0f);
        Place(*back, new Kelvane::Sound(Core::String(path.c_str()), 0, 10.0f, true, 0.0f, true), "morp", 0.0f, 0.0f);
    }

    Kelvane::Layer& layer = *front;
    // Runs left to right like the top side of a box, so its front faces up.
    layer.AddStaticSegment(Math::Point2D(-3000.0f, kFloorY), Math::Point2D(4000.0f, kFloorY), 0,
                           CharacterClass::kGroundSegment);
    // A hook wins over the tutorial flag. It is called in every build of levels 0 to 2, so it has
    // to return a new object each time.
    CharacterClass* made = contents.makeCharacter ? contents.makeCharacter()
                           : tutorial             ? new CharacterClass_T()
                                                  : new CharacterClass();
    // The centre is at -300 + 32 = -268, which puts the lower side of the box exactly on the
    // floor.
    auto* character = Place(layer, made, "character", kStartX, kFloorY + kHalfHeight);
    GiveAnimations(*character, contents.characterAnimations, kAnimationFrames);
    GiveBox(layer, *character, 16.0f, kHalfHeight, contents.characterAnimations, kAnimationFrames);
    // Must follow GiveBox, which gives the character its collision object.
    character->GetCollisionObject()->SetCollisionThickness(kRestingThickness);
    // A heavy turn keeps the character upright on its corners.
    character->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0e6f, Math::Point2D()), 0);

    SpearClass* madeSpear = contents.makeSpear ? contents.makeSpear()
                            : tutorial         ? new SpearClass_T()
                                               : new SpearClass();
    auto* spear = Place(layer, madeSpear, "spear", 600.0f, kFloorY + 10.0f);
    GiveAnimations(*spear, 2, 4);
    GiveBox(layer, *spear, 20.0f, 4.0f, 2, 4);
    // The cast gives the two built-in cameras one common type, GameObject, which is also what the
    // hook returns.
    Kelvane::GameObject* camera = contents.makeCamera ? contents.makeCamera()
                                  : tutorial          ? static_cast<Kelvane::GameObject*>(new Camera0Class_T())
                                                      : new Camera0Class();
    Place(layer, camera, "camera0", 0.0f, 0.0f);
    // The tutorial has no tree.
    if (contents.tree && !tutorial) {
        auto* tree = Place(layer, new TreeClass(), "tree", 3500.0f, 0.0f);
        GiveAnimations(*tree, 1, 1);
    }
    if (contents.glow) {
        // The template waits on its shelf, left of x -500, where it does not shrink.
        auto* glow = Place(layer, new BirdGlowClass(), "birdcharge", -1000.0f, 1500.0f);
        GiveAnimations(*glow, 2, 4);
    }
    if (contents.bull) {
        auto* bull = Place(layer, new BullClass(), "bull", 2500.0f, kFloorY + 40.0f);
        GiveAnimations(*bull, 5, 8);
        GiveBox(layer, *bull, 40.0f, 40.0f, 5, 8);
        bull->AddPhysicalProperties(Physics2D::MassProperties(5.0f, 1.0e6f, Math::Point2D()), 0);
    }
    // Runs once per build, so anything the callback counts or keeps a pointer to is met again when
    // level 0 is rebuilt.
    if (contents.extra) contents.extra(layer);
    return level;
}

// The game is built in Start instead, because it depends on the contents a test passes.
void CharacterStage::SetUp() {}

void CharacterStage::Start(StageContents contents) {
    m_Factory = new StageLevels();
    // Has to be in place before the first step, when CreateLevel reads it.
    m_Factory->contents = std::move(contents);
    m_Harness = std::make_unique<GameTest::GameHarness>(m_Factory, 0);
    // The first frame builds level 0 under the logo's state; the stage's state then asks
    // for level 0 again, and its rebuild is the level the test plays.
    Step();
    Game().GetLevelsManagementSM()->RequestState(static_cast<std::int32_t>(LevelsManagementState::Level0));
    // StepUntil gives -1 when the 10 frames run out, which fails here. A failed assertion leaves
    // Start only, so the calling test has to check for it.
    ASSERT_GE(StepUntil([&] { return m_Factory->levelsBuilt >= 2; }, 10), 0);
    ASSERT_EQ(Harness().State(), static_cast<std::int32_t>(LevelsManagementState::Level0));
    ASSERT_NE(Kelvane::FindObject<CharacterClass>("character"), nullptr);
}

void CharacterStage::TearDown() { m_Harness.reset(); }

// Looked up on every call, so a rebuilt level yields its own objects. The result is dereferenced
// unchecked: the object must exist, and Tree() needs a stage with its tree.
CharacterClass& CharacterStage::Character() { return *Kelvane::FindObject<CharacterClass>("character"); }
SpearClass& CharacterStage::Spear() { return *Kelvane::FindObject<SpearClass>("spear"); }
TreeClass& CharacterStage::Tree() { return *Kelvane::FindObject<TreeClass>("tree"); }
Kelvane::Layer& CharacterStage::Front() { return *Game().GetCurrentLevel()->GetLayer(1); }

void CharacterStage::WakeUp() {
    // Lying down, then asleep on frame 0.
    ASSERT_GE(StepUntil([&] { return Character().GetCurrentFrameIndex() == 0 && !Character().IsPlaying(); }, 200), 0);
    Tap(CharacterClass::kRightKey);
    // One animation lasts 22 frames of 3 steps, 66 in all, so 200 steps leave room for three.
    ASSERT_GE(StepUntilState(CharacterClass::kStand, 200), 0);
    Step();
}

Math::Vector2D CharacterStage::Velocity() {
    Math::Vector2D velocity;
    Character().GetVelocity(velocity);
    return velocity;
}

std::string VariantBasePart(CharacterClass& character, std::uint32_t version) {
    Core::MemoryFile file;
    file.SetRecordVersion(version);
    // The qualified call skips the overrides, so just the sprite part is written.
    character.Kelvane::Sprite::Save(file);
    // The machines are built anew for the record, so it does not show the states the character's
    // own machines are in.
    BuildCharacterPlatformSM(&character)->Save(file);
    BuildCharacterAnimationSM(&character)->Save(file);
    BuildCharacterGameSM(&character)->Save(file);
    // The cast picks the base fields alone and leaves out what a variant adds.
    Kelvane::SaveFields(file, static_cast<CharacterClassFields&>(character));
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}

std::string CharacterStage::Record() {
    Core::MemoryFile file;
    Character().Save(file);
    // The size is passed because the record is binary and may hold zero bytes.
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}

} // namespace CharacterTest
