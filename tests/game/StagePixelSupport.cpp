/*
 * Runs the real game on a chosen stage and measures what it draws: StartOn makes the harness,
 * Capture or DrawAsItStands hands back a frame through ReadFrame, and Changed turns two frames
 * into the box of their differing pixels. The buffer and the row arithmetic count on a window of
 * kWidth x kHeight, so UseFullSizeWindow, or ShowOnly which calls it, belongs before the first
 * frame that is compared. GroundBelow reads the collision lines instead of pixels. The saving
 * fixture wraps all this in a folder that exists for one case.
 */
#include "tests/game/StagePixelSupport.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/StaticShapes.h"
#include "engine/SceneGraph.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "game/app/MyGameLevelsManagementSM.h"
#include "game/app/MyLevelFactory.h"
#include "gui/HUD.h"
#include "platform/FileSystem.h"
#include "renderer/IRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>

#include <unistd.h>

namespace StagePixels {

namespace {

// Bytes in a row: 800 pixels of 3 bytes make 2400, already a multiple of 4; a width of 801 would
// be padded from 2403 to 2404.
constexpr int kStride = (kWidth * 3 + 3) & ~3;
// Summed over the three channels: more than a blend's rounding, less than any picture.
constexpr int kChangedAbove = 40;
// The stage layer, which holds the ground lines.
constexpr std::uint32_t kStageLayer = 1;
constexpr std::uint32_t kGroundLineId = 0;

} // namespace

// The empty box starts with its edges crossed (left 800, right -1), so the first pixel sets both
// sides: Take(5, 7) gives x 5..5, y 7..7.
void Box::Take(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
}

// The edges are inclusive, so boxes that share a single column and row overlap. An empty box
// overlaps nothing.
bool Box::Overlaps(const Box& other) const {
    return !Empty() && !other.Empty() && left <= other.right && other.left <= right && bottom <= other.top &&
           other.bottom <= top;
}

std::ostream& operator<<(std::ostream& out, const Box& box) {
    if (box.Empty()) return out << "(nothing)";
    return out << "(x " << box.left << ".." << box.right << ", y " << box.bottom << ".." << box.top << ")";
}

void StageOnScreen::StartOn(std::uint32_t level) {
    const LevelsManagementState states[] = {LevelsManagementState::Level0, LevelsManagementState::Level1,
                                             LevelsManagementState::Level2};
    // Guards the index into `states`. A failed ASSERT leaves just this function, so callers wrap
    // StartOn in ASSERT_NO_FATAL_FAILURE.
    ASSERT_LT(level, std::size(states));
    m_Harness = std::make_unique<GameTest::GameHarness>(new MyLevelFactory(), level);
    // The first frame builds the stage under the logo's state; the stage's own state then
    // builds it again, as the level flow does when a player gets there.
    ASSERT_TRUE(m_Harness->Step());
    Game().GetLevelsManagementSM()->RequestState(static_cast<std::int32_t>(states[level]));
    ASSERT_NE(m_Harness->StepUntil([&] { return m_Harness->State() == static_cast<std::int32_t>(states[level]); }, 10),
              -1);
    m_Harness->Step();
    ASSERT_EQ(m_Harness->Level(), level);
}

Frame StageOnScreen::Capture() {
    m_Harness->Step();
    return ReadFrame();
}

Frame StageOnScreen::DrawAsItStands() {
    Kelvane::Level* level = Game().GetCurrentLevel();
    Engine::SceneGraph* scene = Engine::SceneGraph::GetInstance();
    // The drawing half of a frame step, with no time passing.
    level->UpdateNodeTransforms();
    scene->UpdateScene(0.0f);
    if (level->GetClearBackBuffer()) scene->ClearScreen(level->GetClearColor());
    level->RenderViewports(0.0f);
    // The HUD comes last, over the stage's viewports, and the pixels are read before any swap.
    Game().GetHUD()->Draw();
    return ReadFrame();
}

Frame StageOnScreen::ReadFrame() {
    Frame pixels(static_cast<std::size_t>(kStride) * kHeight);
    Game().GetRenderer()->ReadPixels(pixels.data());
    return pixels;
}

const std::uint8_t* StageOnScreen::At(const Frame& frame, int x, int y) {
    // Pixel (2, 1) starts at 1 * 2400 + 2 * 3 = byte 2406. The caller keeps x and y inside the
    // window, since nothing here checks them.
    return &frame[static_cast<std::size_t>(y) * kStride + static_cast<std::size_t>(x) * 3];
}

bool StageOnScreen::Differs(const Frame& before, const Frame& after, int x, int y) {
    const std::uint8_t* a = At(before, x, y);
    const std::uint8_t* b = At(after, x, y);
    // The bytes widen to int before the subtraction, so a darker pixel gives a negative number for
    // abs. Channel differences of 10, 20 and 10 add up to 40 and do not count yet; 41 does.
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > kChangedAbove;
}

Box StageOnScreen::Changed(const Frame& before, const Frame& after) {
    Box box;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Differs(before, after, x, y)) box.Take(x, y);
    return box;
}

Box StageOnScreen::DrawnBox(std::initializer_list<Kelvane::Sprite*> sprites) {
    std::vector<float> opacities;
    for (Kelvane::Sprite* sprite : sprites) {
        opacities.push_back(sprite->GetOpacity());
        sprite->SetOpacity(0.0f);
    }
    // Capture steps the game, so a frame passes between the two pictures and whatever else moves
    // in it lands in the box too. ShowOnly beforehand keeps other objects out.
    const Frame without = Capture();
    for (Kelvane::Sprite* sprite : sprites) sprite->SetOpacity(1.0f);
    const Box box = Changed(without, Capture());
    std::size_t i = 0;
    // Handed back in the order they were collected, which pairs each sprite with its own old
    // opacity.
    for (Kelvane::Sprite* sprite : sprites) sprite->SetOpacity(opacities[i++]);
    return box;
}

void StageOnScreen::UseFullSizeWindow() {
    // Frames before were drawn on the harness's tiny window, which is quicker.
    int width = 0, height = 0;
    Game().GetWindow()->GetClientSize(width, height);
    if (width != kWidth || height != kHeight) {
        Game().GetWindow()->SetClientSize(kWidth, kHeight);
        Game().GetRenderer()->Present();  // the driver takes the new size at a swap
    }
}

// Works on the objects the level holds at the call; one that enters later is not hidden.
void StageOnScreen::ShowOnly(std::initializer_list<Kelvane::GameObject*> keep) {
    UseFullSizeWindow();
    Kelvane::Level* level = Game().GetCurrentLevel();
    level->SetClearColor(Math::Color(0, 0, 0, 1));
    std::vector<Kelvane::GameObject*> objects;
    level->CollectGameObjects(objects);
    for (Kelvane::GameObject* object : objects)
        if (std::find(keep.begin(), keep.end(), object) == keep.end()) {
            // Clear as well: some show themselves again each frame (the sleeper's snore).
            object->SetVisible(false);
            object->SetOpacity(0.0f);
        }
}

std::optional<float> StageOnScreen::GroundBelow(float x, float belowY) {
    const Kelvane::Layer* stage = Game().GetCurrentLevel()->GetLayer(kStageLayer);
    const Collision2D::CollisionLayer* collision =
        Game().GetCollisionEngine()->GetLayer(stage->GetCollisionLayerId());
    std::optional<float> best;
    if (collision == nullptr) return best;
    for (const Collision2D::StaticCollisionLineSegment* line : collision->GetLineSegmentStore().slots) {
        // Slots can be empty, and the store also holds lines with other user ids, which are not
        // ground.
        if (line == nullptr || line->GetUserId() != kGroundLineId) continue;
        const Math::Point2D a = line->GetLineSegment()->GetPointA(), b = line->GetLineSegment()->GetPointB();
        const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
        // A vertical line has lo == hi and would divide by zero below.
        if (x < lo || x > hi || lo == hi) continue;
        // Height by interpolation along the line: from (0, -393) to (100, -293), x 25 gives -393 +
        // 0.25 * 100 = -368.
        const float y = a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
        // The half pixel lets a `belowY` taken from something resting on the line still find that
        // line despite rounding.
        if (y <= belowY + 0.5f && (!best || y > *best)) best = y;
    }
    return best;
}

void StageWithOwnSaves::SetUp() {
    // The process id keeps test programs that run side by side out of each other's saves.
    m_Directory = std::string(PAL::GetExecutableDirectory()) + "/saves-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_Directory);
    Kelvane::SetSaveDirectory(m_Directory);
}

bool StageWithOwnSaves::Load(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    const Kelvane::SaveReadResult read =
        Kelvane::ReadSaveFile(Kelvane::GetSavePath(name.c_str()), Kelvane::kMaximumSaveFileSize, bytes);
    EXPECT_TRUE(read.read) << read.failure;
    std::string reason;
    // An unread file is not passed on to the loader; the case then fails on both expectations and
    // gets false.
    const bool loaded = read.read && Kelvane::LoadGameFromFileBytes(Game(), bytes.data(), bytes.size(), reason);
    EXPECT_TRUE(loaded) << reason;
    return loaded;
}

void StageWithOwnSaves::TearDown() {
    // The game goes first, while its save directory is still set, and the folder last. The error
    // code keeps a failed removal from throwing out of the teardown.
    m_Harness.reset();
    Kelvane::SetSaveDirectory(std::string());
    std::error_code ignored;
    std::filesystem::remove_all(m_Directory, ignored);
}

} // namespace StagePixels
