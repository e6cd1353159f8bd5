#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/housing/HousesPackets.h"
#include "game/windows/housing/HouseFigures.h"
#include "game/windows/housing/HousingText.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CRoleSprite;
class CUiModel;
struct ItemFieldStruct;

/// The player house window: the house that is loaded or being visited, its furniture and storages, friends, servants
/// and plant pots, and the events that the interface shows them by. The house module hands it every packet; the
/// world's loading asks it whether a house is still loading and lets it enter the house view at the end. Main thread
/// only.
class CHousesFrame : public CInterfaceBase {
public:
    enum class State : std::int32_t { Reset = 0, Loaded = 1, InHouse = 2 };

    /// A house load that has begun but whose end never came stops holding the loading screen after this long.
    static constexpr std::uint32_t kLoadTimeoutMs = 20000;
    /// The fade of the loading screen when the house view is entered.
    static constexpr float kShowFadeSeconds = 0.5f;
    static constexpr std::size_t kMaxHireEntries = 64;
    static constexpr std::size_t kMaxFriends = 100;
    /// Craft skills 15 to 20 can have a bonus from the house.
    static constexpr int kFirstCraftSkill = 15;
    static constexpr int kLastCraftSkill = 20;
    /// Furniture types that hold items, and the one of them that is a hanger.
    static constexpr std::int32_t kFirstContainerType = 1;
    static constexpr std::int32_t kLastContainerType = 4;
    static constexpr std::int32_t kHangerType = 4;
    /// The servant lines that scripts can set, by talk id.
    static constexpr std::int32_t kServantTalkLines = 256;
    // The four slots of a pot, as the plant request names them.
    static constexpr std::int32_t kPlantSeed = 0;
    static constexpr std::int32_t kPlantMagicWater = 3;
    // A hanger's suit: its places 0 to 7 go with the same equipment slots, and one more place with one more slot.
    static constexpr std::int32_t kHangerSuitPlaces = 8;
    static constexpr std::int32_t kHangerExtraPlace = 13;
    static constexpr std::int32_t kHangerExtraSlot = 21;
    // The servants' greeting when the player enters: an event of kind 1, one of events 10 to 12.
    static constexpr std::int32_t kServantGreetingKind = 1;
    static constexpr std::int32_t kFirstServantGreeting = 10;
    static constexpr std::int32_t kServantGreetings = 3;

    struct HireEntry {
        std::int32_t id;
        HouseServant servant;
    };

    explicit CHousesFrame(InterfaceManager* manager);
    ~CHousesFrame() override;

    /// Null while there is none.
    static CHousesFrame* GetInstance();

    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    // The world's loading
    /// Leaves the house view and raises "HOUSESFRAME_HIDE".
    void Hide();
    /// False only while a house load has begun and not ended, for at most kLoadTimeoutMs.
    bool CanLeave() const;
    /// At the end of a world load: a loaded house is entered. The fade in seconds, 0 when no house is entered.
    float Show();

    // The world's objects
    /// Opens the visit dialog for the house that the object stands for.
    void VisitHouse();
    /// Asks to leave the house.
    void LeaveHouse();
    /// A piece of furniture was clicked: furniture objects carry their house item's DBID as their id.
    void OpenHouse(std::int32_t houseItemDBID);
    /// The cursor of the furniture edit mode; false while not editing.
    bool GetEditCursor(std::int32_t& cursor) const;
    /// For the furniture editor.
    void SetEditMode(bool editing, std::int32_t cursor);

    // What the house module hands over
    void OnBuildHouseResult(std::int32_t houseDBID, std::uint8_t result);
    void OpenVisitHouse(std::int32_t npcId, std::uint8_t visitOwnHouse);
    void CloseVisitHouse();
    void VisitHouseFailed(std::int32_t result);
    void OnHouseInfoLoading();
    void EnterHouse(const HouseBaseInfo& house);
    void OnHouseItems(std::int32_t containerDBID, std::span<const HouseItem> items);
    void OnHouseInfoLoaded();
    void OnSwapItemResult(std::int32_t containerDBID, std::int32_t housePos, std::int32_t bodyPos, std::uint8_t result);
    void OnFurnitureChanged(const HouseItem& item);
    void OnChangeHouseResult(std::int32_t houseType, std::uint8_t result);
    void OnEnergyCost(std::int32_t functionId, std::uint8_t result);
    void OnSetPasswordResult(std::uint8_t result);
    void ShowServantHireList(std::int32_t hireServantId, std::uint8_t show, const HouseServant& servant);
    void OnServantHired(std::uint8_t result, std::int32_t ignored, std::int32_t servantIndex,
                        const HouseServant& servant);
    void OnServantListChanged(std::int32_t servantIndex, std::uint8_t result);
    void ServantWhisper(std::int32_t servantIndex, std::int32_t talkId);
    void OnServantInfo(std::int32_t servantIndex, std::int32_t valueKind, std::int32_t value);
    void OnPlantClear(std::int32_t potDBID, std::int32_t result);
    void OnPlantChanged(std::int32_t kind, std::int32_t potDBID, std::int32_t ignored, std::int32_t failed);
    void OnPlantLock(std::int32_t potDBID, std::int32_t failed);
    void OnPlantProduct(std::int32_t potDBID, std::int32_t failed);
    void OnFriendList(std::int32_t houseDBID, std::int32_t friendDBID);
    void OnFriendDeleted(std::int32_t friendDBID);
    void OnFriendAdded(std::int32_t friendDBID);
    void OnFriendItemLog(const HouseItemLogEntry& entry);
    /// A servant's line from an NPC script: "<talk id> <command> <text>", the command one of LOCK, UNLOCK, SAY,
    /// WHISPER, SYSTEM and EMOTE.
    void ServantTalk(std::int32_t GItemID, std::int32_t kind, std::string_view text);

    // What the scripts and the other windows do
    /// Opens a storage, hanger or pot that stands in the house; a container whose contents are not loaded is asked
    /// for first. False for any other piece, which has nothing to open.
    bool OpenFurniture(std::int32_t houseItemDBID);
    bool BuyFunction(std::int32_t functionId, std::int32_t energyCost);
    /// Asks for the servants for hire afresh: the list that the window holds is emptied first.
    bool RequestHireList();
    /// Sends the hire to the first free place; false without one or for an entry not in the list.
    bool HireServant(std::int32_t hireServantId);
    /// Asks the server to grant or withdraw a right of the house's friends (one of the layout's friend flags) on a
    /// piece of furniture: its layout goes back with the flag changed. The window's copy changes when the server
    /// sends the piece again. False for an item that is no furniture of the house.
    bool SetFriendRight(std::int32_t houseItemDBID, std::uint32_t right, bool allowed);
    /// The owner's furniture, by its house item's DBID: set down ahead of the player, turned by an angle, taken up
    /// from where it stands, each sent as the piece's new layout. False outside the house, for a guest, and for what is
    /// no furniture of the house or can't be moved so; the window's copy changes when the server sends the piece again.
    bool PlaceFurnitureAtPlayer(std::int32_t houseItemDBID);
    bool TurnFurniture(std::int32_t houseItemDBID, float radians);
    bool TakeUpFurniture(std::int32_t houseItemDBID);
    enum class SendBack { Sent, ChestFull, Refused };
    /// The owner's piece goes back into the first free place of the house's chest; a chest whose contents are not
    /// loaded is asked for first, and the piece goes when they come. A piece that holds things stays in the house.
    SendBack SendBackFurniture(std::int32_t houseItemDBID);
    /// A bag item on the cursor dropped into a slot of the open pot: kind 0 the seed, 1 water, 2 topdress and 3 magic
    /// water. False without an open pot in the house, for another kind or without a bag item on the cursor.
    bool DropIntoPot(std::int32_t kind);
    /// One of a servant's talk options: the event goes with its house item's DB id. False for a place without a
    /// servant or whose house item is not loaded.
    bool SendServantEvent(std::int32_t servantIndex, std::int32_t kind, std::int32_t eventId);
    /// Exchanges what the player wears with what the hanger holds: its places 0 to 7 with equipment slots 0 to 7 and
    /// its place 13 with slot 21. False for anything but a hanger of the house.
    bool SwapWithHanger(std::int32_t hangerDBID);
    /// True when the open storage took the bag item.
    bool StoreBagItem(std::int32_t bagPosition);
    void DropBagItem(std::int32_t containerDBID, std::int32_t position, std::int32_t unused, std::int32_t flag);
    /// A click on a place of the open storage: an empty cursor picks its item up, a bag item on the cursor goes into
    /// the place (swapping with what lies there), and a house item goes there from its own place; the one picked up
    /// from this place is put back. False when nothing was done.
    bool ClickStoragePlace(std::int32_t containerDBID, std::int32_t position);
    /// Takes the item of a storage place out into the first empty place of the bag; a full bag is told and keeps it.
    bool TakeStorageItem(std::int32_t containerDBID, std::int32_t position);
    /// The storage's window was closed: a bag item that is used goes into no storage any more.
    void CloseStorage();
    /// The places of a container, by its record; 0 for anything that holds nothing.
    std::int32_t GetStorageSize(std::int32_t containerDBID) const;

    // Queries
    State GetState() const { return m_state; }
    bool IsLoading() const { return m_loading; }
    bool IsOwner() const { return m_owner; }
    std::int32_t GetOwnHouseId() const { return m_ownHouseId; }
    std::int32_t GetVisitNpc() const { return m_visitNpc; }
    const HouseBaseInfo& GetHouse() const { return m_house; }
    /// The house's name, or the default name when it has none.
    std::string GetHouseName() const;
    /// Null when the place holds nothing.
    const HouseItem* GetStorageItem(std::int32_t containerDBID, std::int32_t position) const;
    HouseItem* GetStorageItem(std::int32_t containerDBID, std::int32_t position);
    const HouseItem* GetItem(std::int32_t itemDBID) const;
    /// The items of a container, in the order of their positions.
    std::vector<const HouseItem*> GetContainerItems(std::int32_t containerDBID) const;
    /// True for a piece of the house's furniture of the hanger type, which holds a suit of clothes.
    bool IsHanger(std::int32_t containerDBID) const;
    bool IsContainerLoaded(std::int32_t containerDBID) const { return m_loadedContainers.contains(containerDBID); }
    std::int32_t GetOpenStorage() const { return m_openStorage; }
    const std::vector<std::int32_t>& GetFriends() const { return m_friends; }
    const std::vector<HireEntry>& GetHireList() const { return m_hireList; }
    const HouseServant& GetServant(int index) const { return m_house.Servants[index]; }
    /// The house's bonus for a craft skill of 15 to 20, 0 for the others and outside the house.
    std::int32_t GetCraftBonus(std::int32_t skill) const;
    void SetCraftBonus(std::int32_t skill, std::int32_t bonus);
    /// Placed pieces of furniture: container -1 with the placed flag.
    std::vector<const HouseItem*> GetPlacedFurniture() const;
    std::int32_t GetOpenPot() const { return m_openPot; }
    /// The object of the seed that grows in a pot, 0 when none lies in it.
    std::int32_t GetPlantObject(std::int32_t potDBID) const;

    // The house's figures in the world, standing while the player is in the house
    /// The figure of a placed piece or of a servant, by its house item's DBID; null when it has none.
    CRoleSprite* GetFigure(std::int32_t houseItemDBID) const { return m_figures.Find(houseItemDBID); }
    /// The plant in a pot's figure; null when the pot has none.
    CRoleSprite* GetPlantFigure(std::int32_t potDBID) const { return m_figures.FindPlant(potDBID); }
    std::size_t GetFigureCount() const { return m_figures.Count(); }
    /// The house item DBID of the figure that a pixel of the view shows; nothing outside the house or beside them.
    /// The world's click hands it to `OpenHouse` as the house number of a clicked piece.
    std::optional<std::int32_t> PickFigure(const CSkCamera& camera, int viewWidth, int viewHeight, int x, int y) const;
    /// A pot shown on a model view: the plant that grows in the house's pot of that instance stands on the pot's top
    /// point. False when the instance is no pot of this house or nothing grows in it.
    bool PlacePlant(CUiModel& model, const ItemFieldStruct& pot) const;

private:
    using Place = std::pair<std::int32_t, std::int32_t>;
    struct TalkLine {
        housing_text::ServantCommand command = housing_text::ServantCommand::Say;
        std::string text;
        bool locked = false;
    };

    void ResetHouse();
    void RaiseEvent(std::string_view event) const;
    void RaiseZoneChanged();
    /// Each present servant greets the player who enters.
    void GreetServants();
    void StoreItem(const HouseItem& item);
    void RemoveItemAt(std::int32_t containerDBID, std::int32_t position);
    void ShowStorage(std::int32_t containerDBID);
    void AddFriend(std::int32_t friendDBID);
    /// The owner's piece of furniture in the house; null for anything else.
    const HouseItem* MovableFurniture(std::int32_t houseItemDBID) const;
    /// The first storage among the furniture that is neither a hanger nor a pot; -1 for none.
    std::int32_t FindChest() const;
    /// The figures follow what the window holds: inside the house every placed piece and every placed servant
    /// stands, outside it none does.
    void RefreshFigures();

    State m_state = State::Reset;
    bool m_loading = false;
    std::uint32_t m_loadStartMs = 0;
    HouseBaseInfo m_house{};
    bool m_owner = false;
    std::int32_t m_ownHouseId = 0;
    bool m_visitingOwn = false;
    std::string m_shownName;
    std::map<std::int32_t, HouseItem> m_items;
    std::map<Place, std::int32_t> m_places;
    std::set<std::int32_t> m_loadedContainers;
    /// The storage whose contents were asked for, to be shown when they come; none between requests, as -1 is
    /// the house's own furniture.
    std::optional<std::int32_t> m_requestedStorage;
    std::int32_t m_openStorage = -1;
    /// The piece sent back once the chest's contents come.
    std::optional<std::int32_t> m_pendingSendBack;
    bool m_regardShown = false;
    std::vector<std::int32_t> m_friends;
    std::vector<HireEntry> m_hireList;
    std::int32_t m_openPot = -1;
    std::int32_t m_visitNpc = -1;
    std::int32_t m_pendingFunction = -1;
    std::int32_t m_pendingEnergyCost = 0;
    std::array<std::int32_t, kLastCraftSkill - kFirstCraftSkill + 1> m_craftBonus{};
    std::map<std::int32_t, TalkLine> m_talk;
    bool m_editing = false;
    std::int32_t m_editCursor = 0;
    HouseFigures m_figures;
};
