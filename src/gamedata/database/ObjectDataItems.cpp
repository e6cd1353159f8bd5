#include "gamedata/database/ObjectDataClass.h"

#include "gamedata/role/ItemFieldStruct.h"
#include "platform/text/Unicode.h"
#include "util/Format.h"

namespace {

constexpr std::size_t kMaxLinkNameSize = 255;
/// The flag word of an item that has no flags of its own, and goes by its record.
constexpr std::uint32_t kFlagsFromRecord = 0xFFFFFFFF;

} // namespace

bool ObjectDataClass::GetMoneyItemText(const ItemFieldStruct* item, std::string& text) const
{
    const GameObjDbStructEx* record = item ? GetObj(item->ObjID) : nullptr;
    if (!record)
        return false;
    if (item->ObjID == m_constants.Money_GoldObjID)
        text = GetMoneyText(item->GetMoneyAmount());
    else if (item->ObjID == m_constants.Money_AccountObjID)
        text = FormatText("%s %s", FormatThousands(item->GetMoneyAmount()), GetString("SYS_MONEY_RUNE"));
    else
        text = GetDisplayName(record);
    return true;
}

int ObjectDataClass::GetItemQuality(const GameObjDbStructEx* record, const ItemFieldStruct* item) const
{
    if (!record && item)
        record = GetObj(item->ObjID);
    if (!record)
        return 0;
    return static_cast<int>(std::int64_t{record->Rare} + (item ? item->GetPowerQuality() : 0));
}

std::string ObjectDataClass::GetItemLinkName(const ItemFieldStruct* item, const GameObjDbStructEx* record) const
{
    const GameObjDbStructEx* own = item ? GetObj(item->ObjID) : nullptr;
    if (!record && !own)
        return {};
    const std::string name = GetDisplayName(own ? own : record);
    return FormatText("%s[%s]|r", GetItemQualityColorCode(GetItemQuality(record, item)),
                      platform::Utf8Prefix(name, kMaxLinkNameSize));
}

bool ObjectDataClass::IsItemFlagSet(ItemFieldStruct* item) const
{
    if (!item || ItemFieldIsEmpty(*item))
        return false;
    if (item->GetFlagWord() == kFlagsFromRecord) {
        const GameObjDbStructEx* record = GetObj(item->ObjID);
        return record && (record->Mode & GameObjDbStructEx::kModeBound) == 0;
    }
    return (item->ItemFlags & (ItemFieldStruct::kLocked | ItemFieldStruct::kTradable)) == ItemFieldStruct::kTradable;
}
