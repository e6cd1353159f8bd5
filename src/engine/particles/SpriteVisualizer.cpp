#include "engine/particles/SpriteVisualizer.h"

#include "engine/animation/EntityAppearance.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/ShaderManager.h"
#include "engine/device/Texture.h"
#include "engine/math/MersenneTwister.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/resources/Material.h"
#include "engine/resources/ProxyMesh.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/scene/Model.h"
#include "engine/shaders/Shader.h"

#include <numbers>

SK_OBJECT_MODULE(CSkObjectModule_Entity_Particle_Visualizer_Sprite, CSkEntity_Particle_Visualizer_Sprite);
SK_OBJECT_MODULE(CSkObjectModule_Controller_Particle_Visualizer_Sprite, CSkController_Particle_Visualizer_Sprite);

namespace {

constexpr std::int32_t kVersion = 6;
constexpr std::int32_t kVersionWithTracks = 4;
constexpr std::int32_t kVersionInDegrees = 5;
constexpr std::int32_t kControllerVersion = 6;
constexpr std::size_t kHeaderFloats = 24;
constexpr std::size_t kFloatsEach = 12;
constexpr std::size_t kBlockFloats = 36 + kFloatsEach * CSkEntity_Particle_Visualizer_Sprite::kBatchSize;
constexpr float kHalfTurn = std::numbers::pi_v<float>;
constexpr float kDegrees = kHalfTurn / 180.0f;
constexpr std::uint32_t kTextureWidthWithout = 16;

SkRef<CSkMesh> MakeQuadMesh()
{
    static constexpr CSkVector3 kCorners[] = {{0, 1, -1}, {0, 1, 1}, {0, -1, 1}, {0, -1, -1}};
    return SkParticle_MakeQuadMesh(CSkEntity_Particle_Visualizer_Sprite::kBatchSize, kCorners);
}

void ResetKeys(CSkAnimTrack<float>& track, float value)
{
    track.Clear();
    track.InsertKeyWithValue(0.0f, value);
    track.InsertKeyWithValue(1.0f, value);
}

/// From 0 up to the count, also for a negative value.
std::int32_t Wrap(std::int32_t value, std::int32_t count)
{
    return (value % count + count) % count;
}

/// The value at a share of a particle's life, wherever the track's last key lies.
template <class T>
T OverLife(const CSkAnimTrack<T>& track, float life)
{
    return track.GetValueAt(life * track.GetDuration());
}

} // namespace

bool SkEntity_SetSpriteVisualizerValue(CSkEntity& root, float seconds)
{
    bool found = false;
    SkEntity_ForEach<CSkEntity_Particle_Visualizer_Sprite>(root, [&](CSkEntity_Particle_Visualizer_Sprite& sprites) {
        sprites.SetUpdateInterval(seconds);
        found = true;
    });
    return found;
}

struct CSkEntity_Particle_Visualizer_Sprite::Batch {
    std::vector<float> constants = std::vector<float>(kBlockFloats);
    SkRef<CSkProxyMesh> mesh = SkNew<CSkProxyMesh>();
    SkRef<CSkMaterial> material = SkNew<CSkMaterial>();
    std::int32_t count = 0;
};

CSkEntity_Particle_Visualizer_Sprite::CSkEntity_Particle_Visualizer_Sprite()
    : m_model(SkNew<CSkModel>()), m_updateProbe("PrtSysSpr Upd", "Misc", 6),
      m_rebuildProbe("PrtSysSpr Upd OK", "Misc", 6)
{
    m_model->SetOption(SkEntityOption::NotCloned, 1);
    m_model->SetOption(SkEntityOption::NotStreamed, 1);
    m_model->SetOption(SkEntityOption::BoundsFromParent, 1);
    m_model->SetProperty("act:no enumerate", std::int32_t{1});
    AddChild(*m_model);
    CreateQuadMesh();
    m_color.InsertKeyWithValue(0.0f, CSkColor4::White());
    m_color.InsertKeyWithValue(1.0f, CSkColor4::White());
    ResetKeys(m_alpha, 1.0f);
    ResetKeys(m_scale, 1.0f);
    ResetKeys(m_rotationSpeed, 0.0f);
    SetOption(SkEntityOption::Collision, 0);
}

CSkEntity_Particle_Visualizer_Sprite::~CSkEntity_Particle_Visualizer_Sprite() = default;

void CSkEntity_Particle_Visualizer_Sprite::CopyTo(CSkEntity_Particle_Visualizer_Sprite& copy)
{
    copy.m_look = m_look;
    copy.m_texture = m_texture;
    copy.m_color.CopyFrom(m_color);
    copy.m_alpha.CopyFrom(m_alpha);
    copy.m_scale.CopyFrom(m_scale);
    copy.m_rotationSpeed.CopyFrom(m_rotationSpeed);
    copy.m_updateInterval = m_updateInterval;
    CloneEmitterInto(copy);
}

bool CSkEntity_Particle_Visualizer_Sprite::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (version >= kVersion)
        in.Require(in.Ok() && CSkEntity::SerializeFrom(stream));

    Look& look = m_look;
    if (version >= 3 && version <= kVersion) {
        look.orientationMode = in.Read<std::int32_t>();
        look.facing = in.Read<std::int32_t>();
    }
    if (version >= 1 && version <= kVersion) {
        look.alphaMode = in.Read<std::int32_t>();
        look.textureName = in.String();
        look.cellWidth = in.Read<std::int32_t>();
        look.cellHeight = in.Read<std::int32_t>();
        look.frameRate = in.Read<float>();
        look.frameCount = in.Read<std::int32_t>();
    }
    if (version >= kVersionWithTracks && version <= kVersion) {
        look.randomSpin = in.Flag();
        for (CSkAnimTrackBase* track :
             std::initializer_list<CSkAnimTrackBase*>{&m_color, &m_alpha, &m_scale, &m_rotationSpeed})
            in.Require(in.Ok() && track->SerializeFrom(stream));
    } else if (version >= 1 && version < kVersionWithTracks) {
        // The first layouts had a start and an end in place of curves.
        const auto colors = in.Read<std::array<std::uint32_t, 2>>();
        const auto scales = in.Read<std::array<float, 2>>();
        float spin = 0.0f;
        if (version >= 2) {
            spin = in.Read<float>();
            in.Skip(sizeof(std::uint32_t));
        }
        for (int key = 0; key < 2; ++key) {
            const CSkColor4 color = CSkColor4::FromARGB(colors[key]);
            m_color.SetKeyValue(key, color);
            m_alpha.SetKeyValue(key, color.a);
            m_scale.SetKeyValue(key, scales[key]);
            m_rotationSpeed.SetKeyValue(key, spin);
        }
    }
    if (version >= 1 && version < kVersionInDegrees) {
        for (int key = 0; key < m_rotationSpeed.GetNumKeys(); ++key)
            m_rotationSpeed.SetKeyValue(key, *m_rotationSpeed.GetKeyValue(key) / kDegrees);
    }
    if (version >= 1 && version <= kVersion)
        ReadEmitter(in);

    LoadTextureByName(m_look.textureName);
    CreateQuadMesh();
    return in.Ok();
}

bool CSkEntity_Particle_Visualizer_Sprite::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion);
    if (!CSkEntity::SerializeTo(stream))
        out.Fail();
    const Look& look = m_look;
    out.Write(look.orientationMode).Write(look.facing).Write(look.alphaMode).String(look.textureName);
    out.Write(look.cellWidth).Write(look.cellHeight).Write(look.frameRate).Write(look.frameCount).Flag(look.randomSpin);
    for (const CSkAnimTrackBase* track :
         std::initializer_list<const CSkAnimTrackBase*>{&m_color, &m_alpha, &m_scale, &m_rotationSpeed}) {
        if (out.Ok() && !track->SerializeTo(stream))
            out.Fail();
    }
    WriteEmitter(out);
    return out.Ok();
}

bool CSkEntity_Particle_Visualizer_Sprite::Update(float seconds)
{
    m_updateProbe.Add();
    // It and its emitter rest while nobody sees them.
    if (m_rebuilds != 0 && (!WasRendered() || HasOption(SkEntityOption::Hidden)))
        return true;
    m_rebuildProbe.Add();

    m_sinceRebuild += seconds;
    if (m_sinceRebuild < m_updateInterval)
        return true;
    m_sinceRebuild = 0.0f;
    const bool result = CSkEntity::Update(seconds);

    BuildBatches();
    if (const ISkEntity_Particle_Emitter* emitter = GetEmitter())
        m_model->SetOption(SkEntityOption::Inheritance, emitter->IsLocalSpace() ? skINHERIT_FULL : skINHERIT_NONE);
    ++m_rebuilds;
    return result;
}

bool CSkEntity_Particle_Visualizer_Sprite::QueryCollision(CSkCollisionQuery& query)
{
    return OwnsEmitter() ? GetEmitter()->QueryCollision(query) : true;
}

CSkEntity* CSkEntity_Particle_Visualizer_Sprite::GetEntity(std::size_t) const
{
    return m_model.Get();
}

void CSkEntity_Particle_Visualizer_Sprite::SetLook(const Look& look)
{
    m_look = look;
    LoadTextureByName(look.textureName);
}

void CSkEntity_Particle_Visualizer_Sprite::LoadTextureByName(std::string_view name)
{
    m_look.textureName = name;
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    m_texture = resources && !name.empty() ? resources->LoadTexture(name, SkSurfaceFormat::Unknown, 0, true) : nullptr;
}

std::vector<std::int32_t> CSkEntity_Particle_Visualizer_Sprite::GetBatchCounts() const
{
    std::vector<std::int32_t> counts;
    for (std::size_t index = 0; index < m_activeBatches; ++index)
        counts.push_back(m_batches[index]->count);
    return counts;
}

std::span<const float> CSkEntity_Particle_Visualizer_Sprite::GetBatchConstants(std::size_t batch) const
{
    if (batch >= m_activeBatches)
        return {};
    return std::span(m_batches[batch]->constants).first(kHeaderFloats + kFloatsEach * m_batches[batch]->count);
}

void CSkEntity_Particle_Visualizer_Sprite::CreateQuadMesh()
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (resources) {
        if (const auto shared = SkCast<CSkMesh>(resources->FindNamedObject(kQuadMeshName))) {
            m_quads = shared;
            return;
        }
    }
    if (!m_quads)
        m_quads = MakeQuadMesh();
    if (resources)
        resources->AddNamedObject(kQuadMeshName, m_quads.Get());
}

void CSkEntity_Particle_Visualizer_Sprite::BuildBatches()
{
    const ISkEntity_Particle_Emitter* emitter = GetEmitter();
    if (!emitter)
        return;
    m_activeBatches = 0;
    // Until its picture has come the model keeps what it drew last.
    if (m_texture && m_texture->IsInvalidated())
        return;

    const float worldScale = GetScale(SkSpace::World);
    const std::span<const SkParticle> particles = emitter->GetParticles();
    if (m_spins.size() < particles.size())
        m_spins.resize(particles.size());

    const std::uint32_t textureWidth = m_texture ? m_texture->GetLevelWidth(0) : kTextureWidthWithout;
    const std::int32_t columns =
        m_look.cellWidth > 0 ? std::max<std::int32_t>(textureWidth / static_cast<std::uint32_t>(m_look.cellWidth), 1)
                             : 1;
    const std::int32_t frames = std::max(m_look.frameCount, 1);

    Batch* batch = nullptr;
    std::optional<CSkSphere> bounds;
    for (std::size_t index = 0; index < particles.size(); ++index) {
        const SkParticle& particle = particles[index];
        if (!particle.alive)
            continue;
        if (!batch || batch->count == kBatchSize) {
            if (batch)
                CloseBatch(*batch, *bounds);
            batch = &OpenBatch();
        }

        Spin& spin = m_spins[index];
        if (spin.serial != particle.serial) {
            spin.serial = particle.serial;
            spin.sign = !m_look.randomSpin || (SkRandom_GetGlobalGenerator().GenerateUInt32() & 2) ? 1.0f : -1.0f;
        }

        const std::int32_t cell = Wrap(FloatToInt<std::int32_t>(m_look.frameRate * particle.age), frames);
        const float life = particle.LifeFraction();
        const float scale = OverLife(m_scale, life);
        const float alpha = OverLife(m_alpha, life);
        const CSkColor4 color = OverLife(m_color, life);
        const float speed = OverLife(m_rotationSpeed, life) * kDegrees;
        const float angle = SpriteAngle(particle, speed, spin.sign);

        float* sprite = batch->constants.data() + kHeaderFloats + kFloatsEach * batch->count++;
        const float values[kFloatsEach] = {particle.position.x,
                                           particle.position.y,
                                           particle.position.z,
                                           particle.scale * scale * worldScale,
                                           static_cast<float>(cell % columns),
                                           static_cast<float>(cell / columns),
                                           std::sin(angle),
                                           std::cos(angle),
                                           color.r,
                                           color.g,
                                           color.b,
                                           alpha};
        std::copy(std::begin(values), std::end(values), sprite);
        if (bounds)
            bounds->Merge({particle.position, 0.0f});
        else
            bounds = CSkSphere{particle.position, 0.0f};
    }
    if (batch)
        CloseBatch(*batch, *bounds);

    m_model->ClearMeshes();
    for (std::size_t index = 0; index < m_activeBatches; ++index) {
        m_model->AddMesh(*m_batches[index]->mesh, *m_batches[index]->material);
        m_model->InvalidateBounds();
    }
    m_model->GetParameterBlock().SetParameter(skPARAMTYPE_BILLBOARD_TYPE, m_look.facing);
    m_model->GetParameterBlock().SetParameter(skPARAMTYPE_FX_PARAM9, m_look.facingAxis);
    CopyBounds();
}

CSkEntity_Particle_Visualizer_Sprite::Batch& CSkEntity_Particle_Visualizer_Sprite::CreateBatch()
{
    auto& batch = *m_batches.emplace_back(std::make_unique<Batch>());
    batch.material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_PARTICLE_SPRITEEX"));
    batch.material->GetParameterBlock().SetParameter(skPARAMTYPE_INSTANCE_COUNT, 0);
    batch.material->GetParameterBlock().SetParameter(skPARAMTYPE_INSTANCE_DATA, batch.constants.data());
    return batch;
}

CSkEntity_Particle_Visualizer_Sprite::Batch& CSkEntity_Particle_Visualizer_Sprite::OpenBatch()
{
    if (m_activeBatches == m_batches.size())
        CreateBatch();
    Batch& batch = *m_batches[m_activeBatches++];
    batch.count = 0;
    batch.material->SetTexture(SkTextureChannel::kDiffuse, m_texture.Get());
    WriteHeader(std::span(batch.constants).first(kHeaderFloats));
    return batch;
}

void CSkEntity_Particle_Visualizer_Sprite::CloseBatch(Batch& batch, const CSkSphere& bounds)
{
    batch.material->GetParameterBlock().SetParameter(skPARAMTYPE_INSTANCE_COUNT, batch.count);
    batch.material->GetParameterBlock().SetParameter(skPARAMTYPE_BLEND_MODE, m_look.alphaMode);
    batch.mesh->SetProxiedRange(*m_quads, 2 * static_cast<std::uint32_t>(batch.count));
    batch.mesh->SetBounds(bounds);
}

void CSkEntity_Particle_Visualizer_Sprite::WriteHeader(std::span<float> header) const
{
    const float textureWidth = m_texture ? static_cast<float>(m_texture->GetLevelWidth(0)) : 0.0f;
    const float textureHeight = m_texture ? static_cast<float>(m_texture->GetLevelHeight(0)) : 0.0f;
    header[0] = textureWidth > 0.0f ? static_cast<float>(m_look.cellWidth) / textureWidth : 0.0f;
    header[1] = textureHeight > 0.0f ? static_cast<float>(m_look.cellHeight) / textureHeight : 0.0f;
    header[2] =
        m_look.cellWidth > 0 ? static_cast<float>(m_look.cellHeight) / static_cast<float>(m_look.cellWidth) : 1.0f;
    header[3] = m_look.billboard ? 1.0f : 0.0f;
    header[4] = m_look.quadSize.x / 2.0f;
    header[5] = m_look.quadSize.y / 2.0f;

    CSkMatrix4x4 orientation = CSkMatrix4x4::Identity();
    bool flipped = false;
    switch (m_look.orientationMode) {
    case 2: orientation.RotateAboutAxis(CSkVector3::UnitZ(), -kHalfTurn / 2); break;
    case 3:
        orientation.RotateAboutAxis(CSkVector3::UnitY(), -kHalfTurn / 2)
            .RotateAboutAxis(CSkVector3::UnitZ(), kHalfTurn / 2);
        flipped = true;
        break;
    case 4: orientation.RotateAboutAxis(CSkVector3::UnitY(), kHalfTurn); break;
    case 5: orientation.RotateAboutAxis(CSkVector3::UnitZ(), kHalfTurn / 2); break;
    case 6:
        orientation.RotateAboutAxis(CSkVector3::UnitY(), kHalfTurn / 2)
            .RotateAboutAxis(CSkVector3::UnitZ(), -kHalfTurn / 2);
        flipped = true;
        break;
    default: break;
    }
    header[6] = m_look.quadOffset.x;
    header[7] = flipped ? -m_look.quadOffset.y : m_look.quadOffset.y;
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 4; ++row)
            header[8 + 4 * column + row] = orientation.m[row][column];
    }
    std::fill(header.begin() + 20, header.end(), 0.0f);
}

float CSkEntity_Particle_Visualizer_Sprite::SpriteAngle(const SkParticle& particle, float speed, float sign) const
{
    if (!m_look.alignToDirection)
        return sign * particle.age * speed + particle.orientation.x;

    const CSkVector3& d = particle.direction;
    CSkVector2 inPlane;
    switch (GetEmitter()->GetPlaneAxis()) {
    case 2:
    case 5: inPlane = {d.x, d.z}; break;
    case 3:
    case 6: inPlane = {d.x, d.y}; break;
    default: inPlane = {d.z, d.y}; break;
    }
    if (inPlane.SquaredMagnitude() <= 0.00001f)
        return 0.0f;
    inPlane = inPlane / inPlane.Magnitude();
    const float angle = std::acos(std::clamp(inPlane.y, -1.0f, 1.0f));
    return inPlane.x < 0.0f ? 2.0f * kHalfTurn - angle : angle;
}

void CSkEntity_Particle_Visualizer_Sprite::CopyBounds()
{
    ISkEntity_Particle_Emitter* emitter = GetEmitter();
    const CSkSphere& own = emitter->GetEntityBounds();
    if (own != GetEntityBounds())
        SetLocalBounds(own);
}

CSkController_Particle_Visualizer_Sprite::CSkController_Particle_Visualizer_Sprite()
{
    m_color.InsertKeyWithValue(0.0f, CSkColor4::White());
    m_alpha.InsertKeyWithValue(0.0f, 1.0f);
    m_scale.InsertKeyWithValue(0.0f, 1.0f);
    m_spin.InsertKeyWithValue(0.0f, 1.0f);
}

void CSkController_Particle_Visualizer_Sprite::CopyTo(CSkController_Particle_Visualizer_Sprite& copy)
{
    copy.m_look = m_look;
}

bool CSkController_Particle_Visualizer_Sprite::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (!in.BaseChunk(*this) || version < 1 || version > kControllerVersion)
        return in.Ok();

    using Look = CSkEntity_Particle_Visualizer_Sprite::Look;
    Look& look = m_look;
    if (version >= 6)
        look.billboard = in.Flag();
    look.orientationMode = in.Read<std::int32_t>();
    look.facing = in.Read<std::int32_t>();
    if (version >= 5)
        look.facingAxis = in.Read<std::int32_t>();
    look.alphaMode = in.Read<std::int32_t>();
    look.textureName = in.String();
    look.cellWidth = in.Read<std::int32_t>();
    look.cellHeight = in.Read<std::int32_t>();
    look.frameRate = in.Read<float>();
    look.frameCount = in.Read<std::int32_t>();
    if (version >= 2)
        look.alignToDirection = in.Flag();
    look.randomSpin = in.Flag();
    if (version >= 3)
        look.quadOffset = in.Read<CSkVector3>();
    if (version >= 4)
        look.quadSize = in.Read<CSkVector3>();
    ReadTracks(in);
    return in.Ok();
}

bool CSkController_Particle_Visualizer_Sprite::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    const CSkEntity_Particle_Visualizer_Sprite::Look& look = m_look;
    out.Header(kClassGuid, kControllerVersion).BaseChunk(*this);
    out.Flag(look.billboard).Write(look.orientationMode).Write(look.facing).Write(look.facingAxis);
    out.Write(look.alphaMode).String(look.textureName).Write(look.cellWidth).Write(look.cellHeight);
    out.Write(look.frameRate).Write(look.frameCount).Flag(look.alignToDirection).Flag(look.randomSpin);
    out.Write(look.quadOffset).Write(look.quadSize);
    WriteTracks(out);
    return out.Ok();
}

void CSkController_Particle_Visualizer_Sprite::ResetStates()
{
    m_age = 0.0f;
    ISkEntity_KeyableController::ResetStates();
}

bool CSkController_Particle_Visualizer_Sprite::SetTarget(ISkObject* target)
{
    auto* visualizer = SkCast<CSkEntity_Particle_Visualizer_Sprite>(target);
    if (const auto* emitter = SkCast<ISkEntity_Particle_Emitter>(target))
        visualizer = SkCast<CSkEntity_Particle_Visualizer_Sprite>(emitter->GetVisualizer());
    if (!visualizer)
        return true;

    m_target = visualizer;
    CSkEntity_Particle_Visualizer_Sprite::Look look = m_look;
    const CSkEntity_Particle_Visualizer_Sprite::Look& old = visualizer->GetLook();
    // Sizes and counts that would divide by zero keep what the visualizer had.
    if (look.cellWidth <= 0)
        look.cellWidth = old.cellWidth;
    if (look.cellHeight <= 0)
        look.cellHeight = old.cellHeight;
    if (look.frameRate <= 0.0f)
        look.frameRate = old.frameRate;
    if (look.frameCount <= 0)
        look.frameCount = old.frameCount;
    visualizer->SetLook(look);
    visualizer->GetColorTrack().CopyFrom(m_color);
    visualizer->GetAlphaTrack().CopyFrom(m_alpha);
    visualizer->GetScaleTrack().CopyFrom(m_scale);
    visualizer->GetRotationSpeedTrack().CopyFrom(m_spin);
    visualizer->RebuildSoon();
    return true;
}
