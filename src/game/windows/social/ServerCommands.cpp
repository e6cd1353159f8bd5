#include "game/windows/social/ChatEdit.h"

#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/social/Tokens.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/text/Numbers.h"

#include <array>
#include <string>

namespace {

std::int32_t Int(const Tokens& tokens, std::size_t index)
{
    return index < tokens.Count() ? platform::ParseInt(tokens[index]) : 0;
}

std::string Word(const Tokens& tokens, std::size_t index)
{
    return std::string(tokens[index]);
}

} // namespace

void CChatEdit::AddServerCommands()
{
    AddCommand("RunGlobalPlot", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        NetCli_Other::SL_ClientActionRequest(Int(tokens, 0), Int(tokens, 1));
    });
    AddCommand("GiveItemRunPlot", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        // The flag, then up to four bag positions; a place not given is empty.
        std::array<std::int32_t, 4> positions{-1, -1, -1, -1};
        for (std::size_t n = 0; n < positions.size(); ++n)
            if (n + 1 < tokens.Count())
                positions[n] = Int(tokens, n + 1);
        NetCli_Other::SL_GiveItemRunPlot(Int(tokens, 0), positions);
    });
    AddCommand("TestGetKeyString", "", [](CChatEdit&, std::string_view arguments) {
        const Tokens tokens(arguments);
        const std::int32_t language = g_pGameMain ? ObjectDataClass::GetLanguageId(g_pGameMain->GetLanguage()) : 0;
        NetCli_Other::SL_KeyStringRequest(language, Word(tokens, 0).c_str());
    });
    AddCommand("NPCPos_Reset", "", [](CChatEdit&, std::string_view) { NetCli_Other::SL_NpcPositionRequest(); });
    AddCommand("NPCPos_Clear", "", [](CChatEdit&, std::string_view) { NetCli_Other::ClearNpcPositionMarks(); });
    AddCommand("NPCPos_Show_ID", "", [](CChatEdit&, std::string_view arguments) {
        NetCli_Other::ShowNpcPositionsOf(Int(Tokens(arguments), 0));
    });
    AddCommand("NPCPos_Show_Type", "", [](CChatEdit&, std::string_view arguments) {
        NetCli_Other::ShowNpcPositionsOfType(Int(Tokens(arguments), 0));
    });
    AddCommand("NPCPos_Color_Lv", "", [](CChatEdit&, std::string_view) { NetCli_Other::ColorNpcPositionsByLevel(); });
    AddCommand("ManageKey", "", [](CChatEdit&, std::string_view) { NetCli_Other::SL_ManageKey(); });
    AddCommand("ManagePassword", "", [](CChatEdit&, std::string_view arguments) {
        NetCli_Other::SL_ManagePassword(Word(Tokens(arguments), 0).c_str());
    });
    AddCommand("DisableLogin", "", [](CChatEdit&, std::string_view arguments) {
        NetCli_Other::SL_DisableLogin(Word(Tokens(arguments), 0).c_str());
    });
}
