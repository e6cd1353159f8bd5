-- The guild (G): the player's guild by name, and its members with their ranks, those on line in green, with the box
-- and buttons that invite a player, remove the member chosen, leave and disband; at its right the board, the
-- guild's affairs and its wars. A petition guild, which gathers signatures until it becomes a guild, is run from the
-- same buttons: Invite asks a player to sign it. Then the dialog of an invitation into another guild or to sign its
-- petition, and the registrar's windows that found a guild and take a gift for it.

GUILD_ROSTER_ROWS = 4
GUILD_BOARD_ROWS = 4
GUILD_WAR_ROWS = 4
-- How many colours a banner comes in.
GUILD_BANNER_COLOURS = 8
-- How long a first click on Disband waits for the second.
GUILD_DISBAND_SECONDS = 5

GuildRoster_Chosen = nil
GuildRoster_Tab = 1
GuildBoard_Chosen = nil
local Waited = 0
local DisbandAsked = nil

local Panels = {"GuildBoardPanel", "GuildAffairsPanel", "GuildWarsPanel"}

function GuildRoster_OnLoad(frame)
  for _, event in ipairs({"UPDATE_GUILD_INFO", "GUILDWAR_DECLARELIST_UPDATE", "OPEN_POSTVIEW",
                          "GUILD_BBS_MESSAGEUPDATE", "GRF_UPDATERESOURCE", "GUILD_RENAME_OPEN",
                          "GUILD_BASEINFO_UPDATE"}) do
    frame:RegisterEvent(event)
  end
end

function GuildRoster_Toggle()
  if GuildRosterFrame:IsVisible() then
    GuildRosterFrame:Hide()
  else
    GuildRosterFrame:Show()
    GuildRoster_Update()
    GuildRoster_ShowTab(GuildRoster_Tab)
  end
end

function GuildRoster_OnEvent(event)
  if event == "GUILD_RENAME_OPEN" then
    -- The name was taken: the box waits for another.
    if not GuildRosterFrame:IsVisible() then
      GuildRosterFrame:Show()
    end
    GuildRoster_ShowTab(2)
    GuildAffairsPanelNewName:SetFocus()
    return
  end
  if event == "GUILD_BASEINFO_UPDATE" then
    -- The guild's name, level or words changed: they are asked for again, shown or not, so that the window shows
    -- the answer now or when it opens.
    GF_RefreshGuildInfo()
    return
  end
  if not GuildRosterFrame:IsVisible() then
    return
  end
  if event == "GUILD_BBS_MESSAGEUPDATE" then
    GF_RequestPage(1)
  elseif event == "OPEN_POSTVIEW" then
    GuildBoard_ShowPost()
  elseif event == "GUILDWAR_DECLARELIST_UPDATE" then
    GuildWars_Update()
  else
    GuildRoster_Update()
    GuildBoard_Update()
    GuildAffairs_Update()
  end
end

-- The board's page comes post by post, and a guild's new name or its end come without an event: while the window
-- is shown it is drawn again twice a second.
function GuildRoster_OnUpdate(elapsed)
  Waited = Waited + (elapsed or 0)
  if Waited < 0.5 then
    return
  end
  Waited = 0
  if DisbandAsked and GetTime() - DisbandAsked > GUILD_DISBAND_SECONDS then
    DisbandAsked = nil
  end
  GuildRoster_Update()
  if GuildBoardPanel:IsVisible() then
    GuildBoard_Update()
  elseif GuildAffairsPanel:IsVisible() then
    GuildAffairs_Update()
  end
end

local function IsPetition()
  local name, _, _, formal = GetGuildInfo()
  return name ~= nil and not formal
end

function GuildRoster_Update()
  local name, level, count, formal = GetGuildInfo()
  if not name then
    GuildRosterFrameTitle:SetText("Guild")
    GuildRosterFrameStatus:SetText("You are in no guild.")
    count = 0
  else
    GuildRosterFrameTitle:SetText(name)
  end
  local online = 0
  for i = 1, GUILD_ROSTER_ROWS do
    local row = getglobal("GuildRosterFrameRow" .. i)
    local member, isOnline, rankName = nil, nil, nil
    if name then
      member, isOnline, _, rankName = GetGuildMemberInfo(i)
    end
    if member then
      local colour = isOnline and "|cff66ff66" or "|cff9a9a9a"
      if isOnline then
        online = online + 1
      end
      if member == GuildRoster_Chosen then
        colour = "|cffffd700"
      end
      getglobal(row:GetName() .. "Name"):SetText(colour .. member .. "|r")
      getglobal(row:GetName() .. "Rank"):SetText(colour .. (rankName or "") .. "|r")
      row:Show()
    else
      row:Hide()
    end
  end
  if name then
    if DisbandAsked then
      GuildRosterFrameStatus:SetText("Click Disband again to disband it.")
    elseif not formal then
      GuildRosterFrameStatus:SetText("A petition: " .. count .. " signed")
    else
      GuildRosterFrameStatus:SetText(online .. " of " .. count .. " on line")
    end
  end
  GuildRosterFrameInvite:SetText(IsPetition() and "Ask to sign" or "Invite")
end

function GuildRoster_Choose(index)
  local member = GetGuildMemberInfo(index)
  if member == GuildRoster_Chosen then
    GuildRoster_Chosen = nil
  else
    GuildRoster_Chosen = member
  end
  GuildRoster_Update()
end

function GuildRoster_Invite()
  local name = GuildRosterFrameName:GetText()
  if name == "" then
    return
  end
  if IsPetition() then
    SendChatMessage("/newguildinvite " .. name)
  else
    GuildInvite(name)
  end
  GuildRosterFrameName:SetText("")
  GuildRosterFrameName:ClearFocus()
end

function GuildRoster_Remove()
  if not GuildRoster_Chosen then
    ChatInput_Tell("Click a member of the guild first.")
    return
  end
  if IsPetition() then
    GuildPetitionKick(GuildRoster_Chosen)
  else
    GuildUninvite(GuildRoster_Chosen)
  end
  GuildRoster_Chosen = nil
end

function GuildRoster_Leave()
  if IsPetition() then
    GuildPetitionQuit()
  else
    GuildLeave()
  end
end

-- Disbanding asks for a second click.
function GuildRoster_Disband()
  if not GetGuildInfo() then
    return
  end
  if not DisbandAsked then
    DisbandAsked = GetTime()
    GuildRoster_Update()
    return
  end
  DisbandAsked = nil
  if IsPetition() then
    SendChatMessage("/newguilddel")
  else
    SendChatMessage("/guilddel")
  end
  GuildRoster_Update()
end

function GuildRoster_ShowTab(index)
  GuildRoster_Tab = index
  for i, panel in ipairs(Panels) do
    if i == index then
      getglobal(panel):Show()
    else
      getglobal(panel):Hide()
    end
  end
  local _, _, _, _, guild = GetGuildInfo()
  if index == 1 and guild then
    GuildBoard_RequestGuildInfo(guild)
    GF_RequestPage(1)
    GuildBoard_Update()
  elseif index == 2 then
    if guild then
      GuildBoard_RequestGuildInfo(guild)
    end
    GuildAffairs_Update()
  elseif index == 3 then
    GuildWars_Update()
  end
end

-- ---- the board ----

function GuildBoard_Update()
  local _, _, _, _, guild = GetGuildInfo()
  local _, leader, about = nil, nil, nil
  if guild then
    _, leader, about = GF_GetGuildRecord(guild)
  end
  if leader then
    GuildBoardPanelAbout:SetText("Led by " .. leader .. ". " .. (about or ""))
  else
    GuildBoardPanelAbout:SetText(guild and "" or "You are in no guild.")
  end
  local shown = guild and GF_GetBoardInfo() or 0
  for i = 1, GUILD_BOARD_ROWS do
    local row = getglobal("GuildBoardPanelPost" .. i)
    local id, poster, title, time, pinned = nil, nil, nil, nil, nil
    if i <= shown then
      id, poster, title, time, pinned = GF_GetPostInfo(i)
    end
    if id then
      local colour = id == GuildBoard_Chosen and "|cffffd700" or (pinned and "|cff80c8ff" or "|cffe6e6e6")
      local mark = pinned and "* " or ""
      getglobal(row:GetName() .. "Text"):SetText(colour .. mark .. title .. " - " .. poster .. ", " .. time .. "|r")
      row:Show()
    else
      row:Hide()
    end
  end
end

function GuildBoard_Choose(index)
  local id = GF_GetPostInfo(index)
  if id then
    GuildBoard_Chosen = id
    GF_ReadPost(id)
    GuildBoard_Update()
  end
end

function GuildBoard_ShowPost()
  local id, title, text, poster = GF_GetPost()
  if id then
    GuildBoardPanelPostTitle:SetText(title .. " (" .. poster .. ")")
    GuildBoardPanelPostText:SetText(text)
  end
end

function GuildBoard_Post()
  local title = GuildBoardPanelTitleBox:GetText()
  local text = GuildBoardPanelTextBox:GetText()
  if title == "" then
    ChatInput_Tell("A post needs a title.")
    return
  end
  GF_NewPost(title, text)
  GuildBoardPanelTitleBox:SetText("")
  GuildBoardPanelTextBox:SetText("")
  GuildBoardPanelTextBox:ClearFocus()
end

-- Pin keeps the chosen post at the top of the board, or lets it go.
function GuildBoard_Pin()
  local shown = GF_GetBoardInfo() or 0
  for i = 1, shown do
    local id, _, _, _, _, flags = GF_GetPostInfo(i)
    if id == GuildBoard_Chosen then
      local pinned = flags % 2 == 1
      GF_SetGuildPostInfo(id, pinned and flags - 1 or flags + 1)
      return
    end
  end
  ChatInput_Tell("Click a post first.")
end

-- ---- the guild's affairs ----

function GuildAffairs_Update()
  local name, level, _, _, guild = GetGuildInfo()
  if not name then
    GuildAffairsPanelState:SetText("You are in no guild.")
    GuildAffairsPanelFlag:SetText("")
    return
  end
  local _, _, _, money = GF_GetGuildRecord(guild)
  local text = "Level " .. math.max(level or 1, 1)
  if money then
    text = text .. ", " .. money .. " gold in its coffers"
  end
  GuildAffairsPanelState:SetText(text)
  local insignia, insigniaColour, banner, bannerColour = GetGuildFlagInfo()
  if insignia then
    GuildAffairsPanelFlag:SetText(string.format("Flag: insignia %d in colour %d, banner %d in colour %d",
                                                insignia, insigniaColour, banner, bannerColour))
  end
end

function GuildAffairs_Rename()
  local name = GuildAffairsPanelNewName:GetText()
  if name == "" then
    return
  end
  GF_Rename(name)
  GuildAffairsPanelNewName:SetText("")
  GuildAffairsPanelNewName:ClearFocus()
end

function GuildAffairs_Upgrade()
  local name, level = GetGuildInfo()
  if name then
    GCB_GuildUpgrade(math.max(level or 1, 1) + 1)
  end
end

function GuildAffairs_NextBanner()
  local flags = {GetGuildFlagInfo()}
  if not flags[1] then
    ChatInput_Tell("Your guild has no flag to change.")
    return
  end
  flags[4] = flags[4] % GUILD_BANNER_COLOURS + 1
  SetGuildFlagInfoRequest(flags[1], flags[2], flags[3], flags[4], flags[5], flags[6])
end

-- ---- the wars ----

function GuildWars_Update()
  local count = GetGuildWarDeclareCount()
  for i = 1, GUILD_WAR_ROWS do
    local row = getglobal("GuildWarsPanelWar" .. i)
    local declaring, declared, ours = nil, nil, nil
    if i <= count then
      declaring, declared, ours = GetGuildWarDeclareInfo(i)
    end
    if declaring then
      local text = ours and ("You declared war on " .. declared) or (declaring .. " declared war on " .. declared)
      getglobal(row:GetName() .. "Text"):SetText("|cffff6060" .. text .. "|r")
      row:Show()
    else
      row:Hide()
    end
  end
end

function GuildWars_Declare()
  local target = GuildWarsPanelTarget:GetText()
  if target == "" then
    return
  end
  DeclareGuildWar(1, target)
  GuildWarsPanelTarget:ClearFocus()
end

-- ---- invitations ----

local InviteKind = nil

function GuildInvite_OnEvent(event)
  if event == "GUILD_PETITION_SIGNATURE" then
    InviteKind = "petition"
    GuildInviteFrameText:SetText(string.format("%s asks you to sign\nthe petition of a new guild.", arg1 or ""))
    GuildInviteAcceptText:SetText("Sign")
  else
    InviteKind = "guild"
    if arg2 and arg2 ~= "" then
      GuildInviteFrameText:SetText(string.format("%s invites you into %s.", arg1 or "", arg2))
    else
      GuildInviteFrameText:SetText(string.format("%s invites you into a guild.", arg1 or ""))
    end
    GuildInviteAcceptText:SetText("Accept")
  end
  GuildInviteFrame:Show()
end

function GuildInvite_Answer(accept)
  GuildInviteFrame:Hide()
  if InviteKind == "petition" then
    GuildPetitionResult(accept)
  else
    GuildInviteResult(accept)
  end
end

-- ---- the registrar's windows ----

local FoundClosedByServer = false

function GuildFound_OnEvent(event)
  if event == "GUILD_COMMAND_OPEN" then
    GuildFoundFrameName:SetText("")
    GuildFoundFrame:Show()
  else
    FoundClosedByServer = true
    GuildFoundFrame:Hide()
    FoundClosedByServer = false
  end
end

function GuildFound_Found()
  local name = GuildFoundFrameName:GetText()
  if name ~= "" then
    GuildCreate(name)
    GuildFoundFrameName:ClearFocus()
  end
end

function GuildFound_Close()
  GuildFoundFrame:Hide()
end

-- Closed by its button or by Escape, the registrar is told; closed by him, not again.
function GuildFound_OnHide()
  if not FoundClosedByServer then
    GC_CloseGuildCommand()
  end
end

local GiftClosedByServer = false

function GuildGift_OnLoad(frame)
  frame:RegisterEvent("GUILD_CONTRIBUTION_OPEN")
  frame:RegisterEvent("GUILD_CONTRIBUTION_CLOSE")
  frame:RegisterEvent("UPDATE_GUILD_INFO")
  frame:RegisterEvent("GRF_UPDATERESOURCE")
end

function GuildGift_Update()
  local _, _, _, _, guild = GetGuildInfo()
  local _, _, _, money = nil, nil, nil, nil
  if guild then
    _, _, _, money = GF_GetGuildRecord(guild)
  end
  GuildGiftFrameMoney:SetText(money and ("Your guild holds " .. money .. " gold.") or "")
end

function GuildGift_OnEvent(event)
  if event == "GUILD_CONTRIBUTION_OPEN" then
    GuildGiftFrameAmount:SetText("")
    GuildGiftFrame:Show()
    GuildGift_Update()
  elseif event == "GUILD_CONTRIBUTION_CLOSE" then
    GiftClosedByServer = true
    GuildGiftFrame:Hide()
    GiftClosedByServer = false
  elseif GuildGiftFrame:IsVisible() then
    GuildGift_Update()
  end
end

function GuildGift_Give()
  local amount = tonumber(GuildGiftFrameAmount:GetText())
  if amount and amount > 0 then
    GCB_ContributionItemOK(amount, 0)
    GuildGiftFrameAmount:SetText("")
    GuildGiftFrameAmount:ClearFocus()
  end
end

function GuildGift_Close()
  GuildGiftFrame:Hide()
end

function GuildGift_OnHide()
  if not GiftClosedByServer then
    GCB_CloseContribution()
  end
end
