#include "sample/world/WorldWriter.h"

#include "engine/world/doodads/DoodadTemplate.h"
#include "engine/world/terrain/TerrainTables.h"

// Apart from the rest of the writer, so that a world without doodads needs nothing of them.

namespace sample {

void WorldWriter::AddDoodadTemplate(const DoodadKind& kind)
{
    const auto doodad = SkNew<CSkDoodad_Template>();
    doodad->SetGUID(kind.id);
    doodad->SetName(kind.name);
    doodad->SetModelName(kind.modelName);
    doodad->SetAtlasTexture(kind.textureName);
    doodad->SetAtlasSize(kind.atlasColumns, kind.atlasRows);
    Put(SkTerrainTable::kDoodadTemplates, kind.id.GetBytes(), *doodad);
}

} // namespace sample
