#include "game/packets/Other.h"

#include "game/shell/GameMain.h"

bool NetCli_Other::_Init()
{
    RegisterRawPacket(PG_Other_LtoC_ClientData::kPGId, [](int, ByteView bytes) {
        const auto head = ReadPacket<PG_Other_LtoC_ClientData>(bytes);
        if (!head || head->size < 0)
            return;
        // A size beyond the bytes that came is a damaged packet: nothing of it is read.
        const std::size_t size = static_cast<std::size_t>(head->size);
        if (size > bytes.size() - sizeof(PG_Other_LtoC_ClientData))
            return;
        if (NetCli_OtherChild* child = NetCli_OtherChild::GetInstance())
            child->R_ClientData(head->type, bytes.subspan(sizeof(PG_Other_LtoC_ClientData), size));
    });
    return true;
}

bool NetCli_Other::_Release()
{
    return NetCli_OtherChild::Release();
}

bool NetCli_Other::SL_ClientDataRequest(std::int32_t type)
{
    auto packet = NewPacket<PG_Other_CtoL_ClientDataRequest>();
    packet.type = type;
    return SendPacket(packet, PacketTarget::Local);
}

void NetCli_OtherChild::R_ClientData(std::int32_t type, ByteView data)
{
    if (g_pGameMain)
        g_pGameMain->ReceiveClientData(type, data);
}
