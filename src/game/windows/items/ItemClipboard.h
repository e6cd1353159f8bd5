#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GameObjDbStructEx;
struct ItemFieldStruct;

/// What the cursor holds. The numbers reach the scripts through the words of CursorItemType.
enum class CursorKind : std::int32_t {
    Empty = 0,
    Bag = 1,
    BagSplit = 2,
    Bank = 3,
    Equip = 4,
    Trade = 5,
    Action = 6,
    Skill = 7,
    Shop = 8,
    Macro = 9,
    Emote = 10,
    Merchant = 11,
    House = 12,
    Teleport = 13,
    GuildBank = 14,
    GuildFurniture = 15,
    PetEgg = 16,
    SuitSkill = 17,
    SuitSkillEquip = 18,
    SkillPlate = 19,
    CoolClothBag = 20,
    CoolSuit = 21,
    HappyPartner = 22,
};

/// The four numbers that describe what is held.
struct CursorItemInfo {
    std::int32_t id = 0;
    std::int32_t position = 0;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;
};

/// The one thing held on the mouse cursor, and where it came from. A pickup only records; the window under the next
/// click decides what a drop means. While a bag or equipment item is held its lock word stays -1. Main thread only.
class CItemClipboard : public CInterfaceBase {
public:
    static constexpr const char* kPickupSound = "sound\\interface\\ui_icon_pickup.mp3";
    static constexpr const char* kDropSound = "sound\\interface\\ui_icon_drop.mp3";
    /// Lock words of an item record.
    static constexpr std::int32_t kLockHeld = -1;
    static constexpr std::int32_t kWardrobeSize = 500;

    explicit CItemClipboard(InterfaceManager* manager);
    ~CItemClipboard() override;

    /// Null while there is none.
    static CItemClipboard* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// Keeps the source's lock; plays the drop sound when something was held.
    virtual void Clear();
    /// Frees the lock word of a held bag, bank or equipment item.
    virtual void UnlockSource();
    /// Null empties it.
    virtual void SetName(const char* name);
    virtual void SetIconFile(const char* file);
    /// The icon of an image record; an unknown id gives none.
    virtual void SetIconByObject(std::int32_t imageId);
    virtual void PickupBagItem(std::int32_t id, std::int32_t position);
    virtual void PickupBagItemEx(std::int32_t id, std::int32_t position, std::int32_t count);
    virtual void PickupBankItem(std::int32_t id, std::int32_t position);
    virtual void PickupEquipItem(std::int32_t id, std::int32_t position);
    virtual void PickupAction(std::int32_t id, std::int32_t position, std::int32_t extra1, std::int32_t extra2);
    virtual void PickupTradeItem(std::int32_t id, std::int32_t position, std::int32_t extra1);
    virtual void PickupSkill(std::int32_t id);
    virtual void PickupShopItem(std::int32_t id, std::int32_t position);
    virtual void PickupMacro(std::int32_t id);
    virtual void PickupEmote(std::int32_t id);
    virtual void PickupHouseItem(std::int32_t id, std::int32_t position, std::int32_t container);
    virtual void PickupGuildBankItem(std::int32_t id, std::int32_t position);
    virtual void PickupGuildFurniture(std::int32_t id, std::int32_t position);
    /// Raises nothing and plays nothing.
    virtual void PickupPetEgg(std::int32_t id, std::int32_t position);
    virtual void PickupSuitSkill(std::int32_t id);
    virtual void PickupSuitSkillEquip(std::int32_t id, std::int32_t position);
    virtual void PickupSkillPlate(std::int32_t id, std::int32_t position);
    virtual void PickupCoolClothBag(std::int32_t index);
    virtual void PickupCoolSuit(std::int32_t id);
    virtual CursorKind GetKind() const { return m_kind; }
    virtual void GetItemInfo(CursorItemInfo& info) const;
    virtual const std::string& GetName() const { return m_name; }
    virtual const std::string& GetIconFile() const { return m_iconFile; }
    virtual bool IsEmpty() const { return m_kind == CursorKind::Empty; }
    /// Raises "CURSOR_ITEM_UPDATE", after the pickup sound when something is held.
    virtual void SendUpdate();

    void PickupTeleport(std::int32_t entry);
    void PickupHappyPartner(std::int32_t id, std::int32_t position);

    /// The scripts' word for the kind, or null for a kind without one.
    static const char* KindWord(CursorKind kind);
    /// Sends the request that destroys what is held, then clears; an out-of-range wardrobe entry stays held.
    void DeleteHeldItem();

private:
    static int LuaClear(lua_State* lua);
    static int LuaCursorItemType(lua_State* lua);
    static int LuaCursorHasItem(lua_State* lua);
    static int LuaDeleteCursorItem(lua_State* lua);
    static int LuaGetCursorItemInfo(lua_State* lua);

    void Pickup(CursorKind kind, std::int32_t id, std::int32_t position = 0);
    /// The bag, bank or equipment item at the held position; null for other kinds or an empty place.
    ItemFieldStruct* HeldItem() const;

    CursorKind m_kind = CursorKind::Empty;
    CursorItemInfo m_info;
    std::string m_iconFile;
    std::string m_name;
};

/// Shown when a record has no image.
inline constexpr const char* kDefaultIconFile = "interface\\Icons\\skill_unlearn.dds";

/// The icon of the item's looks, or of its own record; kDefaultIconFile for an image without a file, none without an
/// image.
std::optional<std::string> GetItemIconFile(const ItemFieldStruct* item);
/// The file of the record's image, even when empty; without one, kDefaultIconFile or none.
std::optional<std::string> GetObjectIconFile(const GameObjDbStructEx* record, bool useDefault);
/// The image of the creature that using the item calls, or 0.
std::int32_t GetItemSummonImageId(const GameObjDbStructEx* item);

/// Decodes UTF-8 into at most `capacity` units of `destination` and answers a copy of the source, cut where a
/// sequence was left unfinished. `count` gets the units written, or with a null destination the units needed. No
/// terminator is written. The copy lives until the next call; main thread only.
const char* Utf8ToUtf16(const char* source, int* count, char16_t* destination, std::size_t capacity);
