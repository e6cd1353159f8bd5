#pragma once

#include "engine/core/ByteReader.h"
#include "gamedata/schema/FieldTypes.h"

#include <utility>

// The tables that the servers send. Each message replaces its table whole, a message that cannot be unpacked changes
// nothing, and a reload of the database leaves them alone. Main thread only.

struct TextOverrideRow {
    CharArray<32> Key;
    CharArray<256> Text;
};

struct ExchangeMoneyRow {
    CharArray<32> Key;
    std::int32_t Value[4];
};

/// Takes `count` packed TextOverrideRows, which win over the string table from now on. Earlier results of
/// ObjectDataClass::GetString may be gone afterwards; the texts of records are not.
bool SetDBStringTable(std::int32_t count, ByteView packed);
/// Null when the servers have sent no text for the key.
const char* FindTextOverride(std::string_view key);

/// Takes `count` packed ExchangeMoneyRows.
bool SetExhcnageMoneyKeyValue(std::int32_t count, ByteView packed);
/// 0 for an absent key or an index outside 0 to 3.
std::int32_t GetExchangeMoneyKeyValue(std::string_view key, int index);
/// Null for an absent key.
const ExchangeMoneyRow* FindExchangeMoneyRow(std::string_view key);
/// The first two values of the numbered house-energy rows, up to the first row that lacks one.
const std::vector<std::pair<std::int32_t, std::int32_t>>& GetHouseEnergyList();

/// Back to the state before any server has spoken.
void ClearServerTables();
