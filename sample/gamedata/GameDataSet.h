#pragma once

#include "engine/core/ByteReader.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <map>

namespace sample {

/// The contents of a data folder, to be put together in code and written as every file that the database needs.
class GameDataSet {
public:
    /// Of the one string table.
    static constexpr std::string_view kLanguage = "ENUS";

    /// The bytes of each file, by its path below the client's folder.
    using Files = std::map<std::string, ByteBuffer>;

    /// A record that every country sees and anyone may use, and that is otherwise zeros. It replaces one with the same
    /// id. The reference lasts as long as the set.
    GameObjDbStructEx& Add(ObjectKind kind, std::int32_t id, std::string_view name = {});
    /// The same for an item, which does not stack.
    GameObjDbStructEx& AddItem(ItemCategory itemClass, std::int32_t id, std::string_view name = {});
    /// Throws when there is none.
    GameObjDbStructEx& Object(std::int32_t id) { return m_objects.at(id); }
    const GameObjDbStructEx& Object(std::int32_t id) const { return m_objects.at(id); }

    template <RawData Row>
    void SetRow(TableId table, int index, const Row& row)
    {
        m_rows[table][index].assign(BytesOf(row).begin(), BytesOf(row).end());
    }

    /// After the table's last row.
    template <RawData Row>
    void AddRow(TableId table, const Row& row)
    {
        SetRow(table, m_rows[table].empty() ? 0 : m_rows[table].rbegin()->first + 1, row);
    }

    /// Takes every row out of the table.
    void ClearRows(TableId table) { m_rows.erase(table); }

    void SetConstant(std::string_view name, std::int32_t value);
    void SetString(std::string_view key, std::string_view text) { m_strings[std::string(key)] = text; }
    void RemoveString(std::string_view key) { m_strings.erase(std::string(key)); }
    /// A localised field of an object, by its name in lower case.
    void SetText(std::int32_t id, std::string_view field, std::string_view text);
    /// The text of the string table's key, or of an object's field; empty when there is none.
    std::string String(std::string_view key) const;
    std::string Text(std::int32_t id, std::string_view field) const;

    Files Build() const;

private:
    std::map<std::int32_t, GameObjDbStructEx> m_objects;
    std::map<TableId, std::map<int, ByteBuffer>> m_rows;
    std::map<std::string, std::string> m_strings;
};

// These make the folders on the way, and throw std::runtime_error when they cannot write.

void SaveLooseFiles(const GameDataSet::Files& files, std::string_view root);
/// Writes the package in which the database looks for its files.
void SaveDataPackage(const GameDataSet::Files& files, std::string_view root);

} // namespace sample
