#pragma once

#include "engine/collision/MeshStructures.h"
#include "engine/scene/Model.h"
#include "sample/models/Shape.h"
#include "support/scene/TestScene.h"

/// A model of the shape that answers triangle queries, as ground does.
inline SkRef<CSkModel> SolidModel(const sample::Shape& shape, gfx::Color color, const CSkVector3& position = {})
{
    const SkRef<CSkMesh> mesh = shape.ToMesh();
    const auto structure = SkNew<CSkCollisionStructure_Quadtree>();
    structure->BuildFromMesh(mesh.Get());
    mesh->SetCollisionStructure(structure.Get());
    const auto model = SkNew<CSkModel>();
    model->AddMesh(*mesh, *TestScene::Material(color));
    model->SetTranslation(position);
    return model;
}

/// A texture of one colour inside a clear border, so that clamped coordinates beyond it draw nothing.
inline SkRef<ISkTexture> FramedTexture(gfx::Color color, std::uint32_t size = 16)
{
    gfx::Image image(size, size, 0);
    for (std::uint32_t y = 1; y + 1 < size; ++y) {
        for (std::uint32_t x = 1; x + 1 < size; ++x)
            image.At(x, y) = color;
    }
    return TestScene::Texture(image);
}
