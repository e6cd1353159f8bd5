#pragma once

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/math/Vector2.h"
#include "engine/math/noise/Noise.h"

/// A function of a point that is built from octaves of a noise, or from other fractals; or a post-effect, which
/// reshapes the value that it is given as x. Any number of threads may evaluate one that is not being changed.
class CSkFractal_Base : public ISkObject {
public:
    SK_CLASS(CSkFractal_Base, ISkObject);
    SK_CLASS_GUID(0xD53B2D58, 0x2C3B4FDE, 0xAEF37F03, 0xB22BE1D5);

    /// The point is multiplied by this first.
    float GetFrequency() const { return m_frequency; }
    void SetFrequency(float frequency) { m_frequency = frequency; }
    /// The result is (value + output offset) x output scale.
    float GetOutputOffset() const { return m_outputOffset; }
    void SetOutputOffset(float offset) { m_outputOffset = offset; }
    float GetOutputScale() const { return m_outputScale; }
    void SetOutputScale(float scale) { m_outputScale = scale; }
    /// Only a composite moves the point by these.
    float GetOffsetX() const { return m_offset.x; }
    void SetOffsetX(float offset) { m_offset.x = offset; }
    float GetOffsetY() const { return m_offset.y; }
    void SetOffsetY(float offset) { m_offset.y = offset; }
    /// No noise counts as one that is 0 everywhere.
    CSkNoise_Base* GetNoise() const { return m_noise.Get(); }
    void SetNoise(CSkNoise_Base* noise) { m_noise = noise; }

    virtual float Evaluate(float x, float y, float z) const = 0;

    /// The chunk of the object's own class, which holds that of this one and then its fields.
    bool SerializeFrom(ISkStream& stream) final;
    bool SerializeTo(ISkStream& stream) const final;

protected:
    explicit CSkFractal_Base(float frequency = 1.0f) : m_frequency(frequency) {}

    float Output(float value) const { return (m_outputOffset + value) * m_outputScale; }

private:
    virtual std::int32_t GetVersion() const { return 1; }
    virtual void ReadFields(SkChunkReader&, std::int32_t /*version*/) {}
    virtual void WriteFields(SkChunkWriter&) const {}

    float m_frequency;
    float m_outputOffset = 0.0f;
    float m_outputScale = 1.0f;
    CSkVector2 m_offset;
    SkRef<CSkNoise_Base> m_noise;
};

/// A fractal whose own fields are one record, in memory as in a stream.
template <class Parameters>
class SkFractalWith : public CSkFractal_Base {
public:
    Parameters parameters;

protected:
    explicit SkFractalWith(float frequency = 1.0f, const Parameters& defaults = {})
        : CSkFractal_Base(frequency), parameters(defaults)
    {}

private:
    void ReadFields(SkChunkReader& in, std::int32_t) override { parameters = in.Read<Parameters>(); }
    void WriteFields(SkChunkWriter& out) const override { out.Write(parameters); }
};

/// Octave i has lacunarity^i times the frequency of the first, and that to the power of -H times its weight.
struct SkSpectrum {
    static constexpr float kMaxOctaves = 31.0f;

    float h = 1.0f;
    float lacunarity = 2.0f;
    float octaves = 4.0f; ///< May have a fraction. More than kMaxOctaves count as that many.
};

struct SkOffsetSpectrum {
    SkSpectrum spectrum;
    float offset = 1.0f;
};

struct SkRidgeParameters {
    SkSpectrum spectrum;
    float offset = 1.0f;
    float gain = 2.0f;
};

struct SkShapeParameters {
    enum class Wave : std::int32_t { Sine, Cosine }; ///< Any other is flat.

    Wave waveX = Wave::Sine;
    Wave waveY = Wave::Sine;
    SkSpectrum spectrum{.octaves = 1.0f};
};

/// The sum of the octaves.
class CSkFractal_fBm : public SkFractalWith<SkSpectrum> {
public:
    SK_STREAMED_CLASS(CSkFractal_fBm, CSkFractal_Base);
    CSkFractal_fBm() : SkFractalWith(0.01f) {}
    float Evaluate(float x, float y, float z) const override;
};

/// The product of the octaves.
class CSkFractal_Multifractal : public SkFractalWith<SkOffsetSpectrum> {
public:
    SK_STREAMED_CLASS(CSkFractal_Multifractal, CSkFractal_Base);
    float Evaluate(float x, float y, float z) const override;
};

/// Rougher where it is high.
class CSkFractal_HeteroTerrain : public SkFractalWith<SkOffsetSpectrum> {
public:
    SK_STREAMED_CLASS(CSkFractal_HeteroTerrain, CSkFractal_Base);
    CSkFractal_HeteroTerrain() : SkFractalWith(0.01f, {{.h = 0.5f}, 0.0f}) {}
    float Evaluate(float x, float y, float z) const override;
};

/// Smooth in its valleys at every height.
class CSkFractal_HybridMultifractal : public SkFractalWith<SkOffsetSpectrum> {
public:
    SK_STREAMED_CLASS(CSkFractal_HybridMultifractal, CSkFractal_Base);
    CSkFractal_HybridMultifractal() : SkFractalWith(1.0f, {{}, 0.01f}) {}
    float Evaluate(float x, float y, float z) const override;
};

/// Sharp crests where the noise crosses 0.
class CSkFractal_RidgedMultifractal : public SkFractalWith<SkRidgeParameters> {
public:
    SK_STREAMED_CLASS(CSkFractal_RidgedMultifractal, CSkFractal_Base);
    CSkFractal_RidgedMultifractal() : SkFractalWith(0.005f) {}
    float Evaluate(float x, float y, float z) const override;
};

/// Octaves of a wave along x plus one along y, without noise.
class CSkFractal_Shapes : public SkFractalWith<SkShapeParameters> {
public:
    SK_STREAMED_CLASS(CSkFractal_Shapes, CSkFractal_Base);
    CSkFractal_Shapes() : SkFractalWith(0.01f) {}
    float Evaluate(float x, float y, float z) const override;
};

/// Applies its children, which only a stream can give it, to a value that starts as 0.
class CSkFractal_Composite : public CSkFractal_Base {
public:
    SK_STREAMED_CLASS(CSkFractal_Composite, CSkFractal_Base);

    enum class Operation : std::int32_t {
        Add = 1,
        Subtract,
        Multiply,
        Divide,
        Replace,
        Reshape, ///< The child is a post-effect.
        WarpX,   ///< Moves the point for the later children, in units of the next one's wavelength.
        WarpY,
    };

    float Evaluate(float x, float y, float z) const override;

private:
    struct Child {
        Operation operation;
        SkRef<CSkFractal_Base> fractal;
    };

    void ReadFields(SkChunkReader& in, std::int32_t version) override;
    void WriteFields(SkChunkWriter& out) const override;

    std::vector<Child> m_children;
};

class CSkFractal_PostFX_ABS : public CSkFractal_Base {
public:
    SK_STREAMED_CLASS(CSkFractal_PostFX_ABS, CSkFractal_Base);
    float Evaluate(float value, float, float) const override { return std::abs(value); }
};

class CSkFractal_PostFX_Square : public CSkFractal_Base {
public:
    SK_STREAMED_CLASS(CSkFractal_PostFX_Square, CSkFractal_Base);
    float Evaluate(float value, float, float) const override { return value * value; }
};

struct SkCutoffParameters {
    float threshold = 0.0f;
};

class CSkFractal_PostFX_Cutoff : public SkFractalWith<SkCutoffParameters> {
public:
    SK_STREAMED_CLASS(CSkFractal_PostFX_Cutoff, CSkFractal_Base);
    float Evaluate(float value, float, float) const override { return std::max(value, parameters.threshold); }
};

struct SkGainParameters {
    float gain = 0.0f; ///< 0.5 changes nothing; more gives more contrast.
};

/// For values from 0 to 1.
class CSkFractal_PostFX_Gain : public SkFractalWith<SkGainParameters> {
public:
    SK_STREAMED_CLASS(CSkFractal_PostFX_Gain, CSkFractal_Base);
    float Evaluate(float value, float, float) const override;
};

/// Sends a range of values through a curve in the unit square, to -1 .. 1.
class CSkFractal_PostFX_Remap : public CSkFractal_Base {
public:
    SK_STREAMED_CLASS(CSkFractal_PostFX_Remap, CSkFractal_Base);

    float Evaluate(float value, float, float) const override;
    /// 0 before the first point, and the last point's y after the last.
    float EvaluateCurve(float t) const;

private:
    std::int32_t GetVersion() const override { return 2; }
    void ReadFields(SkChunkReader& in, std::int32_t version) override;
    void WriteFields(SkChunkWriter& out) const override;

    float m_inputMin = -1.0f;
    float m_inputMax = 1.0f;
    std::vector<CSkVector2> m_points{{0.0f, 0.0f}, {0.33f, 0.33f}, {0.66f, 0.66f}, {0.99f, 0.99f}}; ///< By ascending x.
};
