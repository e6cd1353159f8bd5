#include "engine/particles/ParticleSprite.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/Color4.h"
#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/ShaderManager.h"
#include "engine/device/Texture.h"
#include "engine/math/MersenneTwister.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/resources/Material.h"
#include "engine/resources/ProxyMesh.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shaders/Shader.h"

#include <numbers>

SK_OBJECT_MODULE(CSkObjectModule_Entity_Particle_Sprite, CSkEntity_Particle_Sprite);

namespace {

constexpr std::int32_t kVersion = 1;
constexpr std::size_t kHeaderFloats = 24;
constexpr std::size_t kFloatsEach = 8;
constexpr std::size_t kBlockFloats = 36 + kFloatsEach * CSkEntity_Particle_Sprite::kBatchSize;
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr std::uint32_t kTextureWidthWithout = 16;
constexpr float kSizeAtBirth = 0.5f;

static_assert(sizeof(CSkEntity_Particle_Sprite::Settings) == 35 * 4);

float Draw()
{
    return SkRandom_GetGlobalGenerator().GenerateFloat();
}

SkRef<CSkMesh> MakeQuadMesh()
{
    static constexpr CSkVector3 kCorners[] = {{0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}};
    return SkParticle_MakeQuadMesh(CSkEntity_Particle_Sprite::kBatchSize, kCorners);
}

} // namespace

struct CSkEntity_Particle_Sprite::Batch {
    std::vector<float> constants = std::vector<float>(kBlockFloats);
    SkRef<CSkProxyMesh> mesh = SkNew<CSkProxyMesh>();
    SkRef<CSkMaterial> material = SkNew<CSkMaterial>();
    std::int32_t count = 0;
};

CSkEntity_Particle_Sprite::CSkEntity_Particle_Sprite() : m_quads(MakeQuadMesh())
{
    m_particles.reserve(1);
}

CSkEntity_Particle_Sprite::~CSkEntity_Particle_Sprite() = default;

void CSkEntity_Particle_Sprite::CopyTo(CSkEntity_Particle_Sprite& copy)
{
    copy.m_reservedA = m_reservedA;
    copy.m_textureName = m_textureName;
    copy.m_texture = m_texture;
    copy.m_settings = m_settings;
}

bool CSkEntity_Particle_Sprite::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    const auto reservedA = in.Read<std::int32_t>();
    std::string name = in.String();
    const auto settings = in.Read<Settings>();
    if (!in.Ok())
        return false;
    m_reservedA = reservedA;
    m_settings = settings;
    LoadTextureByName(name);
    return true;
}

bool CSkEntity_Particle_Sprite::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).Write(m_reservedA).String(m_textureName).Write(m_settings);
    return out.Ok();
}

bool CSkEntity_Particle_Sprite::Update(float seconds)
{
    Move(seconds);
    Emit();
    BuildBatches();
    PlaceBounds();
    return CSkEntity::Update(seconds);
}

bool CSkEntity_Particle_Sprite::QueryCollision(CSkCollisionQuery& query)
{
    SkParticle_AnswerRay(*this, query, m_emissionPoint);
    return true;
}

SkMeshPair CSkEntity_Particle_Sprite::GetMesh(std::size_t index)
{
    if (index >= m_activeBatches)
        return {};
    return {m_batches[index]->mesh.Get(), m_batches[index]->material.Get()};
}

void CSkEntity_Particle_Sprite::LoadTextureByName(std::string_view name)
{
    m_textureName = name;
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    m_texture = resources && !name.empty() ? resources->LoadTexture(name, SkSurfaceFormat::Unknown, 0, true) : nullptr;
}

std::vector<std::int32_t> CSkEntity_Particle_Sprite::GetBatchCounts() const
{
    std::vector<std::int32_t> counts;
    for (std::size_t index = 0; index < m_activeBatches; ++index)
        counts.push_back(m_batches[index]->count);
    return counts;
}

std::span<const float> CSkEntity_Particle_Sprite::GetBatchConstants(std::size_t batch) const
{
    if (batch >= m_activeBatches)
        return {};
    return std::span(m_batches[batch]->constants).first(kHeaderFloats + kFloatsEach * m_batches[batch]->count);
}

void CSkEntity_Particle_Sprite::Move(float seconds)
{
    const CSkVector3 force = m_settings.force0 + m_settings.force1;
    if (m_settings.rate > 0.0f)
        m_emissionTime += seconds;
    const std::int32_t frames = std::max(m_settings.frameCount, 1);
    for (std::size_t index = 0; index < m_particles.size(); ++index) {
        Particle& particle = m_particles[index];
        if (!particle.alive)
            continue;
        particle.velocity += force * seconds;
        particle.position += particle.velocity * seconds;
        particle.age += seconds;
        if (particle.age >= particle.extinction) {
            particle.alive = 0;
            m_free.push_back(static_cast<std::uint32_t>(index));
            continue;
        }
        // However long the frame, a cell moves on once.
        particle.frameTime += seconds;
        if (particle.frameTime > 1.0f / m_settings.frameRate) {
            particle.frameTime = 0.0f;
            particle.cell = (particle.cell + 1) % frames;
        }
    }
}

void CSkEntity_Particle_Sprite::Emit()
{
    std::int32_t births = FloatToInt<std::int32_t>(m_settings.rate * m_emissionTime);
    if (births <= 0)
        return;
    // What is owed beyond whole particles is dropped, so the rate follows the frame time.
    m_emissionTime = 0.0f;
    const auto room = static_cast<std::int32_t>(SkParticleSimulation::kMaxParticles - GetLiveCount());
    for (births = std::min(births, room); births > 0; --births)
        Bear();
}

void CSkEntity_Particle_Sprite::Bear()
{
    Particle* particle;
    if (m_free.empty()) {
        particle = &m_particles.emplace_back();
    } else {
        particle = &m_particles[m_free.back()];
        m_free.pop_back();
    }

    const Settings& s = m_settings;
    switch (static_cast<SkParticleEmitterType>(s.type)) {
    case SkParticleEmitterType::Point:
    case SkParticleEmitterType::PointAlias: particle->position = m_emissionPoint; break;
    case SkParticleEmitterType::Box: {
        const float x = Draw(), y = Draw(), z = Draw();
        particle->position = m_emissionPoint + CSkVector3(2 * x - 1, 2 * y - 1, 2 * z - 1) * s.extents;
        break;
    }
    case SkParticleEmitterType::Sphere: {
        const float theta = Draw() * kTurn;
        const float phi = Draw() * kTurn;
        particle->position =
            m_emissionPoint + CSkVector3(s.radius * std::sin(phi) * std::cos(theta),
                                         s.radius * std::sin(phi) * std::sin(theta), s.radius * std::cos(phi));
        break;
    }
    default: break; // another shape leaves the record where its last particle was
    }

    const float first = Draw(), second = Draw();
    const CSkQuaternion turn = CSkQuaternion::FromAngleAxis(CSkVector3::UnitX(), (2 * first - 1) * s.deviation) *
                               CSkQuaternion::FromAngleAxis(CSkVector3::UnitZ(), (2 * second - 1) * s.deviation);
    const float speed = Draw() * (s.maxSpeed - s.minSpeed) + s.minSpeed;
    particle->velocity = turn.TransformVector(s.direction) * speed;
    particle->extinction = Draw() * (s.maxExtinction - s.minExtinction) + s.minExtinction;
    particle->age = 0.0f;
    particle->frameTime = 0.0f;
    particle->size = kSizeAtBirth;
    particle->cell = 0;
    particle->alive = 1;
}

CSkEntity_Particle_Sprite::Batch& CSkEntity_Particle_Sprite::CreateBatch()
{
    Batch& batch = *m_batches.emplace_back(std::make_unique<Batch>());
    batch.material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_PARTICLE_SPRITE"));
    batch.material->GetParameterBlock().SetParameter(skPARAMTYPE_INSTANCE_COUNT, 0);
    batch.material->GetParameterBlock().SetParameter(skPARAMTYPE_INSTANCE_DATA, batch.constants.data());
    return batch;
}

void CSkEntity_Particle_Sprite::BuildBatches()
{
    m_activeBatches = 0;
    const std::uint32_t textureWidth = m_texture ? m_texture->GetLevelWidth(0) : kTextureWidthWithout;
    const std::int32_t columns =
        m_settings.cellWidth > 0
            ? std::max<std::int32_t>(textureWidth / static_cast<std::uint32_t>(m_settings.cellWidth), 1)
            : 1;

    Batch* batch = nullptr;
    const auto close = [&] {
        batch->material->GetParameterBlock().SetParameter(skPARAMTYPE_INSTANCE_COUNT, batch->count);
        batch->material->GetParameterBlock().SetParameter(skPARAMTYPE_BLEND_MODE, m_settings.alphaMode);
        batch->mesh->SetProxiedRange(*m_quads, 2 * static_cast<std::uint32_t>(batch->count));
    };
    for (const Particle& particle : m_particles) {
        if (!particle.alive)
            continue;
        if (!batch || batch->count == kBatchSize) {
            if (batch)
                close();
            if (m_activeBatches == m_batches.size())
                CreateBatch();
            batch = m_batches[m_activeBatches++].get();
            batch->count = 0;
            batch->material->SetTexture(SkTextureChannel::kDiffuse, m_texture.Get());
            WriteHeader(std::span(batch->constants).first(kHeaderFloats));
        }
        const float life = particle.extinction > 0.0f ? particle.age / particle.extinction : 1.0f;
        const float values[kFloatsEach] = {particle.position.x,
                                           particle.position.y,
                                           particle.position.z,
                                           particle.size,
                                           static_cast<float>(particle.cell % columns),
                                           static_cast<float>(particle.cell / columns),
                                           life,
                                           0.0f};
        std::copy(std::begin(values), std::end(values),
                  batch->constants.data() + kHeaderFloats + kFloatsEach * batch->count++);
    }
    if (batch)
        close();
    GetParameterBlock().SetParameter(skPARAMTYPE_BILLBOARD_TYPE, 1);
    GetParameterBlock().SetParameter(skPARAMTYPE_FX_PARAM8, 3);
}

void CSkEntity_Particle_Sprite::WriteHeader(std::span<float> header) const
{
    const float width = m_texture ? static_cast<float>(m_texture->GetLevelWidth(0)) : 0.0f;
    const float height = m_texture ? static_cast<float>(m_texture->GetLevelHeight(0)) : 0.0f;
    const bool textured = width > 0.0f && height > 0.0f;
    const CSkColor4 birth = CSkColor4::FromARGB(m_settings.colorAtBirth);
    const CSkColor4 death = CSkColor4::FromARGB(m_settings.colorAtDeath);
    const float values[kHeaderFloats] = {
        textured ? static_cast<float>(m_settings.cellWidth) / width : 0.0f,
        textured ? static_cast<float>(m_settings.cellHeight) / height : 0.0f, textured ? m_settings.sizeAtBirth : 0.0f,
        textured ? m_settings.sizeAtDeath : 0.0f, 256.0f, 2.0f, 37.0f, 0.0020833334f, 0.0f, 1.0f, 0.0f, 0.0f, birth.r,
        birth.g, birth.b, birth.a, death.r, death.g, death.b, death.a,
        // The sine series, for shaders that have no sine of their own.
        1.0f, -0.16666667f, 0.00833333f, -0.00019841f};
    std::copy(std::begin(values), std::end(values), header.begin());
}

void CSkEntity_Particle_Sprite::PlaceBounds()
{
    switch (static_cast<SkParticleEmitterType>(m_settings.type)) {
    case SkParticleEmitterType::Box: SetLocalBounds({m_emissionPoint, SkMath_MaxComponent(m_settings.extents)}); break;
    case SkParticleEmitterType::Point:
    case SkParticleEmitterType::PointAlias:
    case SkParticleEmitterType::Sphere: SetLocalBounds({m_emissionPoint, m_settings.radius}); break;
    default: break;
    }
}
