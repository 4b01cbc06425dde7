// Saved games: a level holding every kind of framework object saves, loads and saves to
// the same bytes; damaged records are refused with the running game untouched; save
// files are replaced only whole; names stay inside the save directory; bodies find their
// objects again, also objects still waiting to enter their layer.
#include "framework/SavedGame.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionFrame.h"
#include "collision/DynamicObject.h"
#include "core/Clock.h"
#include "core/File.h"
#include "DrawFixture.h"
#include "StateMachineFixture.h"
#include "framework/Camera.h"
#include "framework/CurrentLevel.h"
#include "framework/Circle.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Line.h"
#include "framework/SaveFileSeal.h"
#include "framework/DiskEmitter.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "framework/Text.h"
#include "framework/TileBank.h"
#include "framework/TileMap.h"
#include "framework/Viewport.h"
#include "gui/HUD.h"
#include "gui/MousePosition.h"
#include "physics/Joint.h"
#include "physics/PhysicsEngine.h"
#include "platform/FileSystem.h"
#include "platform/SaveFileSystem.h"
#include "renderer/TextureManager.h"
#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace SavedGameTestFile {

using Core::SmartPointer;
using Kelvane::Game;
using Bytes = std::vector<std::uint8_t>;

namespace SavedGameTest {

// A generated game class in miniature: a game object that drives a state machine and
// keeps it in its record.
class Walker : public Kelvane::GameObject {
    CORE_DECLARE_CLASS(SavedGameTest::Walker)
public:
    Walker() : machine(StateMachineFixture::BuildWalker(&recorder)) {}
    void Save(Core::File& file) override {
        GameObject::Save(file);
        machine->Save(file);
    }
    void Load(Core::File& file) override {
        GameObject::Load(file);
        if (!file.HasFailed()) machine->Load(file);
    }
    StateMachineFixture::Recorder recorder;
    StateMachineFixture::MachinePointer machine;
};

} // namespace SavedGameTest

CORE_IMPLEMENT_CLASS(SavedGameTest::Walker, "SavedGameTest::Walker")

namespace {

namespace fs = std::filesystem;

// Resources in the game's own folder, under names no other test uses.
struct Resources {
    Resources() {
        const fs::path root = fs::path(PAL::GetExecutableDirectory()) / "Resources";
        const std::string stem = "savedgame-" + std::to_string(::getpid());
        fs::create_directories(root / "Animations");
        fs::create_directories(root / "TileMaps");
        fs::create_directories(root / "Sounds");
        fs::create_directories(root / "Fonts" / stem);
        animation = (root / "Animations" / (stem + ".png")).string();
        DrawTest::Picture sheet(32, 16);
        sheet.Fill(0, 0, 32, 16, 255, 255, 255, 255);
        DrawTest::WritePng(animation, sheet);
        bank = (root / "TileMaps" / (stem + ".png")).string();
        DrawTest::Picture tiles(64, 64);
        tiles.Fill(0, 48, 32, 64, 255, 0, 0, 255);
        DrawTest::WritePng(bank, tiles);
        font = (root / "Fonts" / stem / stem).string();
        DrawTest::WriteBlockFont(font, "AB");
        sound = (root / "Sounds" / (stem + ".wav")).string();
        AudioTest::Bytes pcm(3000);
        for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::uint8_t>(i * 7);
        AudioTest::FormatFields fields;
        fields.bits = 8;
        fields.rate = 8000;
        const AudioTest::Bytes wav = AudioTest::WavBuilder().Format(fields).Chunk("data", pcm).Build();
        std::ofstream(sound, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                      static_cast<std::streamsize>(wav.size()));
    }
    std::string animation, bank, font, sound;
};

const Resources& TheResources() {
    static const Resources resources;
    return resources;
}

Kelvane::GameObject* WithBody(Kelvane::GameObject* object, float x) {
    object->SetPosition(Math::Point2D(x, 10.0f));
    EXPECT_TRUE(object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Point2D()), 0));
    return object;
}

// Level 0 holds one of every kind of framework object; level 1 is empty.
class Factory : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 2; }
    Kelvane::Level* CreateLevel(std::uint32_t index) override {
        auto* level = new Kelvane::Level();
        level->SetName(index == 0 ? "full" : "empty");
        SmartPointer<Kelvane::Layer> layer(new Kelvane::Layer(2.0f, true));
        level->AppendLayer(*layer);
        if (index == 0) Fill(*level, *layer);
        return level;
    }
    void Reload() override { ++reloads; }
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }
    int reloads = 0;

private:
    static void Fill(Kelvane::Level& level, Kelvane::Layer& layer) {
        const Resources& files = TheResources();
        auto* plain = new Kelvane::GameObject();
        plain->SetName("plain");
        layer.AddGameObject(plain);

        SmartPointer<Kelvane::SpriteAnimation> walk(
            new Kelvane::SpriteAnimation(Core::String(files.animation.c_str()), 2, 1, 2, 0.1f));
        walk->SetName("walk");
        auto* sprite = new Kelvane::Sprite();
        sprite->SetName("sprite");
        sprite->SetAnimations({walk.Get()});
        // Collision assets go at every level switch; the first build has them.
        const auto& assets = Game::GetInstance()->GetCollisionAssets();
        if (!assets.empty()) {
            auto* collision = new Collision2D::DynamicObject();
            collision->AddCollisionData(assets[0], 0, 0);
            sprite->AddCollision(*collision, layer.GetCollisionLayerId());
            sprite->SetCollisionActorIndex(0);
        }
        sprite->Play(true);
        layer.AddGameObject(sprite);

        auto* text = new Kelvane::Text("AB", files.font.c_str());
        text->SetName("text");
        layer.AddGameObject(text);
        auto* circle = new Kelvane::Circle(12.0f);
        circle->SetColor(Math::Color{1.0f, 0.0f, 1.0f, 1.0f});
        layer.AddGameObject(circle);
        layer.AddGameObject(new Kelvane::Line(Math::Point2D(-3.0f, 0.0f), Math::Point2D(4.0f, 2.0f)));

        Kelvane::TileBank bank(SmartPointer<Engine::TileBank>(
            new Engine::TileBank(Renderer::TextureManager::GetTexture(files.bank.c_str(), false))));
        auto* map = new Kelvane::TileMap(3, 2, bank.GetEngineBank());
        map->SetTile(1, 1, Kelvane::TileBankEntry(1, 0));
        layer.AddGameObject(map);

        auto* camera = new Kelvane::Camera();
        camera->SetName("camera");
        camera->MakeActiveListener();
        layer.AddGameObject(camera);
        SmartPointer<Kelvane::Viewport> view(new Kelvane::Viewport(0, 0, 160, 120));
        view->SetCamera(camera);
        level.AppendViewport(*view);

        auto* sound = new Kelvane::Sound(Core::String(files.sound.c_str()), 0, 10.0f, true, 0.0f, true);
        sound->SetName("sound");
        sound->Play(false);
        layer.AddGameObject(sound);

        auto* left = WithBody(new Kelvane::GameObject(), -5.0f);
        auto* right = WithBody(new Kelvane::GameObject(), 5.0f);
        left->SetName("left");
        right->SetName("right");
        layer.AddGameObject(left);
        layer.AddGameObject(right);
        Game::GetInstance()->GetPhysicsEngine()->AddJoint(
            left->GetPhysicsId(), right->GetPhysicsId(), new Physics2D::JointHinge(Math::Point2D(0.0f, 10.0f), 45.0f, 0.5f));

        auto* walker = new SavedGameTest::Walker();
        walker->SetName("walker");
        layer.AddGameObject(walker);

        auto* sparks = new Kelvane::ParticleSystem("Particle.png", 6, 32.0f, Math::Vector2D(0.0f, -9.8f));
        sparks->SetName("sparks");
        sparks->SetEmitter(new Kelvane::DiskEmitter(Math::Point2D(1.0f, 2.0f), 8.0f));
        sparks->SetParticleLifeTime(0.5f, 1.0f);
        layer.AddGameObject(sparks);
    }
};

class TestGame : public Game {
public:
    explicit TestGame(Factory* factory) : Game(factory, Engine::ApplicationSettings(160, 120, 60, 0, false, false), 0) {}
};

class SavedGame : public ::testing::Test {
protected:
    void SetUp() override {
        TheResources();
        m_Directory = DrawTest::TempPath("Saves");
        Kelvane::SetSaveDirectory(m_Directory);
        m_Factory = new Factory();
        m_HeldFactory = m_Factory;
        m_Game.reset(new TestGame(m_Factory));
        auto* actor = new Collision2D::CollisionActor();
        auto* shapes = new Collision2D::CollisionAnimation();
        auto* frame = new Collision2D::CollisionFrame();
        frame->AddCircle(Math::Point2D(1.0f, 1.0f), 3.0f, 3, true);
        shapes->AddFrame(frame);
        actor->AddAnimation(shapes);
        m_Game->AddCollisionAsset(actor);
        NextUpdate();  // builds the level
        NextUpdate();  // the objects enter their layer
    }
    void TearDown() override {
        m_Game->Shutdown();
        m_Game.reset();
        Kelvane::SetSaveDirectory(std::string());
        std::error_code ignored;
        fs::remove_all(m_Directory, ignored);
    }
    void NextUpdate() {
        const double start = Core::GetTime();
        while (Core::GetTime() - start < 1.0) {
        }
        m_Game->Update();
    }
    Bytes Save() {
        Bytes bytes;
        EXPECT_TRUE(Kelvane::SaveGameToBytes(*m_Game, bytes));
        return bytes;
    }
    // The game's record in the layout of record version `version`, which the writers keep
    // where a later version added a field (a sprite's time into its frame).
    Bytes SaveInLayout(std::uint32_t version) {
        Core::MemoryFile file;
        file.SetRecordVersion(version);
        m_Game->Save(file);
        EXPECT_FALSE(file.HasFailed());
        return Bytes(file.GetData(), file.GetData() + file.GetSize());
    }
    // The game's record as a build before version 2 wrote it: no random generator at its
    // end and no contact list closing the physics engine's record (this game's classes
    // keep no fields, and its bodies touch nothing); and, as every build before version 4,
    // no centre closing the sprite's collision object's record.
    Bytes FirstVersionSave() {
        // Written in the first version's layout, which its sprites keep (no frame time).
        Bytes record = WithoutCollisionCentre(SaveInLayout(1), 1);
        constexpr std::size_t kAdded = 4 + 4;  // the contacts' count, the generator
        EXPECT_GT(record.size(), kAdded);
        const std::size_t count = record.size() - kAdded;
        EXPECT_EQ(record[count] | record[count + 1] | record[count + 2] | record[count + 3], 0) << "no contacts";
        record.resize(count);
        return record;
    }
    // The sprite's collision centre is found as the last bytes of the record that a centre
    // of its own changes (the centre's y ends it); the sprite then turns about its place again.
    Bytes WithoutCollisionCentre(Bytes record, std::uint32_t version) {
        Kelvane::GameObject* sprite = Find("sprite");
        Collision2D::DynamicObject* collision = sprite != nullptr ? sprite->GetCollisionObject() : nullptr;
        if (collision == nullptr) return record;
        EXPECT_EQ(collision->GetCenter(), Math::Point2D(0.0f, 0.0f));
        collision->SetCenter(Math::Point2D(0.5f, 0.25f));
        const Bytes marked = SaveInLayout(version);
        collision->SetCenter(Math::Point2D(0.0f, 0.0f));
        EXPECT_EQ(SaveInLayout(version), record);
        EXPECT_EQ(marked.size(), record.size());
        std::size_t end = std::min(marked.size(), record.size());
        while (end > 0 && marked[end - 1] == record[end - 1]) --end;
        constexpr std::size_t kCentre = 4 + 4;
        EXPECT_GE(end, kCentre);
        if (end < kCentre) return record;
        record.erase(record.begin() + static_cast<std::ptrdiff_t>(end - kCentre),
                     record.begin() + static_cast<std::ptrdiff_t>(end));
        return record;
    }
    Kelvane::Layer& FirstLayer() { return *m_Game->GetCurrentLevel()->GetLayer(0); }
    Kelvane::GameObject* Find(const char* name) {
        for (const auto& entry : FirstLayer().GetUpdateSet())
            if (entry.second->GetName() == name) return entry.second.Get();
        return nullptr;
    }
    // The machine mid-state: in Air after a jump, its hold times part way.
    void AdvanceWalker() {
        auto* walker = dynamic_cast<SavedGameTest::Walker*>(Find("walker"));
        ASSERT_NE(walker, nullptr);
        walker->recorder.truths = "j";
        for (int i = 0; i < 3; ++i) walker->machine->UpdateWithOwner(0.02f);
        walker->recorder.truths = "r";
        walker->machine->UpdateWithOwner(0.02f);
        ASSERT_EQ(walker->machine->GetCurrentIndex(), 2);
    }

    std::string m_Directory;
    Factory* m_Factory = nullptr;
    SmartPointer<Kelvane::LevelFactory> m_HeldFactory;
    std::unique_ptr<TestGame> m_Game;
};

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every name in the folder, hidden ones too, sorted.
std::vector<std::string> FolderEntries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Contains(const Bytes& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

} // namespace

TEST_F(SavedGame, EveryKindOfObjectSavesLoadsAndSavesTheSameBytes) {
    AdvanceWalker();
    auto* sparks = dynamic_cast<Kelvane::ParticleSystem*>(Find("sparks"));
    ASSERT_NE(sparks, nullptr);
    for (int step = 0; step < 5; ++step) sparks->FrameUpdate(1.0f / 30.0f);
    ASSERT_GT(sparks->GetEmittedCount(), 0u) << "particles in flight are saved";
    auto* sound = dynamic_cast<Kelvane::Sound*>(Find("sound"));
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->IsPlaying());
    m_Game->GetWindow()->SetTitle("saved title");
    const Bytes first = Save();
    for (const char* kind : {"Kelvane::Level", "Kelvane::Layer", "Kelvane::GameObject", "Kelvane::Sprite",
                             "Engine::SpriteAnimation", "Engine::TileBank", "Kelvane::Text", "Kelvane::Circle", "Kelvane::Line",
                             "Kelvane::TileMap", "Kelvane::Camera", "Kelvane::Viewport", "Kelvane::Sound",
                             "Physics2D::PhysicsEngine", "Physics2D::JointHinge", "SavedGameTest::Walker",
                             "Kelvane::ParticleSystem", "Kelvane::DiskEmitter"})
        EXPECT_TRUE(Contains(first, kind)) << kind << " is not in the save";

    Kelvane::Level* before = m_Game->GetCurrentLevel();
    const Physics2D::PhysicsEngine* physicsBefore = m_Game->GetPhysicsEngine();
    m_Game->GetWindow()->SetTitle("other title");
    ASSERT_TRUE(Kelvane::LoadGameFromBytes(*m_Game, first.data(), first.size()));
    EXPECT_NE(m_Game->GetCurrentLevel(), before) << "a new level";
    EXPECT_NE(m_Game->GetPhysicsEngine(), physicsBefore);
    EXPECT_EQ(Kelvane::GetPhysicsEngine(), m_Game->GetPhysicsEngine()) << "the services follow";
    EXPECT_EQ(Kelvane::GetCollisionEngine(), m_Game->GetCollisionEngine());
    EXPECT_EQ(Kelvane::GetCurrentLevel(), m_Game->GetCurrentLevel());
    EXPECT_STREQ(m_Game->GetWindow()->GetTitle(), "saved title");
    EXPECT_EQ(Kelvane::Camera::GetActiveListener(), Find("camera"));
    auto* walker = dynamic_cast<SavedGameTest::Walker*>(Find("walker"));
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->machine->GetCurrentIndex(), 2) << "the machine is in the state it was saved in";
    auto* loadedSound = dynamic_cast<Kelvane::Sound*>(Find("sound"));
    ASSERT_NE(loadedSound, nullptr);
    EXPECT_TRUE(loadedSound->IsPlaying());
    EXPECT_EQ(m_Game->GetPhysicsEngine()->GetJoints().size(), 1u);

    const Bytes second = Save();
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(second == first) << "save, load, save gives the same bytes";

    // The loaded game runs on, and the bodies move their objects.
    Kelvane::GameObject* left = Find("left");
    ASSERT_NE(left, nullptr);
    const SmartPointer<Physics2D::RigidBody> body = m_Game->GetPhysicsEngine()->GetRigidBody(left->GetPhysicsId());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetData(), left);
    m_Game->FrameStep(1.0f / 60.0f);
    m_Game->FrameStep(1.0f / 60.0f);
}

TEST_F(SavedGame, DamagedRecordsAreRefusedAndTheGameRunsOnUnchanged) {
    AdvanceWalker();
    const Bytes good = Save();
    ASSERT_GT(good.size(), 1000u);
    Kelvane::Level* level = m_Game->GetCurrentLevel();
    const auto* hud = m_Game->GetHUD();

    std::vector<Bytes> damaged;
    // Cuts at many offsets, the very last byte included.
    const std::size_t step = std::max<std::size_t>(1, good.size() / 400);
    for (std::size_t size = 0; size < good.size(); size += step) damaged.emplace_back(good.begin(), good.begin() + size);
    damaged.emplace_back(good.begin(), good.end() - 1);
    // Something after the record.
    Bytes longer = good;
    longer.push_back(0);
    damaged.push_back(longer);
    // Foreign files: text, an image's first bytes, noise.
    const std::string text = "not a saved game at all";
    damaged.emplace_back(text.begin(), text.end());
    damaged.push_back(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13});
    Bytes noise(4096);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    damaged.push_back(noise);
    // Hostile counts: the asset count and the collision layer count made huge.
    Bytes huge = good;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xff;
    damaged.push_back(huge);

    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const Bytes& bytes = damaged[i];
        ASSERT_FALSE(Kelvane::LoadGameFromBytes(*m_Game, bytes.data(), bytes.size())) << "case " << i;
        ASSERT_EQ(m_Game->GetCurrentLevel(), level) << "case " << i;
        ASSERT_EQ(m_Game->GetHUD(), hud);
        ASSERT_EQ(Kelvane::GetCurrentLevel(), level);
        ASSERT_EQ(Kelvane::GetPhysicsEngine(), m_Game->GetPhysicsEngine());
        ASSERT_EQ(Kelvane::GetCollisionEngine(), m_Game->GetCollisionEngine());
        ASSERT_EQ(GUI::HUD::GetInstance(), hud);
        if (i % 50 == 0 || i + 8 > damaged.size()) {
            // Nothing of the running game changed: it saves the same bytes.
            ASSERT_TRUE(Save() == good) << "case " << i << " changed the game";
        }
    }
    EXPECT_TRUE(Save() == good);
    m_Game->FrameStep(1.0f / 60.0f);
    // Bytes changed in place: loaded or refused, never a crash, and a refusal changes nothing.
    for (std::size_t at = 0; at < good.size(); at += std::max<std::size_t>(1, good.size() / 60)) {
        const Bytes now = Save();
        Bytes flipped = now;
        flipped[at] ^= 0x5a;
        if (!Kelvane::LoadGameFromBytes(*m_Game, flipped.data(), flipped.size())) {
            ASSERT_TRUE(Save() == now) << "refused flip at " << at << " changed the game";
        }
    }
    m_Game->FrameStep(1.0f / 60.0f);
}

TEST_F(SavedGame, BodiesFindObjectsStillWaitingToEnterTheirLayerAndOrphansStayUnlinked) {
    auto* pending = WithBody(new Kelvane::GameObject(), 30.0f);
    pending->SetName("pending");
    FirstLayer().AddGameObject(pending);
    ASSERT_EQ(FirstLayer().GetPendingAdditions().size(), 1u);
    // A body of a script's own, with no object.
    SmartPointer<Physics2D::RigidBody> loose(new Physics2D::RigidBody());
    const int looseId = m_Game->GetPhysicsEngine()->AddRigidBody(loose);
    const int pendingId = pending->GetPhysicsId();
    const Bytes bytes = Save();

    ASSERT_TRUE(Kelvane::LoadGameFromBytes(*m_Game, bytes.data(), bytes.size()));
    ASSERT_EQ(FirstLayer().GetPendingAdditions().size(), 1u);
    Kelvane::GameObject* loaded = FirstLayer().GetPendingAdditions()[0].Get();
    EXPECT_EQ(loaded->GetName(), "pending");
    Physics2D::PhysicsEngine& physics = *m_Game->GetPhysicsEngine();
    ASSERT_TRUE(physics.GetRigidBody(pendingId));
    EXPECT_EQ(physics.GetRigidBody(pendingId)->GetData(), loaded);
    EXPECT_EQ(physics.GetRigidBody(pendingId)->GetUpdateCallback(), &Kelvane::GameObject::RigidBodyUpdated);
    ASSERT_TRUE(physics.GetRigidBody(looseId));
    EXPECT_EQ(physics.GetRigidBody(looseId)->GetData(), nullptr);
    EXPECT_EQ(physics.GetRigidBody(looseId)->GetUpdateCallback(), nullptr);
    // Every body owned by an object points at it.
    for (const auto& entry : FirstLayer().GetUpdateSet()) {
        const std::int32_t id = entry.second->GetPhysicsId();
        if (id != 0) {
            EXPECT_EQ(physics.GetRigidBody(id)->GetData(), entry.second.Get()) << id;
        }
    }
    // The pending object enters and its body moves it.
    m_Game->FrameStep(1.0f / 60.0f);
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_TRUE(Save() == Save());
}

TEST_F(SavedGame, RequestsAreCarriedOutAtTheFrameStepIntoWholeFiles) {
    // The directory is made when missing.
    ASSERT_FALSE(fs::exists(m_Directory));
    EXPECT_TRUE(m_Game->RequestSave("slot1"));
    EXPECT_EQ(m_Game->GetPendingCommand(), 1);
    EXPECT_FALSE(fs::exists(m_Directory)) << "only recorded";
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(m_Game->GetPendingCommand(), 0);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::Saved);
    const std::string path = m_Directory + "/slot1";
    std::ifstream in(path, std::ios::binary);
    const Bytes saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(saved.empty());

    // Save then load in one frame: only the load is carried out. The level changed
    // meanwhile comes back as saved.
    m_Game->GoToLevel(1);
    m_Game->FrameStep(1.0f / 60.0f);
    ASSERT_EQ(m_Game->GetCurrentLevel()->GetName(), "empty");
    EXPECT_TRUE(m_Game->RequestSave("slot2"));
    EXPECT_TRUE(m_Game->RequestLoad("slot1"));
    const int reloads = m_Factory->reloads;
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::Loaded);
    EXPECT_EQ(m_Game->GetCurrentLevel()->GetName(), "full");
    EXPECT_EQ(m_Game->GetCurrentLevelIndex(), 0u);
    EXPECT_EQ(m_Factory->reloads, reloads + 1);
    EXPECT_FALSE(fs::exists(m_Directory + "/slot2"));

    // A missing save changes nothing.
    Kelvane::Level* level = m_Game->GetCurrentLevel();
    EXPECT_TRUE(m_Game->RequestLoad("absent"));
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::LoadFailed);
    EXPECT_EQ(m_Game->GetCurrentLevel(), level);

    // A damaged file on disk is refused.
    {
        std::ofstream damaged(m_Directory + "/damaged", std::ios::binary);
        damaged.write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size() / 2));
    }
    EXPECT_TRUE(m_Game->RequestLoad("damaged"));
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::LoadFailed);
    EXPECT_EQ(m_Game->GetCurrentLevel(), level);
}

TEST_F(SavedGame, AFailedWriteKeepsThePreviousSaveAndIsReported) {
    ASSERT_TRUE(m_Game->RequestSave("slot"));
    m_Game->FrameStep(1.0f / 60.0f);
    const std::string path = m_Directory + "/slot";
    auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const Bytes previous = read();
    ASSERT_FALSE(previous.empty());
    m_Game->GoToLevel(1);  // a different game from here on
    m_Game->FrameStep(1.0f / 60.0f);

    // A folder where the save goes is neither written into nor replaced.
    fs::remove(path);
    fs::create_directory(path);
    ASSERT_TRUE(m_Game->RequestSave("slot"));
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::SaveFailed);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::is_empty(path));
    fs::remove(path);
    WriteFile(path, previous);

    // The disk fills part way: files may grow to 100 bytes only.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &before);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const struct rlimit saved = limit;
    limit.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    ASSERT_TRUE(m_Game->RequestSave("slot"));
    m_Game->FrameStep(1.0f / 60.0f);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::SaveFailed);
    EXPECT_TRUE(read() == previous) << "the previous save is kept whole";
    EXPECT_EQ(FolderEntries(m_Directory), (std::vector<std::string>{"slot"})) << "no temporary file is left";

    // With room again the save replaces the old one.
    ASSERT_TRUE(m_Game->RequestSave("slot"));
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::Saved);
    EXPECT_FALSE(read() == previous);
}

// What a failed save prints: the cause, and that the previous save is kept only when
// there was one.
TEST_F(SavedGame, AFailedSaveSaysWhyAndWhetherAPreviousSaveIsKept) {
    class NoRoom : public PAL::SaveFileSystem {
    public:
        int WriteAll(int, const std::uint8_t*, std::size_t) override { return ENOSPC; }
    } noRoom;
    for (const bool hadPrevious : {false, true}) {
        SCOPED_TRACE(hadPrevious ? "over a save" : "a new save");
        fs::remove_all(m_Directory);
        if (hadPrevious) {
            ASSERT_TRUE(m_Game->RequestSave("slot"));
            m_Game->FrameStep(1.0f / 60.0f);
            ASSERT_EQ(m_Game->GetLastSaveLoadResult(), Game::Saved);
        }
        PAL::SetSaveFileSystem(&noRoom);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(m_Game->RequestSave("slot"));
        m_Game->FrameStep(1.0f / 60.0f);
        const std::string said = ::testing::internal::GetCapturedStderr();
        PAL::SetSaveFileSystem(nullptr);
        EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::SaveFailed);
        EXPECT_NE(said.find("could not be written (" + PAL::DescribeError(ENOSPC) + ")"), std::string::npos) << said;
        EXPECT_EQ(said.find("the previous save is kept") != std::string::npos, hadPrevious) << said;
    }
}

// The mouse position a record gives becomes whole pixels: one that no screen has (or no
// number) is refused with the record, and the game runs on as it was.
TEST_F(SavedGame, AMousePositionNoScreenHasIsRefused) {
    GUI::SetMousePosition(Math::Point2D(37.0f, 29.0f));
    const Math::Point2D mouse = GUI::GetMousePosition();
    const Bytes saved = Save();
    std::uint8_t pattern[8];
    std::memcpy(pattern, &mouse.x, 4);
    std::memcpy(pattern + 4, &mouse.y, 4);
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + 8 <= saved.size(); ++i)
        if (std::memcmp(saved.data() + i, pattern, 8) == 0) at.push_back(i);
    ASSERT_EQ(at.size(), 1u) << "the position is found once in the record";
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        bool loads;
    } cases[] = {{1.1e27f, false}, {-1.1e27f, false}, {2.0e6f, false}, {kNaN, false}, {kInfinity, false},
                 {-3.0f, true},    {4000.0f, true}};
    for (const auto& c : cases) {
        for (const std::size_t axis : {0u, 4u}) {
            SCOPED_TRACE(std::to_string(c.value) + (axis == 0 ? " across" : " up"));
            Bytes edited = saved;
            std::memcpy(edited.data() + at[0] + axis, &c.value, 4);
            EXPECT_EQ(Kelvane::LoadGameFromBytes(*m_Game, edited.data(), edited.size()), c.loads);
            if (!c.loads) {
                EXPECT_TRUE(Save() == saved) << "the game is as it was";
            }
            ASSERT_TRUE(Kelvane::LoadGameFromBytes(*m_Game, saved.data(), saved.size()));
        }
    }
}

// A level index the factory cannot build, in a sealed save someone changed, is refused in
// words that name the index and the levels there are, not as a damaged file; and so is a
// state index past a machine's states.
TEST_F(SavedGame, AnIndexPastTheLevelsOrTheStatesIsRefusedByName) {
    AdvanceWalker();
    const Bytes saved = Save();
    // The game's own fields: the window's width and height (160, 120), then the current,
    // starting and next level indexes (all 0 here).
    std::uint8_t pattern[16] = {};
    const std::int32_t size[2] = {160, 120};
    std::memcpy(pattern, size, 8);
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + 16 <= saved.size(); ++i)
        if (std::memcmp(saved.data() + i, pattern, 16) == 0) at.push_back(i);
    // The level's record, before them, holds a viewport of the same size.
    ASSERT_EQ(at.size(), 2u);
    const std::size_t current = at[1] + 8;
    const std::size_t starting = at[1] + 12;
    // The walker's machine: its record ends with the current, next and first indexes and
    // the entering byte; its own name, transitions and minimum time follow.
    auto* walker = dynamic_cast<SavedGameTest::Walker*>(Find("walker"));
    ASSERT_NE(walker, nullptr);
    Core::MemoryFile machine;
    walker->machine->Save(machine);
    const Bytes record(machine.GetData(), machine.GetData() + machine.GetSize());
    const auto machineAt = std::search(saved.begin(), saved.end(), record.begin(), record.end());
    ASSERT_NE(machineAt, saved.end());
    const std::size_t machineState = static_cast<std::size_t>(machineAt - saved.begin()) + record.size() - 13;
    ASSERT_EQ(saved[machineState], 2u) << "the walker stands in its state 2";

    const struct {
        std::size_t offset;
        std::uint32_t value;
        const char* refusal;
    } cases[] = {
        {current, 7, "the game's level index is 7, outside 0 to 1"},
        {current, 99, "the game's level index is 99, outside 0 to 1"},
        {current, 0xffffffffu, "the game's level index is 2147483647, outside 0 to 1"},
        {starting, 1000, "the game's starting level index is 1000, outside 0 to 1"},
        {machineState, 9, "the state machine WalkerSM's current state index is 9, outside 0 to 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        Bytes edited = saved;
        std::memcpy(edited.data() + c.offset, &c.value, 4);
        Kelvane::AppendSeal(edited, Kelvane::kSavedGameSeal);
        std::string reason;
        EXPECT_FALSE(Kelvane::LoadGameFromFileBytes(*m_Game, edited.data(), edited.size(), reason));
        EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
        EXPECT_TRUE(Save() == saved) << "the game is as it was";
    }
}

TEST_F(SavedGame, NamesAPlayerWouldTypeAreSavedListedAndLoadedAsWritten) {
    std::string accent;
    for (int i = 0; i < 127; ++i) accent += "\xc3\xa9";  // 254 bytes
    const std::string longest = accent + "a";               // the file system's 255
    const std::string tooLong = accent + "\xc3\xa9";       // 256
    for (const std::string& bad :
         {std::string(), std::string("."), std::string(".."), std::string("../escape"), std::string("a/b"),
          std::string("a\\b"), std::string(".hidden"), std::string("tab\t"),
          std::string("new\nline"), std::string("del\x7f"), std::string("c1 \xc2\x85"), std::string("/absolute"),
          std::string("a\0b", 3), std::string("cut \xc3"), std::string("stray \xa9"), std::string("overlong \xc0\xaf"),
          std::string("surrogate \xed\xa0\x80"), tooLong,
          // Names the listings would take for a replay's files, in any letter case.
          std::string("run_replayData"), std::string("run_REPLAYDATA"), std::string("b_gameSaved"),
          std::string("b_GameSaved"),
          // Invisible or direction-changing: two names could look alike in the list.
          std::string("right\xe2\x80\xaeto left"), std::string("zero\xe2\x80\x8bwidth"),
          std::string("soft\xc2\xadhyphen"), std::string("bom\xef\xbb\xbf"), std::string("tag \xf3\xa0\x81\x81"),
          std::string("line\xe2\x80\xa8sep"), std::string("para\xe2\x80\xa9sep"),
          // Noncharacters.
          std::string("non \xef\xbf\xbf"), std::string("non \xef\xbf\xbe"), std::string("non \xef\xb7\x90"),
          std::string("non \xef\xb7\xaf"), std::string("non \xf0\x9f\xbf\xbe"), std::string("non \xf4\x8f\xbf\xbf"),
          // Characters that show nothing: a name could look like another or like no name.
          std::string("grapheme\xcd\x8fjoiner"), std::string("\xe3\x85\xa4"), std::string("filler \xe3\x85\xa4"),
          std::string("\xe2\xa0\x80"), std::string("blank \xe2\xa0\x80"), std::string("   "), std::string(" lead"),
          std::string("trail ")}) {
        const Core::String name(bad.data(), bad.size());
        EXPECT_FALSE(Kelvane::IsValidSaveName(name)) << bad;
        EXPECT_FALSE(m_Game->RequestSave(name)) << bad;
        EXPECT_FALSE(m_Game->RequestLoad(name)) << bad;
        EXPECT_EQ(m_Game->GetPendingCommand(), 0) << bad;
    }
    EXPECT_EQ(Kelvane::GetMaximumSaveNameLength(), 255u);

    // Saved on the empty level, loaded back on the full one.
    const std::vector<std::string> good = {"Before the bull", "\xc3\x89tape 2", "level 1 (hard)", "C:drive",
                                           "\xe6\x97\xa5\xe6\x9c\xac", "100% & more!", longest, "wait...",
                                           "Chapter 1..2", "a_replayData_b", "\xef\xb7\x8f just below",
                                           "\xef\xb7\xb0 just above", "\xf0\x9f\x8e\xb2 die"};
    m_Game->GoToLevel(1);
    m_Game->FrameStep(1.0f / 60.0f);
    for (const std::string& name : good) {
        ASSERT_TRUE(Kelvane::IsValidSaveName(name.c_str())) << name;
        ASSERT_TRUE(m_Game->RequestSave(name.c_str())) << name;
        m_Game->FrameStep(1.0f / 60.0f);
        EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::Saved) << name;
    }
    Core::StringVector listed;
    m_Game->ListSavedGameNames(listed);
    std::vector<std::string> names(listed.begin(), listed.end());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = good;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "listed as written";
    for (const std::string& name : good) {
        m_Game->GoToLevel(0);
        m_Game->FrameStep(1.0f / 60.0f);
        ASSERT_TRUE(m_Game->RequestLoad(name.c_str())) << name;
        m_Game->FrameStep(1.0f / 60.0f);
        EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::Loaded) << name;
        EXPECT_EQ(m_Game->GetCurrentLevel()->GetName(), "empty") << name;
    }
    fs::remove_all(m_Directory);
}

TEST_F(SavedGame, ANameTypedWithACombiningAccentNamesTheComposedFile) {
    const std::string decomposed = "E\xcc\x81tape", composed = "\xc3\x89tape";
    m_Game->GoToLevel(1);
    m_Game->FrameStep(1.0f / 60.0f);
    ASSERT_TRUE(m_Game->RequestSave(decomposed.c_str()));
    m_Game->FrameStep(1.0f / 60.0f);
    ASSERT_EQ(m_Game->GetLastSaveLoadResult(), Game::Saved);
    Core::StringVector listed;
    m_Game->ListSavedGameNames(listed);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.end()), std::vector<std::string>{composed});
    for (const std::string& name : {composed, decomposed}) {
        m_Game->GoToLevel(0);
        m_Game->FrameStep(1.0f / 60.0f);
        ASSERT_TRUE(m_Game->RequestLoad(name.c_str())) << name;
        m_Game->FrameStep(1.0f / 60.0f);
        EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::Loaded) << name;
    }
}

TEST_F(SavedGame, ListingsSortSavesFromReplays) {
    Core::StringVector names;
    m_Game->ListSavedGameNames(names);
    EXPECT_TRUE(names.empty()) << "no directory, no names";
    fs::create_directories(m_Directory + "/folder");
    for (const char* file : {"a", "b_gameSaved", "run1_replayData", "RUN2_REPLAYDATA", "gameSaved_OnReplayStart",
                             ".a.writing", "a_replayData_b", "a_replayData_b_replayData", "c_gameSaved_replayData"})
        std::ofstream(m_Directory + "/" + file) << "x";
    m_Game->ListSavedGameNames(names);
    std::vector<std::string> games(names.begin(), names.end());
    std::sort(games.begin(), games.end());
    EXPECT_EQ(games, (std::vector<std::string>{"a", "a_replayData_b", "gameSaved_OnReplayStart"}));
    m_Game->ListReplayNames(names);
    std::vector<std::string> replays(names.begin(), names.end());
    std::sort(replays.begin(), replays.end());
    // The suffix is the last one in the name.
    EXPECT_EQ(replays, (std::vector<std::string>{"RUN2", "a_replayData_b", "c_gameSaved", "run1"}));
}

TEST_F(SavedGame, EverySingleBitFlipOfASaveTheGameWroteIsRefusedWithItsReason) {
    // The empty level keeps the file small: one in-memory load per bit, each refused by
    // the trailer's checks before anything is read.
    m_Game->GoToLevel(1);
    m_Game->FrameStep(1.0f / 60.0f);
    ASSERT_TRUE(m_Game->RequestSave("small"));
    m_Game->FrameStep(1.0f / 60.0f);
    const Bytes file = ReadFile(m_Directory + "/small");
    ASSERT_GT(file.size(), Kelvane::kSealSize);
    ASSERT_LT(file.size(), 4096u);
    EXPECT_TRUE(std::equal(file.end() - 8, file.end(), Kelvane::kSavedGameSeal.tag)) << "the file ends with the tag";

    const Bytes before = Save();
    Kelvane::Level* level = m_Game->GetCurrentLevel();
    std::vector<std::size_t> loaded;
    Bytes flipped = file;
    std::string reason;
    for (std::size_t bit = 0; bit < file.size() * 8; ++bit) {
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        flipped[bit / 8] ^= mask;
        if (Kelvane::LoadGameFromFileBytes(*m_Game, flipped.data(), flipped.size(), reason)) loaded.push_back(bit);
        flipped[bit / 8] ^= mask;
    }
    EXPECT_TRUE(loaded.empty()) << loaded.size() << " flips loaded, the first at bit " << loaded.front();
    EXPECT_EQ(m_Game->GetCurrentLevel(), level);
    EXPECT_TRUE(Save() == before) << "the running game is kept";

    // What the refusal says, by the field the flip hit (counted from the file's end).
    const struct {
        std::size_t fromEnd;
        const char* says;
    } fields[] = {
        {file.size(), "checksum"},  // the record's first byte
        {30, "checksum"},           // its last bytes
        {24, "says its record is"}, // the length
        {16, "checksum"},           // the version, which the checksum covers
        {12, "checksum"},           // the checksum itself
        {1, "tag"},                 // the tag, whose trailer still agrees with the record
    };
    for (const auto& field : fields) {
        Bytes damaged = file;
        damaged[file.size() - field.fromEnd] ^= 0x10;
        reason.clear();
        EXPECT_FALSE(Kelvane::LoadGameFromFileBytes(*m_Game, damaged.data(), damaged.size(), reason));
        EXPECT_NE(reason.find(field.says), std::string::npos) << field.fromEnd << ": " << reason;
    }

    // The file itself loads.
    EXPECT_TRUE(Kelvane::LoadGameFromFileBytes(*m_Game, file.data(), file.size(), reason)) << reason;
    EXPECT_NE(m_Game->GetCurrentLevel(), level);
}

TEST_F(SavedGame, AFileFromBeforeTheTrailerStillLoads) {
    const Bytes record = FirstVersionSave();
    fs::create_directories(m_Directory);
    WriteFile(m_Directory + "/old", record);
    m_Game->GoToLevel(1);
    m_Game->FrameStep(1.0f / 60.0f);
    ASSERT_EQ(m_Game->GetCurrentLevel()->GetName(), "empty");
    ASSERT_TRUE(m_Game->RequestLoad("old"));
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::Loaded);
    EXPECT_EQ(m_Game->GetCurrentLevel()->GetName(), "full");
    // Saved again, it gets the trailer after the same record.
    ASSERT_TRUE(m_Game->RequestSave("old"));
    m_Game->FrameStep(1.0f / 60.0f);
    const Bytes written = ReadFile(m_Directory + "/old");
    ASSERT_EQ(written.size(), Save().size() + Kelvane::kSealSize);
    EXPECT_TRUE(std::equal(written.end() - 8, written.end(), Kelvane::kSavedGameSeal.tag));
}

// A trailer names the version its record was written in: a save of the first version
// still loads, one of a version this build does not know is refused by name.
TEST_F(SavedGame, EarlierVersionsLoadAndLaterOnesAreRefused) {
    // The sprite's animation played part of a frame: version 4's layout leaves that out.
    m_Game->FrameStep(0.04f);
    const auto frameTimer = [this] {
        auto* sprite = dynamic_cast<Kelvane::Sprite*>(Find("sprite"));
        return sprite != nullptr ? sprite->GetEngineSprite()->GetFrameTimer() : -1.0f;
    };
    const float played = frameTimer();
    ASSERT_GT(played, 0.0f);
    const Bytes record = Save();
    const Bytes firstVersion = FirstVersionSave();
    const std::uint32_t beforeFrameTime = Core::File::kSpriteFrameTimeRecordVersion - 1;
    const Bytes beforeFrameTimeRecord = SaveInLayout(beforeFrameTime);
    const auto layoutOf = [&](std::uint32_t version) -> const Bytes& {
        return version == 1 ? firstVersion : version == beforeFrameTime ? beforeFrameTimeRecord : record;
    };
    for (const std::uint32_t version :
         {1u, beforeFrameTime, Kelvane::kSavedGameSeal.version, Kelvane::kSavedGameSeal.version + 1}) {
        Bytes file = layoutOf(version);
        Kelvane::SealFormat format = Kelvane::kSavedGameSeal;
        format.version = version;
        Kelvane::AppendSeal(file, format);
        const Kelvane::SealCheck check = Kelvane::CheckSeal(file.data(), file.size(), Kelvane::kSavedGameSeal);
        std::string reason;
        const bool loaded = Kelvane::LoadGameFromFileBytes(*m_Game, file.data(), file.size(), reason);
        if (version <= Kelvane::kSavedGameSeal.version) {
            EXPECT_EQ(check.version, version);
            EXPECT_TRUE(loaded) << version << ": " << reason;
            EXPECT_EQ(frameTimer(), version > beforeFrameTime ? played : 0.0f) << version;
            // Each record read as its own version and nothing else: the other fails.
            Bytes other = version == 1 ? record : firstVersion;
            if (version == beforeFrameTime) other = record;
            Kelvane::SealFormat swapped = format;
            Kelvane::AppendSeal(other, swapped);
            EXPECT_FALSE(Kelvane::LoadGameFromFileBytes(*m_Game, other.data(), other.size(), reason)) << version;
        } else {
            EXPECT_FALSE(loaded) << version;
            EXPECT_NE(reason.find("format " + std::to_string(version)), std::string::npos) << reason;
        }
    }
    EXPECT_EQ(Kelvane::CheckSeal(record.data(), record.size(), Kelvane::kSavedGameSeal).version, 1u)
        << "a file without a trailer is of the first version";
}

// A save that every load would refuse for its size is refused when it is written, and the
// previous save stays.
TEST_F(SavedGame, ASaveTooLargeToLoadIsNotWritten) {
    ASSERT_TRUE(m_Game->RequestSave("kept"));
    NextUpdate();
    ASSERT_EQ(m_Game->GetLastSaveLoadResult(), Game::Saved);
    const Bytes kept = ReadFile(m_Directory + "/kept");

    SmartPointer<Kelvane::GameObject> ballast(new Kelvane::GameObject());
    ballast->SetName(Core::String(std::string(static_cast<std::size_t>(Kelvane::kMaximumSaveFileSize), 'x').c_str()));
    ASSERT_TRUE(FirstLayer().AddGameObject(ballast.Get()));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_Game->RequestSave("kept"));
    NextUpdate();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::SaveFailed);
    EXPECT_NE(said.find("more than the 64 MiB a saved game may take; the previous save is kept"), std::string::npos)
        << said.substr(0, 300);
    EXPECT_TRUE(ReadFile(m_Directory + "/kept") == kept);
}

// A record is cut where it would pass its limit rather than built whole and then refused:
// a limit one byte short of the game's record refuses it, the record's own size takes it.
TEST_F(SavedGame, ARecordStopsWhereItWouldPassItsLimit) {
    using Kelvane::SaveRecordOutcome;
    Bytes whole;
    ASSERT_EQ(Kelvane::SaveGameToRecord(*m_Game, whole, static_cast<std::size_t>(-1)), SaveRecordOutcome::kMade);
    Bytes cut = {1, 2, 3};
    EXPECT_EQ(Kelvane::SaveGameToRecord(*m_Game, cut, whole.size() - 1), SaveRecordOutcome::kTooLarge);
    EXPECT_TRUE(cut.empty());
    Bytes fits;
    EXPECT_EQ(Kelvane::SaveGameToRecord(*m_Game, fits, whole.size()), SaveRecordOutcome::kMade);
    EXPECT_TRUE(fits == whole);
}

TEST_F(SavedGame, LinksPlantedInTheSaveFolderAreNeitherFollowedNorReplaced) {
    // Outside the folder: a sound save of the empty level, and a file a save must not
    // reach. Inside: links to them at every name a save or a load uses, the name of the
    // temporary file of earlier builds too, and a link to a folder.
    const std::string outside = DrawTest::TempPath("outside");
    fs::create_directories(outside);
    m_Game->GoToLevel(1);
    m_Game->FrameStep(1.0f / 60.0f);
    ASSERT_TRUE(Kelvane::SaveGameToFile(*m_Game, outside + "/empty-level"));
    m_Game->GoToLevel(0);
    m_Game->FrameStep(1.0f / 60.0f);
    m_Game->FrameStep(1.0f / 60.0f);
    WriteFile(outside + "/precious", Bytes{'k', 'e', 'e', 'p'});
    const Bytes outsideSave = ReadFile(outside + "/empty-level");
    fs::create_directories(m_Directory);
    const struct {
        const char* name;
        std::string target;
    } links[] = {
        {"slot", outside + "/empty-level"},
        {"precious", outside + "/precious"},
        {".slot.writing", outside + "/precious"},
        {"dangling", outside + "/made-by-a-save"},
        {"folder", outside},
    };
    for (const auto& link : links) fs::create_symlink(link.target, m_Directory + "/" + link.name);

    for (const auto& link : links) {
        if (link.name[0] == '.') continue;
        SCOPED_TRACE(link.name);
        ASSERT_TRUE(m_Game->RequestSave(link.name));
        m_Game->FrameStep(1.0f / 60.0f);
        EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::SaveFailed);
        ASSERT_TRUE(m_Game->RequestLoad(link.name));
        m_Game->FrameStep(1.0f / 60.0f);
        EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::LoadFailed);
        EXPECT_EQ(m_Game->GetCurrentLevel()->GetName(), "full");
    }
    // A plain save beside them is made, and passes the old temporary name by.
    ASSERT_TRUE(m_Game->RequestSave("plain"));
    m_Game->FrameStep(1.0f / 60.0f);
    EXPECT_EQ(m_Game->GetLastSaveLoadResult(), Game::Saved);

    for (const auto& link : links) {
        const std::string path = m_Directory + "/" + link.name;
        EXPECT_TRUE(fs::is_symlink(path)) << link.name << " was replaced";
        EXPECT_EQ(fs::read_symlink(path).string(), link.target);
    }
    EXPECT_TRUE(ReadFile(outside + "/empty-level") == outsideSave);
    EXPECT_TRUE(ReadFile(outside + "/precious") == (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(outside + "/made-by-a-save"));
    EXPECT_EQ(FolderEntries(outside), (std::vector<std::string>{"empty-level", "precious"}));
    // Only the plain file is listed: a load would not read through the others.
    Core::StringVector names;
    m_Game->ListSavedGameNames(names);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"plain"}));
    fs::remove_all(outside);
}

} // namespace SavedGameTestFile
