#pragma once

#include "engine/core/Object.h"

#include <span>
#include <unordered_map>
#include <vector>

class CSkMesh;
class ISkMesh;

/// Keeps the pieces that skinned meshes are cut into for drawing, as cutting is slow. Main thread only.
class CSkSkinCache final : public ISkObject {
public:
    SK_CLASS(CSkSkinCache, ISkObject);
    SK_CLASS_GUID("FE27AC86-43AE-5176-A4FD-F886DE92C46C");

    /// How many purges an entry survives without a request.
    static constexpr std::int32_t kMaxAge = 500;

    CSkSkinCache();

    /// Cuts the mesh at its first request. Empty when it is to be drawn as it is, as every mesh is whose class is not
    /// exactly CSkMesh. Good until the next Purge or Clear.
    std::span<const SkRef<CSkMesh>> GetSubdividedMesh(const ISkMesh& mesh);
    /// Ages the entries. The renderer calls it once a frame.
    void Purge();
    void Clear();

protected:
    ~CSkSkinCache() override;

private:
    struct Entry {
        std::int32_t age = 0;
        std::vector<SkRef<CSkMesh>> pieces;
    };

    std::unordered_map<CSkGUID, Entry> m_entries;
};
