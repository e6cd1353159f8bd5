#pragma once

// The lists of pieces that templates and motions own.

#include "engine/core/ChunkWriter.h"

/// Fails the reader unless each is a T.
template <class T>
std::vector<SkRef<T>> SkACT_ReadList(SkChunkReader& in, std::size_t count)
{
    std::vector<SkRef<T>> list;
    while (in.Ok() && list.size() < count)
        list.push_back(in.RequiredObject<T>());
    return list;
}

template <class T>
void SkACT_WriteList(SkChunkWriter& out, const std::vector<SkRef<T>>& list)
{
    for (const SkRef<T>& piece : list)
        out.Object(*piece);
}

template <class T>
std::vector<SkRef<T>> SkACT_CloneList(const std::vector<SkRef<T>>& list)
{
    std::vector<SkRef<T>> clones;
    for (const SkRef<T>& piece : list)
        clones.push_back(SkClone(*piece));
    return clones;
}
