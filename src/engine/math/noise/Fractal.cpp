#include "engine/math/noise/Fractal.h"

#include "engine/core/ObjectFactory.h"
#include "engine/math/Spline.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Fractal_fBm, CSkFractal_fBm);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_Multifractal, CSkFractal_Multifractal);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_HeteroTerrain, CSkFractal_HeteroTerrain);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_HybridMultifractal, CSkFractal_HybridMultifractal);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_RidgedMultifractal, CSkFractal_RidgedMultifractal);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_Shapes, CSkFractal_Shapes);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_Composite, CSkFractal_Composite);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_PostFX_ABS, CSkFractal_PostFX_ABS);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_PostFX_Square, CSkFractal_PostFX_Square);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_PostFX_Cutoff, CSkFractal_PostFX_Cutoff);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_PostFX_Gain, CSkFractal_PostFX_Gain);
SK_OBJECT_MODULE(CSkObjectModule_Fractal_PostFX_Remap, CSkFractal_PostFX_Remap);

namespace {

constexpr std::int32_t kBaseVersionWithOffsets = 2;
constexpr std::int32_t kRemapVersionWithPoints = 2;

/// Steps a point through the octaves of a spectrum.
class Octave {
public:
    Octave(const CSkFractal_Base& fractal, const SkSpectrum& spectrum, const CSkVector3& point)
        : m_noise(fractal.GetNoise()), m_spectrum(spectrum), m_point(point * fractal.GetFrequency())
    {
        m_spectrum.octaves = std::min(spectrum.octaves, SkSpectrum::kMaxOctaves);
    }

    /// A count with a fraction is rounded up here; Remainder then weighs the octave after that.
    bool IsWanted() const { return m_spectrum.octaves > m_index; }
    float Remainder() const { return m_spectrum.octaves - std::trunc(m_spectrum.octaves); }

    const CSkVector3& Point() const { return m_point; }
    float Noise() const { return m_noise ? m_noise->Evaluate(m_point.x, m_point.y, m_point.z) : 0.0f; }
    float Weight() const { return std::pow(m_frequency, -m_spectrum.h); }
    /// What a fraction of this octave adds.
    float Partial(float signal) const { return Remainder() != 0.0f ? Remainder() * signal * Weight() : 0.0f; }

    void Next()
    {
        m_point *= m_spectrum.lacunarity;
        m_frequency *= m_spectrum.lacunarity;
        m_index += 1.0f;
    }

private:
    const CSkNoise_Base* m_noise;
    SkSpectrum m_spectrum;
    CSkVector3 m_point;
    float m_frequency = 1.0f;
    float m_index = 0.0f;
};

template <class Signal>
float SumOf(Octave octave, const Signal& signal)
{
    float sum = 0.0f;
    for (; octave.IsWanted(); octave.Next())
        sum += signal(octave) * octave.Weight();
    return sum + octave.Partial(signal(octave));
}

} // namespace

bool CSkFractal_Base::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    const auto version = in.Read<std::int32_t>();
    in.Guid();
    const auto baseVersion = in.Read<std::int32_t>();
    if (!in.BaseChunk(*this))
        return false;

    m_frequency = in.Read<float>();
    m_outputOffset = in.Read<float>();
    m_outputScale = in.Read<float>();
    if (baseVersion >= kBaseVersionWithOffsets)
        m_offset = in.Read<CSkVector2>();
    m_noise = in.Flag() ? in.Object<CSkNoise_Base>() : nullptr;
    ReadFields(in, version);
    return in.Ok();
}

bool CSkFractal_Base::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(GetClassGUID(), GetVersion()).Header(kClassGuid, kBaseVersionWithOffsets).BaseChunk(*this);
    out.Write(m_frequency).Write(m_outputOffset).Write(m_outputScale).Write(m_offset).Flag(m_noise != nullptr);
    if (m_noise)
        out.Object(*m_noise);
    WriteFields(out);
    return out.Ok();
}

float CSkFractal_fBm::Evaluate(float x, float y, float z) const
{
    return Output(SumOf({*this, parameters, {x, y, z}}, [](const Octave& octave) { return octave.Noise(); }));
}

float CSkFractal_Shapes::Evaluate(float x, float y, float) const
{
    using Wave = SkShapeParameters::Wave;
    const auto wave = [](Wave kind, float angle) {
        return kind == Wave::Sine ? std::sin(angle) : kind == Wave::Cosine ? std::cos(angle) : 0.0f;
    };
    const auto waves = [&](const Octave& octave) {
        return wave(parameters.waveX, octave.Point().x) + wave(parameters.waveY, octave.Point().y);
    };
    Octave octave(*this, parameters.spectrum, {x, y, 0.0f});
    float sum = 0.0f;
    for (; octave.IsWanted(); octave.Next())
        sum += waves(octave) * octave.Weight();
    if (octave.Remainder() != 0.0f)
        sum += octave.Weight() * octave.Remainder() * waves(octave);
    return Output(sum);
}

float CSkFractal_Multifractal::Evaluate(float x, float y, float z) const
{
    Octave octave(*this, parameters.spectrum, {x, y, z});
    float value = 1.0f;
    for (; octave.IsWanted(); octave.Next())
        value *= octave.Noise() * parameters.offset;
    return Output(value + octave.Partial(octave.Noise()));
}

float CSkFractal_HeteroTerrain::Evaluate(float x, float y, float z) const
{
    Octave octave(*this, parameters.spectrum, {x, y, z});
    float value = octave.Noise() + parameters.offset;
    for (octave.Next(); octave.IsWanted(); octave.Next())
        value += (octave.Noise() + parameters.offset) * octave.Weight() * value;
    if (octave.Remainder() != 0.0f)
        value += octave.Remainder() * ((octave.Noise() + parameters.offset) * octave.Weight()) * value;
    return Output(value);
}

float CSkFractal_HybridMultifractal::Evaluate(float x, float y, float z) const
{
    Octave octave(*this, parameters.spectrum, {x, y, z});
    float value = octave.Noise() + parameters.offset;
    float weight = value;
    for (octave.Next(); octave.IsWanted(); octave.Next()) {
        weight = std::min(weight, 1.0f) * ((octave.Noise() + parameters.offset) * octave.Weight());
        value += weight;
    }
    return Output((value + octave.Partial(octave.Noise())) * 0.5f - 1.0f);
}

float CSkFractal_RidgedMultifractal::Evaluate(float x, float y, float z) const
{
    Octave octave(*this, parameters.spectrum, {x, y, z});
    const auto ridge = [&] {
        const float height = parameters.offset - std::abs(octave.Noise());
        return height * height;
    };
    float signal = ridge();
    float value = signal;
    for (octave.Next(); octave.IsWanted(); octave.Next()) {
        signal = ridge() * std::clamp(signal * parameters.gain, 0.0f, 1.0f);
        value += signal * octave.Weight();
    }
    return Output((value - 1.0f) * 0.5f);
}

float CSkFractal_Composite::Evaluate(float x, float y, float z) const
{
    CSkVector3 point = CSkVector3(x + GetOffsetX(), y + GetOffsetY(), z) * GetFrequency();
    float value = 0.0f;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const CSkFractal_Base& child = *m_children[i].fractal;
        const auto sample = [&] { return child.Evaluate(point.x, point.y, point.z); };
        const auto warp = [&] {
            return i + 1 < m_children.size() ? sample() / m_children[i + 1].fractal->GetFrequency() : 0.0f;
        };
        switch (m_children[i].operation) {
        case Operation::Add: value += sample(); break;
        case Operation::Subtract: value -= sample(); break;
        case Operation::Multiply: value *= sample(); break;
        case Operation::Divide: value /= sample(); break;
        case Operation::Replace: value = sample(); break;
        case Operation::Reshape: value = child.Evaluate(value, 0.0f, 0.0f); break;
        case Operation::WarpX: point.x += warp(); break;
        case Operation::WarpY: point.y += warp(); break;
        }
    }
    return Output(value);
}

void CSkFractal_Composite::ReadFields(SkChunkReader& in, std::int32_t)
{
    m_children.clear();
    for (std::size_t left = in.Count(sizeof(Operation) + sizeof(SkGuidBytes)); left > 0 && in.Ok(); --left) {
        if (Child child{in.Read<Operation>(), in.Object<CSkFractal_Base>()}; child.fractal)
            m_children.push_back(std::move(child));
    }
}

void CSkFractal_Composite::WriteFields(SkChunkWriter& out) const
{
    out.Count(m_children.size());
    for (const Child& child : m_children)
        out.Write(child.operation).Object(*child.fractal);
}

float CSkFractal_PostFX_Gain::Evaluate(float value, float, float) const
{
    if (value < 0.001f || value > 0.999f)
        return value < 0.5f ? 0.0f : 1.0f;
    const float exponent = std::log(1.0f - parameters.gain) / std::log(0.5f);
    const float fromEnd = 0.5f * std::pow(2.0f * std::min(value, 1.0f - value), exponent);
    return value < 0.5f ? fromEnd : 1.0f - fromEnd;
}

float CSkFractal_PostFX_Remap::Evaluate(float value, float, float) const
{
    const float range = m_inputMax - m_inputMin;
    return 2.0f * EvaluateCurve(range > 0.0f ? (value - m_inputMin) / range : 0.0f) - 1.0f;
}

float CSkFractal_PostFX_Remap::EvaluateCurve(float t) const
{
    t = std::clamp(t, 0.0f, 1.0f);
    const auto after = std::ranges::find_if(m_points, [&](const CSkVector2& point) { return point.x > t; });
    if (after == m_points.begin())
        return 0.0f;
    const auto before = after - 1;
    if (after == m_points.end())
        return before->y;

    const auto previous = before == m_points.begin() ? before : before - 1;
    const auto next = after + 1 == m_points.end() ? after : after + 1;
    return SkSpline_CatmullRom(previous->y, before->y, after->y, next->y, (t - before->x) / (after->x - before->x));
}

void CSkFractal_PostFX_Remap::ReadFields(SkChunkReader& in, std::int32_t version)
{
    m_inputMin = in.Read<float>();
    m_inputMax = in.Read<float>();
    if (version >= kRemapVersionWithPoints)
        m_points = in.Array<CSkVector2>();
}

void CSkFractal_PostFX_Remap::WriteFields(SkChunkWriter& out) const
{
    out.Write(m_inputMin).Write(m_inputMax).Array(m_points);
}
