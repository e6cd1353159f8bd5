#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/character/CultivatePetPackets.h"

#include <cstdint>

/// The traffic of the player's six pet places: eggs put in and pets taken out, names, pet events, skills, crafting and
/// its harvest, pet items, merges and the pet collection. The child writes the pet records of pushes, take-outs,
/// names, events and releases itself and hands the rest to the pet window. Main thread only.
class NetCli_CultivatePet : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.

    /// Not sent while another push waits for its answer.
    static bool SL_PushPetRequest(std::int32_t petIndex, std::int32_t bodyPos);
    static bool SL_TakeOutPetRequest(std::int32_t petIndex, std::int32_t bodyPos);
    /// Not sent while another naming waits for its answer. The name is cut to 31 bytes on a character's boundary.
    static bool SL_SetPetNameRequest(std::int32_t petIndex, const char* name);
    static bool SL_PetEventRequest(std::int32_t petIndex, std::int32_t value, PetEventKind kind);
    static bool SL_LearnSkillRequest(std::int32_t petIndex, std::int32_t skillId, std::int32_t value);
    static bool SL_PetCraftRequest(std::int32_t petIndex, std::int32_t value1, std::int32_t value2,
                                   std::int32_t value3);
    static bool SL_SwapPetItemRequest(std::int32_t petIndex, std::int32_t bodyPos, std::int32_t petItemSlot,
                                      std::uint8_t value);
    static bool SL_HarvestRequest(std::int32_t petIndex);
    /// Mode 2 when the third index is -1, else 3.
    static bool SL_PetMixRequest(std::int32_t petIndex1, std::int32_t petIndex2, std::int32_t petIndex3);
    static bool SL_AddPetCollectionRequest(std::int32_t index);

    static bool IsPushInFlight() { return s_pushInFlight; }
    static bool IsNamingInFlight() { return s_namingInFlight; }
    /// A connection or a world that goes takes its answers with it: pushes and namings may be sent again.
    static void ClearInFlight();

    /// An empty record of a pet place.
    static void ClearPet(CultivatePet& pet) { pet = CultivatePet::Empty(); }

    // What the child does with each packet.
    virtual void R_PushPetSucceeded(std::int32_t petIndex, const CultivatePet& pet) = 0;
    virtual void R_PushPetFailed() = 0;
    virtual void R_TakeOutPetResult(bool success) = 0;
    virtual void R_SetPetNameResult(const char* name, bool success) = 0;
    virtual void R_PetEventResult(bool success, std::int32_t petIndex, std::int32_t kind, std::int32_t value) = 0;
    virtual void R_LearnSkillResult(bool success, std::int32_t petIndex, std::int32_t skillId, std::int32_t value) = 0;
    virtual void R_PetCraftResult(bool success, std::int32_t mode, std::int32_t petIndex, std::int32_t value) = 0;
    virtual void R_SwapPetItemResult(bool success) = 0;
    virtual void R_PetItemChanged(std::int32_t petIndex, std::int32_t petItemSlot, const ItemFieldStruct& item) = 0;
    /// No packet carries it.
    virtual void R_PetInfo(std::int32_t petIndex, const CultivatePet& pet) = 0;
    virtual void R_HarvestResult(bool success) = 0;
    virtual void R_UnhandledPetNotice(std::int32_t value) = 0;
    virtual void R_PetMixResult(std::int32_t result, std::int32_t mode, const std::int32_t (&petIndex)[3],
                                const CultivatePet& pet) = 0;
    virtual void R_AddPetCollectionResult(bool success) = 0;

private:
    static inline bool s_pushInFlight = false;
    static inline bool s_namingInFlight = false;
};

class NetCli_CultivatePetChild final : public NetCli_CultivatePet, public PacketModuleChild<NetCli_CultivatePetChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_PushPetSucceeded(std::int32_t petIndex, const CultivatePet& pet) override;
    void R_PushPetFailed() override;
    void R_TakeOutPetResult(bool success) override;
    void R_SetPetNameResult(const char* name, bool success) override;
    void R_PetEventResult(bool success, std::int32_t petIndex, std::int32_t kind, std::int32_t value) override;
    void R_LearnSkillResult(bool success, std::int32_t petIndex, std::int32_t skillId, std::int32_t value) override;
    void R_PetCraftResult(bool success, std::int32_t mode, std::int32_t petIndex, std::int32_t value) override;
    void R_SwapPetItemResult(bool success) override;
    void R_PetItemChanged(std::int32_t petIndex, std::int32_t petItemSlot, const ItemFieldStruct& item) override;
    void R_PetInfo(std::int32_t petIndex, const CultivatePet& pet) override;
    void R_HarvestResult(bool success) override;
    void R_UnhandledPetNotice(std::int32_t value) override;
    void R_PetMixResult(std::int32_t result, std::int32_t mode, const std::int32_t (&petIndex)[3],
                        const CultivatePet& pet) override;
    void R_AddPetCollectionResult(bool success) override;
};
