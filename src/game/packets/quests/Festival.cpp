#include "game/packets/quests/Festival.h"

#include "game/shell/GameMain.h"

#include <string>

bool CNetCli_Festival::_Init()
{
    RegisterPacket<PG_Festival_LtoC_WorldEvent>([](int serverId, const auto& packet) {
        if (CNetCli_FestivalChild* child = CNetCli_FestivalChild::GetInstance())
            child->R_WorldEvent(serverId, packet.value, packet.action, FieldText(packet.name));
    });
    return true;
}

bool CNetCli_FestivalChild::Init()
{
    // Making the child registers the packet, which stays registered: registering it again would only raise an alarm.
    PacketModuleChild::Init();
    return true;
}

void CNetCli_FestivalChild::R_WorldEvent(int, std::int32_t, std::int32_t action, std::string_view name)
{
    if (g_pGameMain == nullptr)
        return;
    const std::string event(name);
    if (action == kEventOn)
        g_pGameMain->AddActiveWorldEvent(event.c_str());
    else if (action == kEventOff)
        g_pGameMain->RemoveActiveWorldEvent(event.c_str());
}
