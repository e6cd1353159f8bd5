#pragma once

#include "engine/core/MemoryStream.h"
#include "engine/core/Object.h"

/// Named tables, each of which maps keys of one length to records of any length. Any thread.
///
/// A table is addressed by its index, and one that does not exist behaves like an empty table that cannot be changed.
/// Give a key as `BytesOf(key)`: bytes beyond the table's key length are ignored, and too few match nothing.
/// Table names are compared without regard to letter case.
class CSkDataStore_Base : public ISkObject {
public:
    SK_CLASS(CSkDataStore_Base, ISkObject);
    SK_CLASS_GUID("CAC22FD3-4363-66BB-BA1B-028657168F08");

    static constexpr int kNoTable = -1;
    static constexpr int kReadOnly = -2;

    /// The first table of this name and key length, which is added if there is none. kReadOnly when it would have to
    /// be added to a read-only store, kNoTable when that fails for another reason.
    virtual int CreateTable(std::string_view name, int keyLength) = 0;
    /// Removes the first table of this name. The tables after it move down by one.
    virtual bool DeleteTable(std::string_view name) = 0;
    /// The first table of this name, or kNoTable.
    virtual int FindTable(std::string_view name) const = 0;

    virtual int GetKeyLength(int table) const = 0;
    virtual int GetTableCount() const = 0;
    /// Null when there is no such table. Valid until the table is deleted.
    virtual const char* GetTableName(int table) const = 0;
    virtual int GetTableKeyLength(int table) const = 0;
    virtual int GetRecordCount(int table) const = 0;

    /// A copy of the record, standing at its start; null when there is none or it cannot be read.
    virtual std::unique_ptr<CSkMemoryStream> Retrieve(int table, ByteView key) = 0;

    /// Positions run from 0 to GetRecordCount - 1. They are not in key order, and change when a key comes or goes.
    /// A record above 1 MiB is refused here; Retrieve has no such limit.
    virtual std::unique_ptr<CSkMemoryStream> RetrieveByIndex(int table, int position) = 0;
    /// Give the destination as `WritableBytesOf(key)`. False when it is shorter than the table's keys.
    virtual bool GetKeyByIndex(int table, int position, std::span<std::uint8_t> key) = 0;

    /// Makes the whole of the stream the record of the key, and leaves the stream at its end.
    virtual bool Store(int table, ByteView key, ISkStream& record) = 0;
    virtual bool Delete(int table, ByteView key) = 0;
    virtual bool DeleteAllRecords(int table) = 0;

    /// Copies the records of every table of this name into the like table of `target`, but for those that
    /// RetrieveByIndex refuses. False when the target would not take one.
    bool CopyTable(CSkDataStore_Base& target, std::string_view name);

private:
    bool CopyRecords(int table, CSkDataStore_Base& target);
};
