#pragma once

#include "gamedata/database/ObjDbFile.h"
#include "gamedata/schema/ObjectKinds.h"

// The files that the database needs in the folder "data", in the order in which it loads them.

struct ObjectFile {
    const char* name;
    ObjDbLoadMode mode;
    const ObjDbSchema& (*schema)();
    ObjectKind kind;
    ItemCategory itemClass = ItemCategory::Item; ///< Only for items.
};

std::span<const ObjectFile> GetObjectFiles();

/// The experience table is named twice, so that its rows win over those of the files between.
std::span<const char* const> GetTableFiles();
