#include "game/packets/character/CultivatePet.h"

#include "game/packets/WorldModuleSupport.h"
#include "game/windows/character/PartnerFrame.h"
#include "game/windows/character/PetFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"

#include <cstring>
#include <string_view>

using namespace world_packets;

namespace {

constexpr int kDebugLevel = 2;
constexpr const char* kSystem = "CHAT_MSG_SYSTEM";

NetCli_CultivatePetChild* Child()
{
    return NetCli_CultivatePetChild::GetInstance();
}

CPetFrame* Frame()
{
    return CPetFrame::GetInstance();
}

/// The player's pet place; null outside 0..5.
CultivatePet* PetPlace(std::int32_t petIndex)
{
    if (petIndex < 0 || petIndex >= static_cast<std::int32_t>(PlayerStore::kPetCount))
        return nullptr;
    return &CNetGlobal::GetPlayerRole().Store().Pets[petIndex];
}

void SystemLine(std::string_view key)
{
    ChatLine(kSystem, Text(key));
}

/// At most `limit` bytes of the text, ending on a character's boundary.
std::string_view CutUtf8(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

/// The name into a 32-byte field with its zero.
void WriteName(char (&field)[32], std::string_view name)
{
    const std::string_view cut = CutUtf8(name, sizeof field - 1);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, cut.data(), cut.size());
}

} // namespace

bool NetCli_CultivatePet::_Init()
{
    RegisterPacket<PG_CultivatePet_LtoC_PushPetResult>([](int, const auto& packet) {
        s_pushInFlight = false;
        if (!Child())
            return;
        if (packet.Result == 1)
            Child()->R_PushPetSucceeded(packet.PetIndex, packet.Pet);
        else
            Child()->R_PushPetFailed();
    });
    RegisterPacket<PG_CultivatePet_LtoC_TakeOutPetResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_TakeOutPetResult(packet.Result != 0);
    });
    RegisterPacket<PG_CultivatePet_LtoC_PetNameResult>([](int, const auto& packet) {
        s_namingInFlight = false;
        if (Child()) {
            const std::string name(FieldText(packet.Name));
            Child()->R_SetPetNameResult(name.c_str(), packet.Result != 0);
        }
    });
    RegisterPacket<PG_CultivatePet_LtoC_PetEventResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_PetEventResult(packet.Result != 0, packet.PetIndex, packet.Kind, packet.Value);
    });
    RegisterPacket<PG_CultivatePet_LtoC_LearnSkillResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_LearnSkillResult(packet.Result != 0, packet.PetIndex, packet.SkillID, packet.Value);
    });
    RegisterPacket<PG_CultivatePet_LtoC_PetCraftResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_PetCraftResult(packet.Result != 0, packet.Mode, packet.PetIndex, packet.Value);
    });
    RegisterPacket<PG_CultivatePet_LtoC_SwapPetItemResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_SwapPetItemResult(packet.Result != 0);
    });
    RegisterPacket<PG_CultivatePet_LtoC_PetItemChanged>([](int, const auto& packet) {
        if (Child())
            Child()->R_PetItemChanged(packet.PetIndex, packet.PetItemSlot, packet.Item);
    });
    RegisterPacket<PG_CultivatePet_LtoC_HarvestResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_HarvestResult(packet.Result != 0);
    });
    RegisterPacket<PG_CultivatePet_LtoC_UnhandledNotice>([](int, const auto& packet) {
        if (Child())
            Child()->R_UnhandledPetNotice(packet.Value2);
    });
    RegisterPacket<PG_CultivatePet_LtoC_PetMixResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_PetMixResult(packet.Result, packet.Mode, packet.PetIndex, packet.Pet);
    });
    RegisterPacket<PG_CultivatePet_LtoC_AddPetCollectionResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_AddPetCollectionResult(packet.Result != 0);
    });
    return true;
}

bool NetCli_CultivatePet::_Release()
{
    ClearInFlight();
    return NetCli_CultivatePetChild::Release();
}

void NetCli_CultivatePet::ClearInFlight()
{
    s_pushInFlight = false;
    s_namingInFlight = false;
}

// Senders

bool NetCli_CultivatePet::SL_PushPetRequest(std::int32_t petIndex, std::int32_t bodyPos)
{
    if (s_pushInFlight)
        return false;
    auto packet = NewPacket<PG_CultivatePet_CtoL_PushPet>();
    packet.PetIndex = petIndex;
    packet.BodyPos = bodyPos;
    s_pushInFlight = SendPacket(packet, PacketTarget::Local);
    return s_pushInFlight;
}

bool NetCli_CultivatePet::SL_TakeOutPetRequest(std::int32_t petIndex, std::int32_t bodyPos)
{
    auto packet = NewPacket<PG_CultivatePet_CtoL_TakeOutPet>();
    packet.PetIndex = petIndex;
    packet.BodyPos = bodyPos;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_CultivatePet::SL_SetPetNameRequest(std::int32_t petIndex, const char* name)
{
    if (s_namingInFlight)
        return false;
    auto packet = NewPacket<PG_CultivatePet_CtoL_PetName>();
    packet.PetIndex = petIndex;
    WriteName(packet.Name, name ? name : "");
    s_namingInFlight = SendPacket(packet, PacketTarget::Local);
    return s_namingInFlight;
}

bool NetCli_CultivatePet::SL_PetEventRequest(std::int32_t petIndex, std::int32_t value, PetEventKind kind)
{
    auto packet = NewPacket<PG_CultivatePet_CtoL_PetEvent>();
    packet.PetIndex = petIndex;
    packet.Value = value;
    packet.Kind = static_cast<std::int32_t>(kind);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_CultivatePet::SL_LearnSkillRequest(std::int32_t petIndex, std::int32_t skillId, std::int32_t value)
{
    auto packet = NewPacket<PG_CultivatePet_CtoL_LearnSkill>();
    packet.PetIndex = petIndex;
    packet.SkillID = skillId;
    packet.Value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_CultivatePet::SL_PetCraftRequest(std::int32_t petIndex, std::int32_t value1, std::int32_t value2,
                                             std::int32_t value3)
{
    auto packet = NewPacket<PG_CultivatePet_CtoL_PetCraft>();
    packet.PetIndex = petIndex;
    packet.Value1 = value1;
    packet.Value2 = value2;
    packet.Value3 = value3;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_CultivatePet::SL_SwapPetItemRequest(std::int32_t petIndex, std::int32_t bodyPos, std::int32_t petItemSlot,
                                                std::uint8_t value)
{
    auto packet = NewPacket<PG_CultivatePet_CtoL_SwapPetItem>();
    packet.PetIndex = petIndex;
    packet.BodyPos = bodyPos;
    packet.PetItemSlot = petItemSlot;
    packet.Value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_CultivatePet::SL_HarvestRequest(std::int32_t petIndex)
{
    auto packet = NewPacket<PG_CultivatePet_CtoL_Harvest>();
    packet.value = petIndex;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_CultivatePet::SL_PetMixRequest(std::int32_t petIndex1, std::int32_t petIndex2, std::int32_t petIndex3)
{
    auto packet = NewPacket<PG_CultivatePet_CtoL_PetMix>();
    packet.Mode = petIndex3 == -1 ? 2 : 3;
    packet.PetIndex[0] = petIndex1;
    packet.PetIndex[1] = petIndex2;
    packet.PetIndex[2] = petIndex3;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_CultivatePet::SL_AddPetCollectionRequest(std::int32_t index)
{
    auto packet = NewPacket<PG_CultivatePet_CtoL_AddPetCollection>();
    packet.value = index;
    return SendPacket(packet, PacketTarget::Local);
}

// Answers

void NetCli_CultivatePetChild::R_PushPetSucceeded(std::int32_t petIndex, const CultivatePet& pet)
{
    if (CultivatePet* place = PetPlace(petIndex)) {
        *place = pet;
        if (CPetFrame* frame = Frame())
            frame->OnPetData(petIndex);
    }
    SystemLine("SYS_PET_PUSH_SUCCESS");
    WorldEvent("PET_PUSH_SUCCESS");
    if (CPetFrame* frame = Frame())
        frame->OnPetEggPushed(petIndex);
    DebugLine(kDebugLevel, "R_PushPetSucceeded PetIndex = %d", petIndex);
}

void NetCli_CultivatePetChild::R_PushPetFailed()
{
    SystemLine("SYS_PET_PUSH_FAILED");
    DebugLine(kDebugLevel, "R_PushPetFailed");
}

void NetCli_CultivatePetChild::R_TakeOutPetResult(bool success)
{
    CPetFrame* frame = Frame();
    const std::int32_t petIndex = frame ? frame->GetTakeoutSlot() : -1;
    if (frame)
        frame->EndTakeout(success);
    if (!success) {
        SystemLine("SYS_PET_TAKEOUT_FAILED");
        return;
    }
    if (CultivatePet* place = PetPlace(petIndex)) {
        ClearPet(*place);
        if (frame)
            frame->OnPetData(petIndex);
    }
    SystemLine("SYS_PET_TAKEOUT_SUCCESS");
    WorldEvent("PET_TAKEOUT_SUCCESS");
}

void NetCli_CultivatePetChild::R_SetPetNameResult(const char* name, bool success)
{
    CPetFrame* frame = Frame();
    const std::int32_t petIndex = frame ? frame->GetNamingSlot() : -1;
    if (frame)
        frame->SetNamingSlot(-1);
    if (!success) {
        SystemLine("SYS_PET_NAME_FAILED");
        WorldEvent("PET_NAME_FAILED");
        return;
    }
    if (CultivatePet* place = PetPlace(petIndex))
        WriteName(place->Name, name);
    ChatLine(kSystem, FormatText(Text("SYS_PET_NAME_SUCCESS"), name));
    WorldEvent("PET_NAME_UPDATE");
}

void NetCli_CultivatePetChild::R_PetEventResult(bool success, std::int32_t petIndex, std::int32_t kind,
                                                std::int32_t value)
{
    CultivatePet* place = PetPlace(petIndex);
    if (success && place) {
        place->State = kind;
        place->StateValue = value;
    }
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    switch (static_cast<PetEventKind>(kind)) {
    case PetEventKind::Summon:
        role.SetChanged(RoleUpdateEvent::kAbility);
        if (!success) {
            SystemLine("SYS_PET_SUMMON_FAILED");
            break;
        }
        SystemLine("SYS_PET_SUMMON_SUCCEED");
        WorldEvent("PET_SUMMON_SUCCEED", {std::int64_t{petIndex} + 1});
        break;
    case PetEventKind::Feed:
        if (!success) {
            SystemLine("SYS_PET_FEED_FAILED");
            break;
        }
        SystemLine("SYS_PET_FEED_SUCCEED");
        if (CPetFrame* frame = Frame())
            frame->CheckFeedItem();
        WorldEvent("PET_FEED_INFO_UPDATE");
        break;
    case PetEventKind::Travel: SystemLine(success ? "SYS_PET_TRAVEL_SUCCEED" : "SYS_PET_TRAVEL_FAILED"); break;
    case PetEventKind::Release:
        if (!success) {
            SystemLine("SYS_PET_RELEASE_FAILED");
            break;
        }
        if (place) {
            ClearPet(*place);
            if (CPetFrame* frame = Frame()) {
                frame->OnPetData(petIndex);
                frame->OnPetReleased(petIndex);
            }
        }
        SystemLine("SYS_PET_RELEASE_SUCCEED");
        WorldEvent("PET_RELEASE_SUCCEED");
        break;
    case PetEventKind::Train: SystemLine(success ? "SYS_PET_TRAIN_SUCCEED" : "SYS_PET_TRAIN_FAILED"); break;
    case PetEventKind::Return:
        role.SetChanged(RoleUpdateEvent::kAbility);
        if (!success) {
            SystemLine("SYS_PET_RETURN_FAILED");
            break;
        }
        SystemLine("SYS_PET_RETURN_SUCCEED");
        WorldEvent("PET_RETURN_SUCCEED");
        break;
    default: break;
    }
    DebugLine(kDebugLevel, "R_PetEventResult Result = %d PetIndex = %d Kind = %d", success ? 1 : 0, petIndex, kind);
}

void NetCli_CultivatePetChild::R_LearnSkillResult(bool success, std::int32_t petIndex, std::int32_t skillId,
                                                  std::int32_t value)
{
    if (CPetFrame* frame = Frame())
        frame->OnLearnSkill(success, petIndex, skillId, value);
}

void NetCli_CultivatePetChild::R_PetCraftResult(bool success, std::int32_t mode, std::int32_t petIndex,
                                                std::int32_t /*value*/)
{
    if (CPetFrame* frame = Frame())
        frame->OnPetCraft(success, mode, petIndex);
}

void NetCli_CultivatePetChild::R_SwapPetItemResult(bool success)
{
    if (CPetFrame* frame = Frame())
        frame->OnSwapItem(success);
}

void NetCli_CultivatePetChild::R_PetItemChanged(std::int32_t petIndex, std::int32_t petItemSlot,
                                                const ItemFieldStruct& item)
{
    // The window copies the item into the pet's record before it tells the scripts, or pet items would never change.
    if (CPetFrame* frame = Frame())
        frame->SetPetItemData(petIndex, petItemSlot, item);
    else if (CultivatePet* place = PetPlace(petIndex);
             place && petItemSlot >= 0 && petItemSlot < CultivatePet::kItemCount)
        place->Items[petItemSlot] = item;
}

void NetCli_CultivatePetChild::R_PetInfo(std::int32_t petIndex, const CultivatePet& pet)
{
    if (CPetFrame* frame = Frame())
        frame->SetPetRecord(petIndex, pet);
}

void NetCli_CultivatePetChild::R_HarvestResult(bool success)
{
    if (CPetFrame* frame = Frame())
        frame->OnHarvestFailed(success);
}

void NetCli_CultivatePetChild::R_UnhandledPetNotice(std::int32_t value)
{
    if (CPetFrame* frame = Frame())
        frame->OnPetNotice(value);
}

void NetCli_CultivatePetChild::R_PetMixResult(std::int32_t result, std::int32_t mode, const std::int32_t (&petIndex)[3],
                                              const CultivatePet& pet)
{
    if (CPetFrame* frame = Frame())
        frame->OnPetMix(result, mode, petIndex, pet);
}

void NetCli_CultivatePetChild::R_AddPetCollectionResult(bool success)
{
    if (CUI_PartnerFrame* partners = CUI_PartnerFrame::GetInstance())
        partners->OnAddPetCollection(success ? 1 : 0);
    DebugLine(kDebugLevel, "R_AddPetCollectionResult Result = %d", success ? 1 : 0);
}
