#pragma once

#include "engine/resources/Mesh.h"

class CSkMemoryStream;
class Gr2Curve;

/// A mesh whose positions and texture coordinates follow a curve for each vertex. It comes only from a stream, and its
/// clone is a plain mesh with the vertices of the moment.
class CSkMorphingMesh : public CSkMesh {
public:
    SK_STREAMED_CLASS(CSkMorphingMesh, CSkMesh);

    CSkMorphingMesh();
    ~CSkMorphingMesh() override;

    bool IsVertexDataDynamic() const override { return true; }
    /// Rewrites the first morph target. False without one.
    bool UpdateMorph(float time) override;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    struct Curves;

    std::unique_ptr<Curves> m_curves;
};

/// A whole GR2 file with the curve as its root; null when it cannot be written.
std::unique_ptr<CSkMemoryStream> SkMorph_WriteCurve(const Gr2Curve& curve);
/// Null when the file is damaged.
std::unique_ptr<Gr2Curve> SkMorph_ReadCurve(const CSkMemoryStream& file);
