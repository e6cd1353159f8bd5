-- The guild (G): the player's guild by name, and its members with their ranks, those on line in green; and the dialog
-- of an invitation into another guild.

GUILD_ROSTER_ROWS = 4

function GuildRoster_OnLoad(frame)
  frame:RegisterEvent("UPDATE_GUILD_INFO")
end

function GuildRoster_Toggle()
  if GuildRosterFrame:IsVisible() then
    GuildRosterFrame:Hide()
  else
    GuildRosterFrame:Show()
    GuildRoster_Update()
  end
end

function GuildRoster_OnEvent(event)
  if GuildRosterFrame:IsVisible() then
    GuildRoster_Update()
  end
end

function GuildRoster_Update()
  local name, level, count = GetGuildInfo()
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
    local member, isOnline, _, rankName = GetGuildMemberInfo(i)
    if member then
      local colour = isOnline and "|cff66ff66" or "|cff9a9a9a"
      if isOnline then
        online = online + 1
      end
      getglobal(row:GetName() .. "Name"):SetText(colour .. member .. "|r")
      getglobal(row:GetName() .. "Rank"):SetText(colour .. (rankName or "") .. "|r")
      row:Show()
    else
      row:Hide()
    end
  end
  if name then
    GuildRosterFrameStatus:SetText(online .. " of " .. count .. " on line")
  end
end

function GuildInvite_OnEvent(event)
  if arg2 and arg2 ~= "" then
    GuildInviteFrameText:SetText(string.format("%s invites you into %s.", arg1 or "", arg2))
  else
    GuildInviteFrameText:SetText(string.format("%s invites you into a guild.", arg1 or ""))
  end
  GuildInviteFrame:Show()
end

function GuildInvite_Answer(accept)
  GuildInviteFrame:Hide()
  GuildInviteResult(accept)
end
