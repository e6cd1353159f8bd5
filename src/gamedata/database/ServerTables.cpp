#include "gamedata/database/ServerTables.h"

#include "gamedata/database/ObjectDataClass.h"
#include "util/BlockPacking.h"
#include "util/LogFile.h"

namespace {

std::map<std::string, std::string, std::less<>> g_textOverrides;
std::map<std::string, ExchangeMoneyRow, std::less<>> g_exchangeMoney;
std::vector<std::pair<std::int32_t, std::int32_t>> g_houseEnergy;

/// Nothing when the block is damaged, empty or holds more than `count` rows. Rows that it lacks are zeros.
template <class Row>
std::vector<Row> UnpackRows(std::int32_t count, ByteView packed, std::string_view errorText)
{
    if (count <= 0)
        return {};
    // No packed byte stands for more than this, which bounds what a wrong count can make us allocate.
    constexpr std::size_t kMostBytesPerPackedByte = 256;
    std::vector<Row> rows(std::min<std::size_t>(count, packed.size() * kMostBytesPerPackedByte / sizeof(Row) + 1));
    const std::span bytes(reinterpret_cast<std::uint8_t*>(rows.data()), rows.size() * sizeof(Row));
    if (UnpackBuffer(packed, bytes).value_or(0) == 0) {
        LogPrint(2, "ObjectDataClass", errorText);
        return {};
    }
    return rows;
}

void BuildHouseEnergyList()
{
    g_houseEnergy.clear();
    for (int number = 0;; ++number) {
        const std::string key = FormatText("HouseEnergy%02d", number);
        const std::pair values(GetExchangeMoneyKeyValue(key, 0), GetExchangeMoneyKeyValue(key, 1));
        if (values.first == 0 || values.second == 0)
            return;
        g_houseEnergy.push_back(values);
    }
}

} // namespace

bool SetDBStringTable(std::int32_t count, ByteView packed)
{
    const auto rows = UnpackRows<TextOverrideRow>(count, packed, "SetDBStringTable RetSize = 0 DataError!!\n");
    if (rows.empty())
        return false;
    g_textOverrides.clear();
    for (const TextOverrideRow& row : rows) {
        if (!row.Key.IsEmpty())
            g_textOverrides[std::string(row.Key.View())] = row.Text.View();
    }
    GameData().BuildAccountStoreTypes();
    return true;
}

const char* FindTextOverride(std::string_view key)
{
    const std::string* text = EntryFor(g_textOverrides, key);
    return text ? text->c_str() : nullptr;
}

bool SetExhcnageMoneyKeyValue(std::int32_t count, ByteView packed)
{
    const auto rows = UnpackRows<ExchangeMoneyRow>(count, packed, "SetExhcnageMoneyKeyValue RetSize = 0 DataError!!\n");
    if (rows.empty())
        return false;
    g_exchangeMoney.clear();
    for (const ExchangeMoneyRow& row : rows)
        g_exchangeMoney[std::string(row.Key.View())] = row;
    BuildHouseEnergyList();
    return true;
}

std::int32_t GetExchangeMoneyKeyValue(std::string_view key, int index)
{
    const ExchangeMoneyRow* row = FindExchangeMoneyRow(key);
    return row ? ValueOr(EntryAt(std::span(row->Value), index)) : 0;
}

const ExchangeMoneyRow* FindExchangeMoneyRow(std::string_view key)
{
    return EntryFor(g_exchangeMoney, key);
}

const std::vector<std::pair<std::int32_t, std::int32_t>>& GetHouseEnergyList()
{
    return g_houseEnergy;
}

void ClearServerTables()
{
    g_textOverrides.clear();
    g_exchangeMoney.clear();
    g_houseEnergy.clear();
    GameData().BuildAccountStoreTypes();
}
