#pragma once

#include "engine/core/CriticalSection.h"
#include "engine/files/DataStore.h"
#include "platform/files/File.h"

#include <optional>

struct SkDataStorePlace;
struct SkDataStoreTable;

/// Tells of one retrieval, whether it found a record or not.
struct SkDataStoreEventArgs : SkEventArgs {
    std::string_view tableName;
    int keyLength = 0;            ///< Tells apart tables of the same name.
    ByteView key;                 ///< Empty for a retrieval by position.
    int position = -1;            ///< -1 for a retrieval by key.
    CSkMemoryStream* stream = {}; ///< What the caller is about to get, or null. Leave it at its start.
};

/// A data store in one file: a header, a directory of tables, an index for each table, and the records. What outgrows
/// its place moves to the end, and no space is ever used again. The indexes are held in memory; the file tells of new
/// records only after Flush, which the destructor calls too.
class CSkDataStore_Disk : public CSkDataStore_Base {
public:
    SK_CLASS(CSkDataStore_Disk, CSkDataStore_Base);
    SK_CLASS_GUID("319CB9B4-4600-4CB9-2220-6DA31DDF59D0");

    CSkDataStore_Disk();

    /// Makes an empty store, in place of any file at the path. Like Open, it works only while no file is open.
    bool Create(std::string_view path);
    /// Fails for a file whose header, directory or indexes are damaged.
    bool Open(std::string_view path, bool readOnly);
    bool Flush();

    /// Whether records that are placed from now on reserve just their size, and not whole blocks to grow in.
    void SetExactSizes(bool exact);

    /// Adds the source's tables to this store, and from now on stores here whatever is retrieved from there.
    void MirrorFrom(CSkDataStore_Disk& source);
    void StopMirroring();

    /// The handler runs after every retrieval, on the thread that asked and with the store unlocked. Handlers run one
    /// at a time, and none is still running when its removal returns.
    void RegisterRetrieveHandler(const CSkGUID& key, std::function<void(SkDataStoreEventArgs&)> handler);
    void UnregisterRetrieveHandler(const CSkGUID& key);

    int CreateTable(std::string_view name, int keyLength) override;
    bool DeleteTable(std::string_view name) override;
    int FindTable(std::string_view name) const override;
    int GetKeyLength(int table) const override;
    int GetTableCount() const override;
    const char* GetTableName(int table) const override;
    int GetTableKeyLength(int table) const override { return GetKeyLength(table); }
    int GetRecordCount(int table) const override;
    std::unique_ptr<CSkMemoryStream> Retrieve(int table, ByteView key) override;
    std::unique_ptr<CSkMemoryStream> RetrieveByIndex(int table, int position) override;
    bool GetKeyByIndex(int table, int position, std::span<std::uint8_t> key) override;
    bool Store(int table, ByteView key, ISkStream& record) override;
    bool Delete(int table, ByteView key) override;
    bool DeleteAllRecords(int table) override;

protected:
    ~CSkDataStore_Disk() override;

private:
    bool IsWritable() const { return m_file.IsOpen() && !m_readOnly; }
    SkDataStoreTable* TableAt(int table) const;
    int FindTable(std::string_view name, std::optional<int> keyLength) const;
    void Abandon();

    bool ReadTables();
    std::unique_ptr<CSkMemoryStream> ReadRecord(const SkDataStorePlace& place) const;
    bool WriteIndex(SkDataStoreTable& table);
    bool WriteDirectory();
    bool WriteHeader();
    /// Writes at `offset`, or with `relocate` at the end of the file, where `offset` then points if that succeeds.
    bool WriteRegion(std::int32_t& offset, bool relocate, ByteView bytes);

    void Announce(SkDataStoreEventArgs args);
    void OnSourceRetrieve(CSkDataStore_Disk& source, const SkDataStoreEventArgs& args);

    mutable CSkThread_CriticalSection m_lock;
    platform::File m_file;
    bool m_readOnly = false;
    bool m_exactSizes = false;
    std::int32_t m_directoryOffset = 0;
    std::int32_t m_directoryCapacity = 0;
    std::vector<std::unique_ptr<SkDataStoreTable>> m_tables;
    SkRef<CSkDataStore_Disk> m_mirrorSource;

    /// Handlers call into stores, so this is never taken while the lock of a store is held.
    CSkThread_CriticalSection m_eventLock;
    CSkEvent<SkDataStoreEventArgs> m_retrieveEvent;
};
