// Physics scenes as the game steps them: velocity pass, this frame's contacts, position
// pass. Box pyramids (10, 20 and 40 rows of 1 x 1 boxes on the ground) and 50 vines of 20
// links joined by alternating nail and spring joints, at 150 and at 10 solver iterations.
// Per scene: milliseconds per step (ours counts its contact builder, as Box2D counts its
// collision), the deepest penetration seen, the mean body speed of the settled pyramid
// (resting jitter) and, for the vines, the widest gap between a joint's two anchors.
// Built with Box2D 2.4 (bench/peers/box2d_physics.sh), the same scene also runs in Box2D
// in the same benchmark and the counters give our time over its time.
#include "core/AddressSanitizer.h"
#include "physics/Contact.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"

#include <benchmark/benchmark.h>

#if ENGINE_BENCH_BOX2D
#include <box2d/box2d.h>
#endif

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Every heap allocation of the program (the engine's operators and its pool go through
// malloc), to show that a steady frame of ours allocates nothing but what the contact
// builder makes. AddressSanitizer builds keep their own allocator and count nothing.
namespace {
// Each run builds a scene, steps it until it settles, then measures further steps and returns the
// figures in a Result that BM_PhysicsScene publishes as counters. For our engine, BoxContacts is
// registered as the contact-list callback and turns the current body poses into contacts; vines
// leave its id list empty. The allocation functions below raise this counter, and RunOurs reads it
// before and after each measured step. When Box2D is compiled in, RunBox2D builds the same
// geometry, masses and joints from the shared constants, so a change to a scene must be made in
// both functions.
std::atomic<long long> g_Allocations{0};
}

#if !CORE_ADDRESS_SANITIZER
extern "C" {
// These are glibc's own entry points behind the public names. The replacements forward to them
// because calling malloc from inside malloc would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
    // Relaxed order is enough: the counter is a plain tally and no other data is published through
    // it.
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    // A realloc counts as one allocation even when the block could be resized in place.
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    // The alignment must be a multiple of the pointer size and a power of two. With 8-byte
    // pointers, 4 fails the first test, and 24 passes it but fails the second, as 24 & 23 is 16.
    // Errors are returned as codes, and *block is left untouched.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    void* result = __libc_memalign(alignment, size);
    if (result == nullptr) return 12;  // ENOMEM
    *block = result;
    return 0;
}
void free(void* block) { __libc_free(block); }
}
#endif

namespace {

using Core::SmartPointer;
using namespace Physics2D;

constexpr float kStep = 1.0f / 60.0f;
#if defined(NDEBUG) && !CORE_ADDRESS_SANITIZER
// At 60 steps a second this is two simulated seconds to settle and two more to measure.
constexpr int kSettleFrames = 120;
constexpr int kMeasuredFrames = 120;
#else
// Unoptimised and sanitised builds only run the benchmark as a smoke test: a few frames.
constexpr int kSettleFrames = 5;
constexpr int kMeasuredFrames = 5;
#endif
constexpr float kGravity = 10.0f;
constexpr float kFriction = 0.5f;
constexpr float kHalf = 0.5f;         // pyramid boxes are 1 x 1, mass 1
// Boxes one unit wide at this spacing start with a gap of 0.125, so neighbours in a row do not
// touch at first.
constexpr float kSpacing = 1.125f;    // centre to centre within a row
constexpr int kVines = 50;
constexpr int kLinks = 20;
constexpr float kLinkLength = 0.5f;
constexpr float kLinkHalfWidth = 0.1f;
constexpr float kSpringStiffness = 500.0f;
constexpr float kSpringDamping = 10.0f;
constexpr float kErrorReduction = 0.5f;
constexpr float kVineTilt = 30.0f;    // degrees off the vertical at the start

// The values double as the benchmark's first argument, which is cast to int and compared with
// these names, so reordering them changes what the argument selects.
enum Scene { Pyramid10, Pyramid20, Pyramid40, Vines };

// Whatever is not one of the two smaller pyramids yields 40, Vines included, so callers test for
// Vines first.
int PyramidRows(int scene) { return scene == Pyramid10 ? 10 : scene == Pyramid20 ? 20 : 40; }

// Fields that a run does not measure stay at zero: RunBox2D leaves allocations and rows alone, and
// vines add no contacts that could raise maxPenetration.
struct Result {
    double msPerStep = 0.0;
    double maxPenetration = 0.0;
    double jitter = 0.0;     // mean body speed over the measured frames (pyramids)
    double maxGap = 0.0;     // widest anchor gap (vines)
    double allocations = 0.0;  // C++ allocations per measured step
    double contacts = 0.0;     // contacts solved per step, carried ones included (the peer: touching points)
    double rows = 0.0;         // solver rows of the position pass
};

// The main thread's CPU time: the machine may be shared, and both engines run on this
// thread only.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// ---- our engine ------------------------------------------------------------------

// Box corners below the ground or inside another box become contacts, found through a
// grid of one-unit cells so that the builder stays linear in the number of boxes.
class BoxContacts {
public:
    // Bodies to test for contacts. RunOurs fills this for the pyramids before the first step; left
    // empty, as for the vines, it makes AddContacts produce nothing.
    std::vector<int> ids;
    // A running maximum over the contacts added, which RunOurs sets back to zero once the scene
    // has settled.
    float maxPenetration = 0.0f;

    // The engine's callback takes a plain function and a data pointer. The pointer must be the
    // BoxContacts given to SetContactListUpdateData, as the cast is unchecked.
    static void Build(PhysicsEngine* engine, void* data) { static_cast<BoxContacts*>(data)->AddContacts(*engine); }

private:
    // A body's pose for one build, with c and s the cosine and sine of its angle, so that the
    // trigonometry is done once per body and not once per corner pair.
    struct Placed {
        int id;
        Math::Point2D center;
        float c, s;
    };

    // Packs a cell's coordinates into one key, x in the high half. Going through 32 unsigned bits
    // keeps a negative y from spreading its sign into x: (1, -1) becomes 0x00000001FFFFFFFF.
    static std::uint64_t Key(int x, int y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    }

    void AddContacts(PhysicsEngine& engine) {
        m_Placed.clear();
        for (int id : ids) {
            RigidBody* body = engine.GetRigidBody(id).Get();
            const float angle = body->GetOrientationRadians();
            m_Placed.push_back(Placed{id, body->GetPosition(), std::cos(angle), std::sin(angle)});
        }
        // The lists are emptied but the cells stay in the map, so their capacity is reused and
        // boxes that remain in known cells need no new memory.
        for (auto& cell : m_Cells) cell.second.clear();
        // Just over half the diagonal of a unit box (0.70715 against 0.70711), so the square of
        // cells covers the box at any angle. A box centred at (0, 0.5) is entered in x cells -1 to
        // 0 and y cells -1 to 1, six in total.
        const float reach = kHalf * 1.4143f;
        for (std::size_t i = 0; i < m_Placed.size(); ++i) {
            const Placed& p = m_Placed[i];
            for (int x = int(std::floor(p.center.x - reach)); x <= int(std::floor(p.center.x + reach)); ++x)
                for (int y = int(std::floor(p.center.y - reach)); y <= int(std::floor(p.center.y + reach)); ++y)
                    m_Cells[Key(x, y)].push_back(static_cast<int>(i));
        }
        // Only corners are tested, but each box takes its turn as a. Two stacked boxes shifted by
        // 0.5625 thus get two contacts: the upper one's bottom corner in the lower box, and the
        // lower one's top corner in the upper.
        for (std::size_t i = 0; i < m_Placed.size(); ++i) {
            const Placed& a = m_Placed[i];
            for (float sx : {-1.0f, 1.0f}) {
                for (float sy : {-1.0f, 1.0f}) {
                    const Math::Point2D corner(a.center.x + a.c * sx * kHalf - a.s * sy * kHalf,
                                               a.center.y + a.s * sx * kHalf + a.c * sy * kHalf);
                    // Id 0 stands for the ground, with the normal pointing up. A corner at exactly
                    // y = 0 makes no contact, which is how the bottom row starts out.
                    if (corner.y < 0.0f) Add(engine, a.id, 0, corner, Math::Vector2D(0, 1), -corner.y, a.center, {});
                    // One lookup is enough because a box is entered in all the cells it may reach,
                    // not just the one holding its centre.
                    auto found = m_Cells.find(Key(int(std::floor(corner.x)), int(std::floor(corner.y))));
                    if (found == m_Cells.end()) continue;
                    for (int j : found->second) {
                        if (j == static_cast<int>(i)) continue;
                        const Placed& b = m_Placed[j];
                        const float dx = corner.x - b.center.x;
                        const float dy = corner.y - b.center.y;
                        // The offset is turned back by b's angle, so that in (qx, qy) the box b is
                        // upright and its faces lie at plus and minus kHalf.
                        const float qx = b.c * dx + b.s * dy;
                        const float qy = -b.s * dx + b.c * dy;
                        const float inX = kHalf - std::fabs(qx);
                        const float inY = kHalf - std::fabs(qy);
                        // A corner may lie up to 0.001 outside one pair of faces if it is inside
                        // the other. With inX = -0.0005 and inY = 0.02 it passes here, and becomes
                        // a contact only if the vertical axis is chosen below.
                        if (inX < -1e-3f || inY < -1e-3f || (inX <= 0.0f && inY <= 0.0f)) continue;
                        const float cx = a.center.x - b.center.x;
                        const float cy = a.center.y - b.center.y;
                        // The face is chosen by the direction between the centres, not by the
                        // smaller depth, so a corner near an edge does not flip the normal
                        // sideways. For an upright box offset by (0.5625, 0.99), the vertical axis
                        // wins and the depth is 0.01. Ties go to the vertical.
                        const bool vertical = std::fabs(-b.s * cx + b.c * cy) >= std::fabs(b.c * cx + b.s * cy);
                        const float penetration = vertical ? inY : inX;
                        if (penetration <= 0.0f) continue;
                        const Math::Vector2D local = vertical ? Math::Vector2D(0.0f, qy < 0 ? -1.0f : 1.0f)
                                                              : Math::Vector2D(qx < 0 ? -1.0f : 1.0f, 0.0f);
                        // Turns the normal back into world space. It points out of b on the
                        // corner's side, towards a, matching the upward normal used for the
                        // ground.
                        const Math::Vector2D normal(b.c * local.x - b.s * local.y, b.s * local.x + b.c * local.y);
                        Add(engine, a.id, b.id, corner, normal, penetration, a.center, b.center);
                    }
                }
            }
        }
    }

    void Add(PhysicsEngine& engine, int id1, int id2, Math::Point2D point, Math::Vector2D normal, float penetration,
             Math::Point2D reference1, Math::Point2D reference2) {
        maxPenetration = std::max(maxPenetration, penetration);
        // The last argument is true between two boxes and false against the ground. The reference
        // points are the body centres, with a default point for the ground.
        SmartPointer<Contact> contact(
            new Contact(point, normal, reference1, reference2, penetration, 0.0f, kFriction, id2 != 0));
        engine.AddContact(id1, id2, contact.Get());
    }

    std::vector<Placed> m_Placed;
    // Lists hold indices into m_Placed, so they are valid only within the AddContacts call that
    // filled both.
    std::unordered_map<std::uint64_t, std::vector<int>> m_Cells;
};

// The angle is in degrees here, whereas AddContacts reads it back in radians.
SmartPointer<RigidBody> MakeBody(float mass, float inertia, Math::Point2D at, float degrees) {
    SmartPointer<RigidBody> body(new RigidBody(MassProperties(mass, inertia, Math::Point2D()), 0, nullptr, nullptr, nullptr));
    body->SetPosition(at);
    body->SetOrientation(degrees);
    return body;
}

// Link k of vine v: its top anchor and centre, the vine hanging kVineTilt off the vertical.
Math::Point2D VineAnchor(int v, int k) {
    // Vines hang from height 30, three units apart. For v = 1 and k = 2 this gives x = 3 + 0.5 * 1
    // = 3.5 and y = 30 - 0.866 * 1, about 29.13. k may equal kLinks, which gives the free end of
    // the last link.
    const float t = kVineTilt * 0.017453292f;
    return Math::Point2D(v * 3.0f + std::sin(t) * k * kLinkLength, 30.0f - std::cos(t) * k * kLinkLength);
}

Math::Point2D VineCentre(int v, int k) {
    const Math::Point2D a = VineAnchor(v, k);
    const Math::Point2D b = VineAnchor(v, k + 1);
    return Math::Point2D(0.5f * (a.x + b.x), 0.5f * (a.y + b.y));
}

Result RunOurs(int scene, int iterations) {
    // Taken before SetAccuracy changes anything and applied again at the end, after the inner
    // block has destroyed the engine, so one run's settings do not carry into the next.
    const PhysicsSettingsSnapshot saved;
    Result result;
    {
        PhysicsEngine engine;
        engine.SetAccuracy(static_cast<std::uint32_t>(iterations));
        BoxContacts contacts;
        engine.SetContactListUpdate(&BoxContacts::Build);
        engine.SetContactListUpdateData(&contacts);
        std::vector<int> ids;
        auto gravity = [&](int id) {
            std::uint32_t index = 0;
            engine.AddRigidBodyForce(id, new GravityForce(Math::Vector2D(0.0f, -1.0f), kGravity), index);
        };
        if (scene != Vines) {
            const int rows = PyramidRows(scene);
            for (int row = 0; row < rows; ++row) {
                for (int j = 0; j < rows - row; ++j) {
                    // Each row is one box shorter and moved half a spacing to the right: the first
                    // box of row 1 sits at (0.5625, 1.5), midway over the boxes at 0 and 1.125.
                    // The pyramids hold 55, 210 and 820 boxes.
                    const Math::Point2D at((row * 0.5f + j) * kSpacing, kHalf + row * 1.0f);
                    const int id = engine.AddRigidBody(MakeBody(1.0f, 1.0f / 6.0f, at, 0.0f));
                    gravity(id);
                    ids.push_back(id);
                }
            }
            contacts.ids = ids;
        } else {
            // A solid box's inertia for mass 1, from its full width 0.2 and length 0.5: (0.04 +
            // 0.25) / 12, about 0.024.
            const float linkInertia = (4 * kLinkHalfWidth * kLinkHalfWidth + kLinkLength * kLinkLength) / 12.0f;
            const Math::Vector2D along(std::sin(kVineTilt * 0.017453292f), -std::cos(kVineTilt * 0.017453292f));
            for (int v = 0; v < kVines; ++v) {
                // Id 0 is the fixed world, as it is for ground contacts, so the first joint of a
                // vine pins its top link in place.
                int previous = 0;
                for (int k = 0; k < kLinks; ++k) {
                    const int id = engine.AddRigidBody(MakeBody(1.0f, linkInertia, VineCentre(v, k), kVineTilt));
                    gravity(id);
                    ids.push_back(id);
                    // Even links hang on nails and odd ones on springs, so each vine has ten of
                    // both and its top joint is a nail.
                    if (k % 2 == 0)
                        engine.AddJoint(previous, id, new JointNail(VineAnchor(v, k), kErrorReduction));
                    else
                        engine.AddJoint(previous, id, new JointSpring(VineAnchor(v, k), along, kSpringStiffness,
                                                                       kSpringDamping, kErrorReduction));
                    previous = id;
                }
            }
        }
        for (int frame = 0; frame < kSettleFrames; ++frame) {
            engine.Update(kStep);
            engine.PostCollisionUpdate(kStep);
        }
        // Drops the depths seen while the pile was still settling, so the maximum covers the
        // measured steps alone.
        contacts.maxPenetration = 0.0f;
        double seconds = 0.0;
        double speeds = 0.0;
        long long allocations = 0;
        for (int frame = 0; frame < kMeasuredFrames; ++frame) {
            // The tally covers the whole program, so it is read right around the step, and the
            // contacts made by our own builder are included.
            const long long allocationsBefore = g_Allocations.load();
            const double start = ThreadSeconds();
            engine.Update(kStep);
            engine.PostCollisionUpdate(kStep);
            seconds += ThreadSeconds() - start;
            allocations += g_Allocations.load() - allocationsBefore;
            result.contacts += static_cast<double>(engine.GetContacts().size()) / kMeasuredFrames;
            result.rows += static_cast<double>(engine.GetSolver().GetRowCount()) / kMeasuredFrames;
            double sum = 0.0;
            // The clock has already stopped, so gathering these statistics does not add to the
            // step time.
            for (int id : ids) {
                const Math::Vector2D v = engine.GetRigidBody(id)->GetVelocity();
                sum += std::hypot(v.x, v.y);
            }
            speeds += sum / ids.size();
            for (const SmartPointer<Joint>& joint : engine.GetJoints()) {
                // Half of the vine joints are JointSpring objects. The cast is unchecked and
                // relies on JointSpring deriving from JointNail for its two local anchors.
                const auto* nail = static_cast<const JointNail*>(joint.Get());
                const Math::Point2D p = Math::Matrix3x3::TransformPoint(joint->GetBody1()->GetMatrix(), nail->GetLocalAnchor1());
                const Math::Point2D q = Math::Matrix3x3::TransformPoint(joint->GetBody2()->GetMatrix(), nail->GetLocalAnchor2());
                // Distance between the joint's anchors in world space, zero for a nail that holds
                // perfectly. For a spring it includes the ordinary stretch under load.
                result.maxGap = std::max(result.maxGap, std::hypot(double(q.x - p.x), double(q.y - p.y)));
            }
        }
        result.msPerStep = 1e3 * seconds / kMeasuredFrames;
        result.allocations = static_cast<double>(allocations) / kMeasuredFrames;
        result.maxPenetration = contacts.maxPenetration;
        result.jitter = speeds / kMeasuredFrames;
    }
    saved.Apply();
    return result;
}

// ---- Box2D -----------------------------------------------------------------------

#if ENGINE_BENCH_BOX2D
Result RunBox2D(int scene, int iterations) {
    Result result;
    b2World world(b2Vec2(0.0f, -kGravity));
    // Ours never sleeps; a sleeping pile would be compared with a moving one.
    world.SetAllowSleeping(false);
    std::vector<b2Body*> bodies;
    std::vector<b2Joint*> joints;
    if (scene != Vines) {
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(-100.0f, 0.0f), b2Vec2(200.0f, 0.0f));
        b2FixtureDef groundFixture;
        groundFixture.shape = &edge;
        groundFixture.friction = kFriction;
        ground->CreateFixture(&groundFixture);
        b2PolygonShape box;
        // SetAsBox takes half extents, so this is the same 1 x 1 box, and a density of 1 gives it
        // mass 1.
        box.SetAsBox(kHalf, kHalf);
        const int rows = PyramidRows(scene);
        for (int row = 0; row < rows; ++row) {
            for (int j = 0; j < rows - row; ++j) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.position.Set((row * 0.5f + j) * kSpacing, kHalf + row * 1.0f);
                b2Body* body = world.CreateBody(&def);
                b2FixtureDef fixture;
                fixture.shape = &box;
                fixture.density = 1.0f;
                fixture.friction = kFriction;
                body->CreateFixture(&fixture);
                bodies.push_back(body);
            }
        }
    } else {
        b2BodyDef anchorDef;
        b2Body* anchor = world.CreateBody(&anchorDef);
        b2PolygonShape link;
        link.SetAsBox(kLinkHalfWidth, kLinkLength * 0.5f);
        const float tilt = kVineTilt * 0.017453292f;
        const b2Vec2 along(std::sin(tilt), -std::cos(tilt));
        for (int v = 0; v < kVines; ++v) {
            b2Body* previous = anchor;
            for (int k = 0; k < kLinks; ++k) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                const Math::Point2D centre = VineCentre(v, k);
                def.position.Set(centre.x, centre.y);
                def.angle = tilt;
                b2Body* body = world.CreateBody(&def);
                b2FixtureDef fixture;
                fixture.shape = &link;
                // Mass 1 divided by the link's area: 1 / (0.2 * 0.5) = 10, so that Box2D arrives
                // at the mass given to MakeBody.
                fixture.density = 1.0f / (4.0f * kLinkHalfWidth * kLinkLength * 0.5f);
                fixture.filter.maskBits = 0;  // vines do not collide, as ours have no contacts
                body->CreateFixture(&fixture);
                const Math::Point2D top = VineAnchor(v, k);
                if (k % 2 == 0) {
                    b2RevoluteJointDef joint;
                    // Initialize derives the local anchors from a world point and the current
                    // poses, so both bodies must already be in their starting positions.
                    joint.Initialize(previous, body, b2Vec2(top.x, top.y));
                    joints.push_back(world.CreateJoint(&joint));
                } else {
                    // Rigid across the axis, a spring along it, free to turn: our spring joint.
                    b2WheelJointDef joint;
                    joint.Initialize(previous, body, b2Vec2(top.x, top.y), along);
                    joint.stiffness = kSpringStiffness;
                    joint.damping = kSpringDamping;
                    joints.push_back(world.CreateJoint(&joint));
                }
                bodies.push_back(body);
                previous = body;
            }
        }
    }
    // The same count serves as velocity and position iterations.
    for (int frame = 0; frame < kSettleFrames; ++frame) world.Step(kStep, iterations, iterations);
    double seconds = 0.0;
    double speeds = 0.0;
    for (int frame = 0; frame < kMeasuredFrames; ++frame) {
        const double start = ThreadSeconds();
        world.Step(kStep, iterations, iterations);
        seconds += ThreadSeconds() - start;
        double sum = 0.0;
        for (b2Body* body : bodies) sum += body->GetLinearVelocity().Length();
        speeds += sum / bodies.size();
        for (b2Contact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext()) {
            if (!contact->IsTouching()) continue;
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            result.contacts += static_cast<double>(contact->GetManifold()->pointCount) / kMeasuredFrames;
            // Box2D reports overlap as a negative separation, so the sign is turned to compare
            // with our depths; points still apart cannot raise the maximum above zero.
            for (int i = 0; i < contact->GetManifold()->pointCount; ++i)
                result.maxPenetration = std::max(result.maxPenetration, double(-manifold.separations[i]));
        }
        for (b2Joint* joint : joints) {
            const b2Vec2 gap = joint->GetAnchorB() - joint->GetAnchorA();
            result.maxGap = std::max(result.maxGap, double(gap.Length()));
        }
    }
    result.msPerStep = 1e3 * seconds / kMeasuredFrames;
    result.jitter = speeds / kMeasuredFrames;
    return result;
}
#endif

void BM_PhysicsScene(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const int iterations = static_cast<int>(state.range(1));
    Result ours;
#if ENGINE_BENCH_BOX2D
    Result reference;
#endif
    for (auto _ : state) {
        // Building and settling the scene fall inside the library's own timing, as does the Box2D
        // run, so the step cost has to be read from the ms_per_step counters. With several
        // iterations, the last result would be the one reported.
        ours = RunOurs(scene, iterations);
#if ENGINE_BENCH_BOX2D
        reference = RunBox2D(scene, iterations);
#endif
    }
    state.counters["ms_per_step"] = ours.msPerStep;
    state.counters["allocs_per_step"] = ours.allocations;
    state.counters["contacts"] = ours.contacts;
    state.counters["rows"] = ours.rows;
    if (scene == Vines) {
        state.counters["max_anchor_gap"] = ours.maxGap;
    } else {
        state.counters["max_penetration"] = ours.maxPenetration;
        state.counters["jitter"] = ours.jitter;
    }
#if ENGINE_BENCH_BOX2D
    state.counters["box2d_ms_per_step"] = reference.msPerStep;
    // Above 1 means our step took longer than Box2D's.
    state.counters["ratio"] = ours.msPerStep / reference.msPerStep;
    if (scene == Vines) {
        state.counters["box2d_max_anchor_gap"] = reference.maxGap;
    } else {
        state.counters["box2d_max_penetration"] = reference.maxPenetration;
        state.counters["box2d_contact_points"] = reference.contacts;
        state.counters["box2d_jitter"] = reference.jitter;
    }
#endif
}

} // namespace

// Arguments: scene (0-2 pyramids of 10, 20, 40 rows; 3 vines), solver iterations.
BENCHMARK(BM_PhysicsScene)
    ->ArgsProduct({{Pyramid10, Pyramid20, Pyramid40, Vines}, {150, 10}})
    ->ArgNames({"scene", "iterations"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
