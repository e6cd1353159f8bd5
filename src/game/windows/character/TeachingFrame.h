#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/world/OtherPlayerPackets.h"
#include "ui/widgets/Model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ItemFieldStruct;

/// The scripts' window without widgets of its own: the teaching tips, the game-control and health-bar options, a few
/// small services (texture sizes, paths, the web radio, a one-shot plot request), and the appearance shop, which
/// previews dye, hair, face, body shape and mount colours on two model widgets and sends what the player confirms.
/// Main thread only.
class CUI_TeachingFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kBoneGroups = 11;
    static constexpr std::int32_t kEquipmentSlots = 18;
    /// The lock word of a mount item while the shop holds it.
    static constexpr std::int32_t kMountItemLock = 4099;
    /// The colour of a mount item that is not there.
    static constexpr std::uint32_t kNoMountColor = 0xff8e8e8e;

    struct BoneLimits {
        std::int32_t minimum;
        std::int32_t maximum;
    };

    /// A mount item that the shop may recolour: its model name and the mount it summons.
    struct MountItem {
        std::string modelName;
        std::int32_t mountId = 0;
    };

    explicit CUI_TeachingFrame(InterfaceManager* manager);
    ~CUI_TeachingFrame() override;

    /// Null while there is none.
    static CUI_TeachingFrame* GetInstance();

    void RegisterFunctions() override;
    /// The model widgets go with the world interface; a mount item in the shop is given back.
    void OnLeaveWorld() override;
    /// A plot request of an earlier connection has no answer to wait for.
    void OnGameServerConnected() override;

    // ---- small services -----------------------------------------------------------------------------------------
    /// Sends the plot request unless one waits for its answer; false when nothing went.
    bool RunPlot(std::int32_t plot);
    void ClearPlotRequest() { m_plotPending = false; }
    bool IsPlotPending() const { return m_plotPending; }
    /// The smallest power of two not below the size, at least 1; above 1024 it is 256.
    static std::int32_t TextureSide(std::int32_t size);
    /// The template with its placeholders replaced by the player's ids, the session and the language.
    static std::string FillWebAddress(std::string_view address);

    // ---- appearance: the results ---------------------------------------------------------------------------------
    void OnColoringResult(std::int32_t code);
    void OnBodyShapeResult(bool success);

    // ---- appearance: the preview and the pending record ----------------------------------------------------------
    void SetPlayerModel(CUiModel* model);
    void SetVehicleModel(CUiModel* model);
    CUiModel* GetPlayerModel() const { return m_playerModel.Get(); }
    CUiModel* GetVehicleModel() const { return m_vehicleModel.Get(); }
    /// entry 1 to 8; an unknown part only records the colour.
    void SetEquipColor(std::string_view part, std::int32_t entry, std::uint32_t color, std::int32_t compare, bool sub);
    void RestoreColor(std::string_view part, std::int32_t entry);
    void SetHairColor(std::uint32_t color, std::int32_t compare);
    void SetSkinColor(std::uint32_t color, std::int32_t compare);
    void RestoreHairColor();
    void RestoreSkinColor();
    /// index 1 to the list's count; another index does nothing.
    void SetHairStyle(std::int32_t index);
    void SetFaceStyle(std::int32_t index);
    void RestoreHairStyle();
    void RestoreFaceStyle();
    void SetHairSwitch(bool on);
    /// Sends the pending record with the second password and starts a new one.
    bool ApplySetting();
    const AppearanceChange& GetPendingChange() const { return m_pending; }

    /// group 0 to 10; the value is kept within the player's race's limits.
    void SetBoneScale(std::int32_t group, std::int32_t percent);
    std::int32_t GetBoneScale(std::int32_t group) const;
    static BoneLimits GetBoneLimits(std::int32_t race);
    bool ApplyBodySetting();

    /// Takes the mount item from the cursor; nothing, with a warning, when the cursor holds none.
    std::optional<MountItem> TakeVehicleItem();
    void RemoveVehicleItem();
    /// The placed mount item, when it still qualifies; null otherwise.
    ItemFieldStruct* GetVehicleItem() const;
    std::int32_t GetVehicleSlot() const { return m_vehicleSlot; }
    /// Colours of -1 keep the item's; false when nothing went: no mount item, or nothing changed.
    bool ApplyVehicleColors(const std::array<std::int32_t, 4>& colors);
    /// Null when the item is none that the shop recolours.
    static std::optional<MountItem> QualifyMountItem(const ItemFieldStruct& item);

    /// The part model and the colours of the worn item in the slot; empty and 0 for an empty slot.
    struct WornLook {
        std::string model;
        std::uint32_t mainColor = 0;
        std::uint32_t subColor = 0;
    };
    static WornLook GetWornLook(std::int32_t slot);
    /// The slot of an equipment part name, exactly as written; -1 for none.
    static std::int32_t EquipmentSlotOf(std::string_view part);
    static const char* EquipmentSlotName(std::int32_t slot);

    /// The "BS_" and "BSF_" functions.
    static void RegisterAppearanceFunctions(lua_State* lua);

private:
    void ResetPending();
    /// Gives the placed mount item back to the bag, keeping the mount's model.
    void UnlockVehicleItem();
    void SetPersonalColor(bool hair, std::uint32_t color, std::int32_t compare);
    void RestorePersonalColor(bool hair);
    void SetStyle(bool hair, std::int32_t index);
    void RestoreStyle(bool hair);

    AppearanceChange m_pending{};
    UiWeak<CUiModel> m_playerModel;
    UiWeak<CUiModel> m_vehicleModel;
    std::array<std::int32_t, kBoneGroups> m_boneScales{};
    std::int32_t m_vehicleSlot = -1;
    bool m_plotPending = false;
};
