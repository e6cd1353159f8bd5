#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

#include <array>
#include <vector>

class SkChunkReader;
class SkChunkWriter;

/// A repeatable pseudo-random function of a point. Any number of threads may evaluate one that is not being changed.
class CSkNoise_Base : public ISkObject {
public:
    SK_CLASS(CSkNoise_Base, ISkObject);
    SK_CLASS_GUID(0x74E25CB9, 0x1F274D5D, 0x97D034E8, 0x25967C3A);

    virtual float Evaluate(float x, float y, float z) const = 0;

    /// The chunk of the object's own class, which holds that of this one and then its fields.
    bool SerializeFrom(ISkStream& stream) final;
    bool SerializeTo(ISkStream& stream) const final;

private:
    virtual void ReadFields(SkChunkReader&) {}
    virtual void WriteFields(SkChunkWriter&) const {}
};

/// Gradient noise, from about -1 to 1 and 0 at every whole point.
class CSkNoise_Perlin : public CSkNoise_Base {
public:
    SK_STREAMED_CLASS(CSkNoise_Perlin, CSkNoise_Base);

    CSkNoise_Perlin() { Reseed(0); }

    /// Rebuilds the tables. It leaves the stored seed alone, and reading a stream does not call it.
    void Reseed(std::int32_t seed);
    std::int32_t GetSeed() const { return m_seed; }
    void SetSeed(std::int32_t seed) { m_seed = seed; }

    float Evaluate(float x, float y, float z) const override { return Noise3({x, y, z}); }
    float Noise3(const CSkVector3& point) const;

private:
    void ReadFields(SkChunkReader& in) override;
    void WriteFields(SkChunkWriter& out) const override;

    std::int32_t m_seed = 0;
    std::array<std::uint8_t, 256> m_permutation;
    std::array<CSkVector3, 256> m_gradients;
};

/// A spline through a random value at every whole point, from about -1 to 1.
class CSkNoise_Value : public CSkNoise_Base {
public:
    SK_STREAMED_CLASS(CSkNoise_Value, CSkNoise_Base);

    CSkNoise_Value() { BuildTables(); }

    float Evaluate(float x, float y, float z) const override;

private:
    void BuildTables();

    std::array<std::uint8_t, 256> m_permutation;
    std::array<float, 256> m_values;
};

/// The distance, at most 1, to the nearest of some points scattered over the x-y plane.
class CSkNoise_Worley : public CSkNoise_Base {
public:
    SK_STREAMED_CLASS(CSkNoise_Worley, CSkNoise_Base);

    CSkNoise_Worley();

    float Evaluate(float x, float y, float z) const override;

private:
    struct Fields {
        float frequency = 1.0f;
        std::int32_t seed = 0;
        std::int32_t unused = 32;
    };

    void ReadFields(SkChunkReader& in) override;
    void WriteFields(SkChunkWriter& out) const override;
    /// The squared distances to the four nearest points, nearest first.
    using Nearest = std::array<float, 4>;

    float Cellular2D(float x, float y) const;
    void AddSamples(std::int32_t cellX, std::int32_t cellY, float x, float y, Nearest& nearest) const;
    void ShuffleTable(std::int32_t seed);

    Fields m_fields;
    std::array<std::uint8_t, 256> m_pointCounts;
};

/// A grid of bytes that repeats over the x-y plane, as -1 to 1. Without a grid it is 0.
class CSkNoise_Texture : public CSkNoise_Base {
public:
    SK_STREAMED_CLASS(CSkNoise_Texture, CSkNoise_Base);

    float Evaluate(float x, float y, float z) const override;

private:
    void ReadFields(SkChunkReader& in) override;
    void WriteFields(SkChunkWriter& out) const override;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint8_t> m_grid;
};
