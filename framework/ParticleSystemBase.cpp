// The particle system's engine node: made from a texture and a count, copied with the
// object, tested against a viewport's camera, and saved with its records.
#include "framework/ParticleSystemBase.h"

#include "core/File.h"
#include "core/PathName.h"
#include "engine/MissingPicture.h"
#include "framework/Camera.h"
#include "framework/Viewport.h"
#include "math/Frustum.h"
#include "platform/FileSystem.h"
#include "renderer/TextureManager.h"
#include "renderer/TextureOGL.h"

namespace Kelvane {

// Owns the engine particle node that hangs below the game object's own node, and keeps beside it
// the few values that must outlive or precede that node. A node arrives by creation, by copying or
// by loading, and each way ends in AttachEngineSystem, so the object holds one at a time. Until
// then setters change nothing and getters answer fallbacks. Save and Load share one field order,
// and Load reads and checks the whole record before it builds a node.
CORE_IMPLEMENT_CLASS(Kelvane::ParticleSystemBase, "Kelvane::ParticleSystemBase")

namespace {
// These two serve both as the getters' answer while there is no node and as Load's starting
// values.
constexpr std::int32_t kDefaultSourceBlend = 6;
constexpr std::int32_t kDefaultDestinationBlend = 7;
// Ten floats of 4 bytes make the 40 bytes of kEngineRecordBytes; the two constants, Save's value
// list and Load's initialiser have to change together.
constexpr std::size_t kEngineRecordFloats = 10;
} // namespace

ParticleSystemBase::ParticleSystemBase() = default;

ParticleSystemBase::ParticleSystemBase(lua_State* state) : GameObject(state) {}

ParticleSystemBase::ParticleSystemBase(const ParticleSystemBase& source)
    : GameObject(source),
      m_MaximumParticles(source.m_MaximumParticles),
      m_UseLocalCoordinates(source.m_UseLocalCoordinates),
      m_BoundingSize(source.m_BoundingSize),
      m_TextureName(source.m_TextureName) {
    if (source.m_EngineSystem) AttachEngineSystem(static_cast<Engine::ParticleSystem*>(source.m_EngineSystem->Clone()));
}

ParticleSystemBase::~ParticleSystemBase() = default;

Core::Object* ParticleSystemBase::Clone() { return ENGINE_NEW ParticleSystemBase(*this); }

// The old node is detached while m_EngineSystem still points to it; assigning first would lose the
// pointer needed to find that child, and both nodes would stay attached.
void ParticleSystemBase::AttachEngineSystem(Engine::ParticleSystem* system) {
    if (m_EngineSystem) GetNode().RemoveChild(Engine::NodePtr(m_EngineSystem.Get()));
    m_EngineSystem = system;
    GetNode().AddChild(Engine::NodePtr(system));
}

void ParticleSystemBase::CreateEngineSystem(const Core::String& textureName, std::uint32_t maximumParticles,
                                            float boundingSize) {
    // A larger request is cut down to the limit: 250000 gives 100000 records, and
    // m_MaximumParticles keeps the reduced count.
    const std::uint32_t count = maximumParticles < kMaxParticles ? maximumParticles : kMaxParticles;
    Core::SmartPointer<Renderer::ITexture> texture;
    if (!textureName.empty()) texture = Renderer::TextureManager::GetTexture(textureName, true);
    m_TextureName = textureName;
    AttachEngineSystem(ENGINE_NEW Engine::ParticleSystem(texture, static_cast<std::int32_t>(count)));
    m_MaximumParticles = count;
    m_BoundingSize = boundingSize;
    m_EngineSystem->SetBoundingSize(boundingSize);
    // A new node knows nothing of the flag held by this object, so it is handed over here.
    m_EngineSystem->SetUseLocalCoordinates(m_UseLocalCoordinates != 0);
}

// Without a node the stored flag also keeps its value, so an early call is not remembered for a
// node made later.
void ParticleSystemBase::SetUseLocalCoordinates(bool local) {
    if (!m_EngineSystem) return;
    m_UseLocalCoordinates = local ? 1 : 0;
    m_EngineSystem->SetUseLocalCoordinates(local);
}

void ParticleSystemBase::SetHUDObject(bool hud) {
    if (m_EngineSystem) m_EngineSystem->SetScreenSpace(hud);
}

bool ParticleSystemBase::IsHUDObject() const { return m_EngineSystem && m_EngineSystem->IsScreenSpace(); }

// The engine takes both factors in one call, so the other one is read back from the node and
// passed along unchanged.
void ParticleSystemBase::SetSourceBlendFactor(std::int32_t code) {
    if (m_EngineSystem) m_EngineSystem->SetBlendFactors(code, m_EngineSystem->GetDestinationBlend());
}

void ParticleSystemBase::SetDestinationBlendFactor(std::int32_t code) {
    if (m_EngineSystem) m_EngineSystem->SetBlendFactors(m_EngineSystem->GetSourceBlend(), code);
}

std::int32_t ParticleSystemBase::GetSourceBlendFactor() const {
    return m_EngineSystem ? m_EngineSystem->GetSourceBlend() : kDefaultSourceBlend;
}

std::int32_t ParticleSystemBase::GetDestinationBlendFactor() const {
    return m_EngineSystem ? m_EngineSystem->GetDestinationBlend() : kDefaultDestinationBlend;
}

bool ParticleSystemBase::IsInViewport(const Viewport* viewport) const {
    if (viewport == nullptr || viewport->GetCamera() == nullptr || !m_EngineSystem) return false;
    Math::ProjectionFrustum frustum;
    viewport->GetCamera()->ComputeFrustum(frustum, viewport->GetWidth(), viewport->GetHeight());
    Math::Frustum box;
    m_EngineSystem->GetWorldBoundingBox(box);
    return frustum.ClassifyBox(box) != Math::RelationOutside;
}

Core::String ParticleSystemBase::GetRecordTextureName(const Core::String& path) { return Core::GetFileName(path); }

// The whole name is tested for a parent component first, because taking the last component would
// turn "..\smoke.png" into an acceptable "smoke.png".
bool ParticleSystemBase::GetRecordTexturePath(const Core::String& name, Core::String& path) {
    if (Core::HasParentComponent(name)) return false;
    const Core::String last = Core::GetFileName(name);
    if (last == "." || !Core::IsContainedRelativePath(last)) return false;
    path = last.empty() ? Core::String()
                        : Core::String(PAL::GetExecutableDirectory()) + "\\Resources\\ParticleSystems\\" + last;
    return true;
}

void ParticleSystemBase::Save(Core::File& file) {
    GameObject::Save(file);
    Core::String name = m_TextureName;
    // The attached texture's own name wins; m_TextureName serves when the node has no texture, as
    // with a missing picture.
    if (m_EngineSystem && m_EngineSystem->GetTexture()) name = m_EngineSystem->GetTexture()->GetName();
    Core::WriteString(file, GetRecordTextureName(name));
    if (m_EngineSystem) {
        const std::vector<Engine::Particle>& records = m_EngineSystem->GetParticles();
        file.WriteUInt32(static_cast<std::uint32_t>(records.size()));
        for (const Engine::Particle& record : records) {
            const float values[kEngineRecordFloats] = {record.x,        record.y, record.z, record.scaleX,
                                                       record.scaleY,   record.rotation, record.r, record.g,
                                                       record.b,        record.a};
            for (float value : values) file.WriteFloat(value);
        }
    } else {
        // A zero count keeps the layout the same without a node, so Load finds the fields that
        // follow in their usual place.
        file.WriteUInt32(0);
    }
    file.WriteFloat(m_BoundingSize);
    file.WriteInt32(GetSourceBlendFactor());
    file.WriteInt32(GetDestinationBlendFactor());
    file.WriteByte(IsHUDObject() ? 1 : 0);
    file.WriteByte(m_UseLocalCoordinates);
}

void ParticleSystemBase::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.HasFailed()) return;
    Core::String name;
    std::uint32_t count = 0;
    Core::ReadString(file, name);
    if (!file.ReadUInt32(count)) return;
    // The count is checked before memory is reserved for it: with 400 bytes left, at most 10
    // records are accepted.
    if (count > kMaxParticles || count > file.GetBytesLeft() / kEngineRecordBytes) {
        file.SetFailed();
        return;
    }
    std::vector<Engine::Particle> records(count);
    for (Engine::Particle& record : records) {
        float v[kEngineRecordFloats];
        if (!file.ReadFloats(v, kEngineRecordFloats)) return;
        record = Engine::Particle{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
    }
    float boundingSize = 0.0f;
    std::int32_t sourceBlend = kDefaultSourceBlend;
    std::int32_t destinationBlend = kDefaultDestinationBlend;
    std::uint8_t hud = 0;
    std::uint8_t local = 1;
    file.ReadFloat(boundingSize);
    file.ReadInt32(sourceBlend);
    file.ReadInt32(destinationBlend);
    file.ReadByte(hud);
    file.ReadByte(local);
    // One test covers the five reads above; a failure leaves any node the object already had in
    // place.
    if (file.HasFailed()) return;
    Core::String path;
    if (!GetRecordTexturePath(name, path)) {
        file.SetFailed();
        return;
    }

    // A picture that is not there is reported once by name and drawn as nothing; its name
    // stays, so a save of this system names it again.
    const bool missing =
        !path.empty() && Renderer::TextureManager::GetInstance() != nullptr && !Engine::FindRecordPicture(path);
    CreateEngineSystem(missing ? Core::String() : path, count, boundingSize);
    if (missing) {
        // CreateEngineSystem has just stored the empty name it was given, so the path is put back
        // afterwards.
        m_TextureName = path;
        m_EngineSystem->SetPictureMissing(true);
    }
    // The new node follows the object's visibility.
    SetVisible(GetVisible());
    // The records go in after the node is made; count has passed the limit check, so their number
    // matches m_MaximumParticles.
    m_EngineSystem->GetParticles() = std::move(records);
    m_EngineSystem->SetBlendFactors(sourceBlend, destinationBlend);
    m_EngineSystem->SetScreenSpace(hud != 0);
    SetUseLocalCoordinates(local != 0);
    // The setter reduces the flag to 0 or 1; storing the byte as read lets a 2 be saved as 2
    // again.
    m_UseLocalCoordinates = local;
}

} // namespace Kelvane
