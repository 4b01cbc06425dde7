// The physics engine: bodies by id, constraints, and the two passes of a frame.
#include "physics/PhysicsEngine.h"

#include "physics/PhysicsSettings.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace Physics2D {

// Runs a frame of a 2D rigid-body simulation in two passes over bodies looked up by 1-based id.
// Update gathers the active joints and contacts, sizes the solver for their rows, accumulates
// forces, solves and integrates. PostCollisionUpdate gathers new contacts through the callback,
// carries over some old ones and solves again to shift poses. Both passes share m_Active,
// m_PassBodies and the solver, and list the bodies and count the rows before any row is written.
// Stamps mark bodies and joints as seen in the current pass, with no flags to clear.
CORE_IMPLEMENT_CLASS(Physics2D::PhysicsEngine, "Physics2D::PhysicsEngine")

namespace {

// Mass and inertia of 0 give inverses of 0, so whatever is multiplied by them cannot move or turn
// this body.
Core::SmartPointer<RigidBody> MakeStaticBody() {
    return Core::SmartPointer<RigidBody>(
        ENGINE_NEW RigidBody(MassProperties(0.0f, 0.0f, Math::Point2D()), RigidBody::IntegratorEuler, nullptr, nullptr,
                             nullptr));
}

} // namespace

PhysicsEngine::PhysicsEngine() : m_StaticBody(MakeStaticBody()) {
    // The largest finite float, not IEEE infinity: multiplied by 0 it gives 0, where infinity
    // would give NaN.
    PhysicsSettings::PlusInfinity = std::numeric_limits<float>::max();
    PhysicsSettings::StaticBody = m_StaticBody.Get();
}

PhysicsEngine::PhysicsEngine(lua_State*) : m_StaticBody(MakeStaticBody()) {}

// The setting is global, and another engine may have put its own static body there since, so it is
// cleared only when it still names this one.
PhysicsEngine::~PhysicsEngine() {
    // Joints elsewhere must not compare against a body that is gone.
    if (PhysicsSettings::StaticBody == m_StaticBody.Get()) PhysicsSettings::StaticBody = nullptr;
}

void PhysicsEngine::SetAccuracy(std::uint32_t iterations) {
    m_Solver.SetAccuracy(std::max(iterations, ConstraintSolver::kMinimumAccuracy));
}

void PhysicsEngine::SetScale(float scale) {
    // A scale of 0 is ignored because GetRigidBodyVelocity divides by it. The value is shared by
    // all engines.
    if (scale != 0.0f) PhysicsSettings::Scale = scale;
}

float PhysicsEngine::GetScale() { return PhysicsSettings::Scale; }

// ---- bodies ----------------------------------------------------------------------

RigidBody* PhysicsEngine::FindBody(int id) const {
    // Ids run from 1 to the size of m_Bodies, so id 3 is slot 2. A removed body's slot stays in
    // place as null, which keeps the other ids steady.
    if (id < 1 || static_cast<std::size_t>(id) > m_Bodies.size()) return nullptr;
    return m_Bodies[static_cast<std::size_t>(id) - 1].Get();
}

RigidBody* PhysicsEngine::BodyOrStatic(int id) const {
    RigidBody* body = FindBody(id);
    return body != nullptr ? body : m_StaticBody.Get();
}

// Reuses the id freed last before growing the list: after removing 2 and then 5, the next bodies
// get 5, then 2, then a new id. Returns 0, which is no body's id, for a null body.
int PhysicsEngine::AddRigidBody(const Core::SmartPointer<RigidBody>& body) {
    if (!body) return 0;
    body->RefreshTransform(false);
    if (!m_FreeIds.empty()) {
        const std::uint32_t id = m_FreeIds.back();
        m_FreeIds.pop_back();
        m_Bodies[id - 1] = body;
        return static_cast<int>(id);
    }
    m_Bodies.push_back(body);
    return static_cast<int>(m_Bodies.size());
}

int PhysicsEngine::CloneRigidBody(int id, void* data) {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return 0;
    return AddRigidBody(Core::SmartPointer<RigidBody>(ENGINE_NEW RigidBody(*body, data)));
}

bool PhysicsEngine::RemoveRigidBody(int id) {
    RigidBody* found = FindBody(id);
    if (found == nullptr) return false;
    // Holds a reference until the end of the method, since clearing the slot may drop the last
    // other one while found is still being compared.
    const Core::SmartPointer<RigidBody> body(found);
    m_Bodies[static_cast<std::size_t>(id) - 1] = nullptr;
    // Joints outlive the body: the end it held is moved to the static body and the geometry is set
    // up again for the new pair. Contacts are dropped instead, further down.
    for (const Core::SmartPointer<Joint>& joint : m_Joints) {
        if (joint->GetBody1() == found) {
            joint->SetBody1(m_StaticBody.Get());
        } else if (joint->GetBody2() == found) {
            joint->SetBody2(m_StaticBody.Get());
        } else {
            continue;
        }
        joint->SetUpGeometry();
    }
    m_Contacts.erase(std::remove_if(m_Contacts.begin(), m_Contacts.end(),
                                    [found](const Core::SmartPointer<Contact>& contact) {
                                        return contact->GetBody1() == found || contact->GetBody2() == found;
                                    }),
                     m_Contacts.end());
    // The last pass's bodies are saved with the engine and must all be the engine's: a
    // removed one left there would make the saved record one its load refuses.
    m_PassBodies.erase(std::remove(m_PassBodies.begin(), m_PassBodies.end(), body), m_PassBodies.end());
    m_Touched.erase(std::remove(m_Touched.begin(), m_Touched.end(), found), m_Touched.end());
    // The id is freed last, once the lists above have let go of the body, because the next
    // AddRigidBody may give it to another.
    m_FreeIds.push_back(static_cast<std::uint32_t>(id));
    return true;
}

Core::SmartPointer<RigidBody> PhysicsEngine::GetRigidBody(int id) const { return FindBody(id); }

bool PhysicsEngine::SetMassProperties(int id, const MassProperties& massProperties) {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return false;
    body->SetMassProperties(massProperties);
    return true;
}

// The output argument is written only when the id names a body; the other getters with an output
// argument do the same.
bool PhysicsEngine::GetMassProperties(int id, MassProperties& massProperties) const {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return false;
    massProperties = body->GetMassProperties();
    return true;
}

bool PhysicsEngine::SetRigidBodyPosition(int id, const Math::Point2D& position) {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return false;
    body->SetPosition(position);
    return true;
}

bool PhysicsEngine::SetRigidBodyOrientation(int id, float degrees) {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return false;
    body->SetOrientation(degrees);
    return true;
}

bool PhysicsEngine::SetRigidBodyVelocity(int id, const Math::Vector2D& velocity) {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return false;
    // Velocities cross this interface unscaled: at a scale of 100, a velocity of 2 reaches the
    // body as 200, and GetRigidBodyVelocity divides by the same scale.
    body->SetVelocity(velocity.Scale(PhysicsSettings::Scale));
    return true;
}

bool PhysicsEngine::GetRigidBodyVelocity(int id, Math::Vector2D& velocity) const {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return false;
    const Math::Vector2D v = body->GetVelocity();
    velocity = Math::Vector2D(v.x / PhysicsSettings::Scale, v.y / PhysicsSettings::Scale);
    return true;
}

bool PhysicsEngine::SetRigidBodyAngularVelocity(int id, float degreesPerSecond) {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return false;
    body->SetAngularVelocity(degreesPerSecond);
    return true;
}

bool PhysicsEngine::GetRigidBodyAngularVelocity(int id, float& degreesPerSecond) const {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return false;
    degreesPerSecond = body->GetAngularVelocity();
    return true;
}

bool PhysicsEngine::GetRigidBodyCenterOfMass(int id, Math::Point2D& point) const {
    RigidBody* body = FindBody(id);
    if (body == nullptr) return false;
    point = body->GetCenterOfMass();
    return true;
}

// The index comes from the body, not the engine, so RemoveRigidBodyForce needs it together with
// the same body id.
bool PhysicsEngine::AddRigidBodyForce(int id, const Core::SmartPointer<Force>& force, std::uint32_t& index) {
    RigidBody* body = FindBody(id);
    if (body == nullptr || !force) return false;
    index = body->AddForce(force);
    return true;
}

bool PhysicsEngine::RemoveRigidBodyForce(int id, std::uint32_t index) {
    RigidBody* body = FindBody(id);
    return body != nullptr && body->RemoveForce(index);
}

bool PhysicsEngine::RemoveAllRigidBodyForces(int id) {
    RigidBody* body = FindBody(id);
    return body != nullptr && body->RemoveAllForces();
}

// ---- constraints -----------------------------------------------------------------

Joint* PhysicsEngine::AddJoint(int id1, int id2, Joint* joint) {
    if (joint == nullptr) return nullptr;
    RigidBody* body1 = FindBody(id1);
    RigidBody* body2 = FindBody(id2);
    // One end may be missing and becomes the static body, pinning the joint to the world. With
    // neither end found there is nothing to constrain, and the joint is left untouched.
    if (body1 == nullptr && body2 == nullptr) return nullptr;
    if (body1 == nullptr) body1 = m_StaticBody.Get();
    if (body2 == nullptr) body2 = m_StaticBody.Get();
    const Core::SmartPointer<Joint> held(joint);
    joint->SetBodies(body1, body2);
    // Both transforms are brought up to date before SetUpGeometry, which works from the bodies
    // just attached.
    body1->RefreshTransform(false);
    body2->RefreshTransform(false);
    joint->SetUpGeometry();
    m_Joints.push_back(held);
    return joint;
}

// Erasing in place keeps the order of the remaining joints, which matters because both passes take
// constraints in list order.
bool PhysicsEngine::RemoveJoint(Joint* joint) {
    for (auto it = m_Joints.begin(); it != m_Joints.end(); ++it) {
        if (it->Get() == joint) {
            m_Joints.erase(it);
            return true;
        }
    }
    return false;
}

Contact* PhysicsEngine::AddContact(int id1, int id2, Contact* contact) {
    if (contact == nullptr) return nullptr;
    RigidBody* body1 = FindBody(id1);
    RigidBody* body2 = FindBody(id2);
    if (body1 == nullptr && body2 == nullptr) return nullptr;
    const Core::SmartPointer<Contact> held(contact);
    if (body1 == nullptr) {
        body1 = m_StaticBody.Get();
        // The end without a body gets the origin as its reference position, replaced before
        // SetUpGeometry runs.
        contact->SetReferencePosition1(Math::Point2D());
    }
    if (body2 == nullptr) {
        body2 = m_StaticBody.Get();
        contact->SetReferencePosition2(Math::Point2D());
    }
    contact->SetBodies(body1, body2);
    contact->SetUpGeometry();
    m_Contacts.push_back(held);
    return contact;
}

void PhysicsEngine::RemoveContact(Contact* contact) {
    // AddContact does not look for duplicates, so every entry holding this contact is removed, not
    // just the first.
    m_Contacts.erase(std::remove_if(m_Contacts.begin(), m_Contacts.end(),
                                    [contact](const Core::SmartPointer<Contact>& held) { return held.Get() == contact; }),
                     m_Contacts.end());
}

// ---- passes ----------------------------------------------------------------------

std::uint32_t PhysicsEngine::NextStamp(std::uint32_t& stamp) {
    // Wrapping skips 0, so 0xFFFFFFFF is followed by 1 and a stamp of 0 on a body or joint cannot
    // match a current one.
    if (++stamp == 0) stamp = 1;
    return stamp;
}

void PhysicsEngine::ClampStep(float step) {
    // With a maximum of 0.02, a step of 0.05 becomes 0.02 with an inverse of 50. The inverse comes
    // from the clamped step, and a step of 0 gets an inverse of 0 instead of a division by zero.
    PhysicsSettings::SimulationStep = std::min(step, PhysicsSettings::MaximumSimulationStep);
    PhysicsSettings::SimulationInverseStep = step == 0.0f ? 0.0f : 1.0f / PhysicsSettings::SimulationStep;
}

// Lists each body of the active constraints once, in order of first appearance. A body's place in
// this list is also the index of its solver accumulator, so the list must not change until the
// terms are used.
void PhysicsEngine::BuildPassBodies() {
    m_PassBodies.clear();
    const std::uint32_t stamp = NextStamp(m_PassStamp);
    for (const Core::SmartPointer<Joint>& constraint : m_Active) {
        RigidBody* bodies[2] = {constraint->GetBody1(), constraint->GetBody2()};
        for (RigidBody* body : bodies) {
            if (body == nullptr || body->passStamp == stamp) continue;
            body->passStamp = stamp;
            m_PassBodies.push_back(body);
        }
    }
}

void PhysicsEngine::PrepareRows() {
    std::uint32_t rows = 0;
    for (const Core::SmartPointer<Joint>& constraint : m_Active) {
        // The row count is refreshed before it is read. WriteRowsAndSolve relies on the same
        // counts for its offsets, so they must not change between the two methods.
        constraint->UpdateActiveRows();
        rows += static_cast<std::uint32_t>(constraint->GetActiveRows());
    }
    m_Solver.Prepare(rows, static_cast<std::uint32_t>(m_PassBodies.size()));
}

void PhysicsEngine::WriteRowsAndSolve() {
    std::uint32_t offset = 0;
    for (const Core::SmartPointer<Joint>& constraint : m_Active) {
        const std::int32_t activeRows = constraint->GetActiveRows();
        // A constraint without active rows takes no space, so the next one starts at the same
        // offset.
        if (activeRows < 1) continue;
        // The links get their bodies here, in the same walk that writes the rows; the
        // solver's Prepare has left every link without a bounds row.
        for (std::int32_t r = 0; r < activeRows; ++r) {
            ConstraintRowLink* link = m_Solver.GetLink(offset + static_cast<std::uint32_t>(r));
            link->body1 = constraint->GetBody1();
            link->body2 = constraint->GetBody2();
        }
        constraint->LendRows(m_Solver, offset);
        constraint->WriteRows();
        // Joints name bounds rows within their own block.
        for (std::int32_t r = 0; r < activeRows; ++r) {
            ConstraintRowLink* link = m_Solver.GetLink(offset + static_cast<std::uint32_t>(r));
            const std::int32_t bounds = link->GetBoundsRow();
            // Turns a row number within the block into one within the solver. In a block at offset
            // 4 with 2 active rows, 1 becomes 5, while -1 or 2 becomes -1, meaning no bounds row.
            link->SetBoundsRow(bounds >= 0 && bounds < activeRows ? static_cast<std::int32_t>(offset) + bounds : -1);
        }
        offset += static_cast<std::uint32_t>(activeRows);
    }
    // Accumulator k goes to pass body k, which matches the count PrepareRows gave the solver.
    for (std::size_t k = 0; k < m_PassBodies.size(); ++k)
        m_PassBodies[k]->SetConstraintTerm(m_Solver.GetAccumulator(static_cast<std::uint32_t>(k)));
    m_Solver.Solve();
}

void PhysicsEngine::ClearConstraintTerms() {
    for (const Core::SmartPointer<RigidBody>& body : m_PassBodies) body->SetConstraintTerm(nullptr);
}

// The velocity pass. Joints go in before contacts, and m_Active fixes the order of the rows.
// Forces are accumulated before the rows are written, and the bodies integrate after the solve.
void PhysicsEngine::Update(float step) {
    ClampStep(step);
    m_Active.clear();
    for (const Core::SmartPointer<Joint>& joint : m_Joints) {
        if (joint->IsActive()) m_Active.push_back(joint);
    }
    for (const Core::SmartPointer<Contact>& contact : m_Contacts) {
        if (contact->IsActive()) m_Active.push_back(contact);
    }
    BuildPassBodies();
    PrepareRows();
    const float h = PhysicsSettings::SimulationStep;
    // Every body in a slot is stepped here, whether or not a constraint touches it; null slots
    // belong to removed bodies.
    for (const Core::SmartPointer<RigidBody>& body : m_Bodies) {
        if (body) body->AccumulateForces(h);
    }
    WriteRowsAndSolve();
    for (const Core::SmartPointer<RigidBody>& body : m_Bodies) {
        if (body) body->Integrate(h);
    }
    // Terms are dropped only after Integrate, and before m_PassBodies is cleared, since that list
    // is how the bodies are found.
    ClearConstraintTerms();
    m_PassBodies.clear();
}

// Adds contacts of the previous pass to the new ones when they share a moving body, within a limit
// per contact and one overall.
void PhysicsEngine::CarryOverContacts() {
    m_Carried.clear();
    m_PreviousByBody.Build(m_PreviousContacts);

    // A body shares only when it moves: the static body ties nothing together.
    auto moving = [this](const RigidBody* body) { return !IsStaticBody(body) && body != m_StaticBody.Get(); };
    std::uint32_t total = 0;
    for (const Core::SmartPointer<Contact>& current : m_Contacts) {
        // The overall limit is tested between contacts, so the one that crosses it still gets its
        // share: with limits of 10 overall and 4 per contact, the total can go 4, 8, 12 and then
        // stop.
        if (total >= m_CarryOverLimit) break;
        RigidBody* body1 = current->GetBody1();
        RigidBody* body2 = current->GetBody2();
        ContactsByBody::Run run1, run2;
        if (moving(body1)) run1 = m_PreviousByBody.RunOf(body1, 0);
        if (moving(body2)) run2 = m_PreviousByBody.RunOf(body2, 1);
        std::uint32_t next1 = run1.next;
        std::uint32_t next2 = run2.next;
        // The previous contacts that share either body, in their own order: the two runs merged.
        std::uint32_t carried = 0;
        // Moving a contact out empties its slot, and the two scans below skip empty slots. A
        // contact found in both runs, or through an earlier current contact, is therefore carried
        // once.
        while (carried < m_CarryOverLimitPerContact) {
            while (next1 < run1.end && !m_PreviousContacts[m_PreviousByBody.ContactAt(0, next1)]) ++next1;
            while (next2 < run2.end && !m_PreviousContacts[m_PreviousByBody.ContactAt(1, next2)]) ++next2;
            const bool has1 = next1 < run1.end;
            const bool has2 = next2 < run2.end;
            if (!has1 && !has2) break;
            const std::uint32_t index1 = has1 ? m_PreviousByBody.ContactAt(0, next1) : 0;
            const std::uint32_t index2 = has2 ? m_PreviousByBody.ContactAt(1, next2) : 0;
            // Takes the smaller index of the two heads. Runs of 2, 5 and 3, 5 give 2, 3, 5: on the
            // tie side 0 supplies 5, and side 1 then finds that slot empty.
            const std::uint32_t index = !has2 || (has1 && index1 <= index2) ? index1 : index2;
            Core::SmartPointer<Contact>& previous = m_PreviousContacts[index];
            previous->SetUpGeometry();
            m_Carried.push_back(std::move(previous));
            ++total;
            ++carried;
        }
        // Reports how far each run was read, so that entries already used need not be scanned
        // again for the same body.
        m_PreviousByBody.Advance(0, run1, next1);
        m_PreviousByBody.Advance(1, run2, next2);
    }
    // Appended only after the loop: growing m_Contacts inside it would invalidate the iteration,
    // and carried contacts would start to pull in others.
    for (Core::SmartPointer<Contact>& contact : m_Carried) m_Contacts.push_back(std::move(contact));
    m_Carried.clear();
    m_PreviousContacts.clear();
}

// Does not test for an earlier touch, so callers check IsTouched first to keep a body from being
// listed twice.
void PhysicsEngine::Touch(RigidBody* body) {
    body->touchStamp = m_TouchStamp;
    m_Touched.push_back(body);
}

// The stamp lets a constraint into m_Active once per position pass, however many routes lead to
// it.
void PhysicsEngine::AppendActive(Joint* constraint) {
    if (constraint->activeStamp == m_ActiveStamp) return;
    constraint->activeStamp = m_ActiveStamp;
    m_Active.push_back(constraint);
}

// Threads a linked list of active joints through each body without allocating per body. A link is
// 2 * index + side, so side 1 of joint 3 is link 7, and 7 / 2 gives joint 3 back.
void PhysicsEngine::LinkJointsToBodies() {
    const std::uint32_t stamp = NextStamp(m_JointsStamp);
    m_NextJointLink.assign(2 * m_Joints.size(), kNoLink);
    for (std::size_t index = 0; index < m_Joints.size(); ++index) {
        const Joint& joint = *m_Joints[index];
        RigidBody* bodies[2] = {joint.GetBody1(), joint.GetBody2()};
        if (!joint.IsActive() || bodies[0] == nullptr || bodies[1] == nullptr) continue;
        for (std::uint32_t side = 0; side < 2; ++side) {
            RigidBody* body = bodies[side];
            // A joint with the same body at both ends is linked once, or the walk over that body
            // would meet it twice.
            if (side == 1 && body == bodies[0]) break;
            const std::uint32_t link = static_cast<std::uint32_t>(2 * index + side);
            // A head with an older stamp belongs to an earlier pass and counts as an empty list,
            // so the bodies need no reset beforehand.
            m_NextJointLink[link] = body->jointsStamp == stamp ? body->firstJointLink : kNoLink;
            body->jointsStamp = stamp;
            body->firstJointLink = link;
        }
    }
}

// Files a joint by how many of its ends are touched: both ends put it in m_Among, one in
// m_Reaching. With none it waits until one of its bodies is touched.
void PhysicsEngine::FileJoint(std::uint32_t index) {
    const Joint& joint = *m_Joints[index];
    if (!joint.IsActive() || joint.GetBody1() == nullptr || joint.GetBody2() == nullptr) return;
    if (joint.activeStamp == m_ActiveStamp) return;
    const bool touched1 = IsTouched(joint.GetBody1());
    const bool touched2 = IsTouched(joint.GetBody2());
    if (!touched1 && !touched2) return;
    std::vector<std::uint32_t>& heap = touched1 && touched2 ? m_Among : m_Reaching;
    heap.push_back(index);
    // std::greater turns the standard heap into one with the smallest index in front, which the
    // list order depends on.
    std::push_heap(heap.begin(), heap.end(), std::greater<std::uint32_t>());
}

void PhysicsEngine::CollectPositionPass() {
    m_Active.clear();
    NextStamp(m_ActiveStamp);
    // Emptied every pass: bodies of earlier frames must not pull their joints in.
    m_Touched.clear();
    NextStamp(m_TouchStamp);
    for (const Core::SmartPointer<Contact>& contact : m_Contacts) {
        if (!contact->IsActive()) continue;
        // Contacts go in ahead of the joints here, the reverse of Update, because they decide
        // which bodies count as touched.
        AppendActive(contact.Get());
        for (RigidBody* body : {contact->GetBody1(), contact->GetBody2()}) {
            if (body != nullptr && !IsTouched(body)) Touch(body);
        }
    }
    // Joints chained to a touched body through other joints join too. The walk this
    // follows goes through the joint list from its start, taking every joint at a touched
    // body, and starts over whenever a joint touches a new body; that costs the list's
    // length for every body touched. The same order comes from the joints' indices: from
    // the start, the walk takes the joints lying among touched bodies, in order, up to the
    // first joint reaching out of them (the smallest index among those), takes that one,
    // touches its far body and starts over. So each joint is filed once when one of its
    // bodies is touched, and taken from a heap: the cost is the joints and their bodies.
    m_Reaching.clear();
    m_Among.clear();
    if (m_Joints.empty()) return;
    LinkJointsToBodies();
    // Covers the bodies touched by contacts; bodies touched later have their joints filed as they
    // are reached. With A touched, joint 0 between B and C, and joint 1 between A and B, only
    // joint 1 is filed here. Taking it touches B, which files joint 0, so the order is 1, 0.
    for (std::size_t index = 0; index < m_Joints.size(); ++index) FileJoint(static_cast<std::uint32_t>(index));
    const auto later = std::greater<std::uint32_t>();
    for (;;) {
        // A joint filed as reaching out may lie among touched bodies by now, or be taken.
        while (!m_Reaching.empty()) {
            const Joint& joint = *m_Joints[m_Reaching.front()];
            if (joint.activeStamp != m_ActiveStamp && !(IsTouched(joint.GetBody1()) && IsTouched(joint.GetBody2())))
                break;
            // Dropping the entry loses nothing: when the joint's second body was touched,
            // FileJoint put it in m_Among, unless it had already been taken.
            std::pop_heap(m_Reaching.begin(), m_Reaching.end(), later);
            m_Reaching.pop_back();
        }
        const std::uint32_t reach = m_Reaching.empty() ? kNoLink : m_Reaching.front();
        // Only joints before the next reaching one may go now. With 2 and 6 among touched bodies
        // and 4 reaching out, 2 goes, then 4, and 6 waits, since touching a new body may bring in
        // a joint 3 or 5. With nothing reaching out, kNoLink has to compare above every index.
        while (!m_Among.empty() && m_Among.front() < reach) {
            AppendActive(m_Joints[m_Among.front()].Get());
            std::pop_heap(m_Among.begin(), m_Among.end(), later);
            m_Among.pop_back();
        }
        if (reach == kNoLink) break;
        std::pop_heap(m_Reaching.begin(), m_Reaching.end(), later);
        m_Reaching.pop_back();
        Joint* joint = m_Joints[reach].Get();
        // Taken before its far body is touched, so that FileJoint passes over it when walking that
        // body's links.
        AppendActive(joint);
        RigidBody* far = IsTouched(joint->GetBody1()) ? joint->GetBody2() : joint->GetBody1();
        Touch(far);
        // The head of the list means something only under the current stamp.
        if (far->jointsStamp != m_JointsStamp) continue;
        for (std::uint32_t link = far->firstJointLink; link != kNoLink; link = m_NextJointLink[link])
            FileJoint(link / 2);
    }
}

// The position pass, which corrects poses directly instead of integrating. The solver is switched
// to this mode at the start and back at the end, so the next Update solves for velocities again.
void PhysicsEngine::PostCollisionUpdate(float step) {
    ClampStep(step);
    m_Solver.SetPositionPass(true);
    // The old contacts are set aside before the callback runs, so contacts added during it land in
    // an empty list and CarryOverContacts can tell new from old.
    m_PreviousContacts.swap(m_Contacts);
    m_Contacts.clear();
    if (m_Callback != nullptr) m_Callback(this, m_CallbackData);
    CarryOverContacts();
    CollectPositionPass();
    BuildPassBodies();
    PrepareRows();
    // Update gathers forces at this point; here the accumulators are zeroed instead, so forces
    // from the velocity pass do not enter this solve.
    for (const Core::SmartPointer<RigidBody>& body : m_Bodies) {
        if (body) body->ZeroAccumulators();
    }
    WriteRowsAndSolve();

    // The solver's term is scaled by the step squared to give a displacement: with a step of 0.02
    // the factor is 0.0004, so a term of 50 shifts the body by 0.02.
    const float h2 = PhysicsSettings::SimulationStep * PhysicsSettings::SimulationStep;
    for (const Core::SmartPointer<RigidBody>& body : m_PassBodies) {
        const float* term = body->GetConstraintTerm();
        if (term == nullptr) continue;
        body->ShiftPose(term[0] * h2, term[1] * h2, term[2] * h2);
        body->RefreshTransform(true);
        // Cleared here as each body is moved, in place of ClearConstraintTerms. Unlike Update,
        // this pass leaves m_PassBodies filled.
        body->SetConstraintTerm(nullptr);
    }
    // Done after the poses have shifted, so geometry and penetration describe where the bodies now
    // are, for carried contacts as well as new ones.
    for (const Core::SmartPointer<Contact>& contact : m_Contacts) {
        contact->SetUpGeometry();
        contact->SetPenetration(contact->ComputePenetration());
    }
    m_Solver.SetPositionPass(false);
}

void PhysicsEngine::Reset() {
    m_Bodies.clear();
    // Free ids must go together with the bodies: a leftover id would make AddRigidBody write past
    // the end of the emptied list. Numbering starts again at 1, while the static body, callback
    // and solver settings stay.
    m_FreeIds.clear();
    m_PassBodies.clear();
    m_Joints.clear();
    m_Contacts.clear();
    m_Touched.clear();
    m_Carried.clear();
    m_PreviousContacts.clear();
    m_Active.clear();
}

} // namespace Physics2D
