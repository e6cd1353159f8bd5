#pragma once

#include "engine/core/Object.h"

#include <string>

class ISkMaterial;
class ISkMesh;
class ISkTexture;

/// A kind of doodad: the model whose first mesh it repeats, and the atlas that it is drawn with. Any thread may read
/// one, which loads nothing; everything else belongs to the main thread.
class CSkDoodad_Template final : public ISkObject {
public:
    SK_CLASS(CSkDoodad_Template, ISkObject);
    SK_CLASS_GUID(0x4364739B, 0xC48347A8, 0x97576289, 0xB3C38299);
    SK_CLONEABLE();

    CSkDoodad_Template();

    /// What chunks know the template by. Unlike that of other objects, it is streamed and cloned.
    const CSkGUID& GetGUID() const override { return m_id; }
    void SetGUID(const CSkGUID& id) { m_id = id; }

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    // An empty text stands for none. The setters of the model and the texture load them at once.
    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name) { m_name = name; }
    const std::string& GetModelName() const { return m_modelName; }
    void SetModelName(std::string_view name);
    const std::string& GetAtlasTextureName() const { return m_textureName; }
    void SetAtlasTexture(std::string_view name);

    /// Both are at least 1, whatever is stored.
    std::int32_t GetAtlasColumns() const { return std::max(m_atlasColumns, 1); }
    std::int32_t GetAtlasRows() const { return std::max(m_atlasRows, 1); }
    void SetAtlasSize(std::int32_t columns, std::int32_t rows);

    /// Takes the mesh and the material anew from the first renderable of the model.
    void LoadMesh();
    void LoadTexture();
    // Null until they are loaded, and when they cannot be.
    ISkMesh* GetMesh() const { return m_mesh.Get(); }
    ISkMaterial* GetMaterial() const { return m_material.Get(); }
    ISkTexture* GetTexture() const { return m_texture.Get(); }

private:
    ~CSkDoodad_Template() override;

    CSkGUID m_id;
    std::string m_name;
    std::string m_modelName;
    std::string m_textureName;
    std::int32_t m_atlasColumns = 1;
    std::int32_t m_atlasRows = 1;

    SkRef<ISkMesh> m_mesh;
    SkRef<ISkMaterial> m_material;
    SkRef<ISkTexture> m_texture;
};
