#include "engine/files/DataStore.h"

#include "platform/text/Ascii.h"

bool CSkDataStore_Base::CopyTable(CSkDataStore_Base& target, std::string_view name)
{
    bool copied = true;
    for (int table = 0; table < GetTableCount(); ++table) {
        if (platform::EqualsIgnoreCase(GetTableName(table), name))
            copied &= CopyRecords(table, target);
    }
    return copied;
}

bool CSkDataStore_Base::CopyRecords(int table, CSkDataStore_Base& target)
{
    const int targetTable = target.CreateTable(GetTableName(table), GetKeyLength(table));
    if (targetTable < 0)
        return false;
    ByteBuffer key(GetKeyLength(table));
    for (int position = 0; position < GetRecordCount(table); ++position) {
        const auto record = RetrieveByIndex(table, position);
        if (record && !(GetKeyByIndex(table, position, key) && target.Store(targetTable, key, *record)))
            return false;
    }
    return true;
}
