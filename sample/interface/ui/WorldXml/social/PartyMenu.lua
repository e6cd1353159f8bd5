-- The menu that a right click on a player's frame, a party member's frame or a player's target frame opens: invite
-- the player into the party, remove a member, hand a member the lead, leave the party, or report the player's last
-- line in the chat (or the player, when it said nothing yet) as spam, inspect the player's gear, or invite the player
-- into a chat room of one's own (the one chosen in the rooms' window, else the first); on the player's own frame, seek
-- a party or stop seeking one, and get off the mount that the player rides on behind another. What can't be done with
-- that unit now is greyed.

PartyMenu_Unit = nil

local function InParty()
  return (GetNumPartyMembers() or 0) > 0 or (GetNumRaidMembers() or 0) > 0
end

local function IsSelf(unit)
  return unit == "player" or UnitIsUnit(unit, "player")
end

local function Member(unit)
  return UnitInParty(unit) or UnitInRaid(unit)
end

-- The chat room that an invitation from the menu is for: the one chosen in the rooms' window, else the first the
-- player is in; nil when the player is in none.
local function InvitationRoom()
  if ChatRoom_Chosen and GetChatRoomNumber(ChatRoom_Chosen) then
    return ChatRoom_Chosen
  end
  for room = 1, CHAT_ROOMS or 0 do
    if GetChatRoomNumber(room) then
      return room
    end
  end
  return nil
end

local function Allow(button, allowed)
  if allowed then button:Enable() else button:Disable() end
end

function PartyMenu_Open(unit)
  if not UnitExists(unit) or not UnitIsPlayer(unit) then
    PartyMenuFrame:Hide()
    return
  end
  PartyMenu_Unit = unit
  PartyMenuFrameTitle:SetText(UnitName(unit) or "")
  local self = IsSelf(unit)
  local leads = IsPartyLeader()
  Allow(PartyMenuFrameInvite, not self and not Member(unit) and (not InParty() or leads))
  Allow(PartyMenuFrameRemove, not self and leads and Member(unit))
  Allow(PartyMenuFramePromote, not self and leads and Member(unit))
  Allow(PartyMenuFrameLeave, InParty())
  Allow(PartyMenuFrameReport, not self)
  Allow(PartyMenuFrameInspect, not self)
  Allow(PartyMenuFrameSeek, self)
  PartyMenuFrameSeek:SetText(GetFindPartyState() and "Stop seeking" or "Seek a party")
  Allow(PartyMenuFrameGetOff, self)
  Allow(PartyMenuFrameRoom, not self and InvitationRoom() ~= nil)
  -- The frame's tooltip would stand over the menu's first rows.
  GameTooltip:Hide()
  PartyMenuFrame:Show()
end

function PartyMenu_Do(action)
  local unit = PartyMenu_Unit
  PartyMenuFrame:Hide()
  if not unit or not UnitExists(unit) then
    return
  end
  if action == "invite" then
    InviteToParty(unit)
  elseif action == "remove" then
    UninviteFromParty(unit)
  elseif action == "promote" then
    PromoteToPartyLeader(unit)
  elseif action == "leave" then
    LeaveParty()
  elseif action == "inspect" then
    NotifyInspect(unit)
  elseif action == "seek" then
    SetFindPartyState(not GetFindPartyState())
  elseif action == "getoff" then
    LeaveRideMount()
  elseif action == "room" then
    local room = InvitationRoom()
    if room then
      local name = UnitName(unit) or ""
      ChannelInvite(name, CRG_GetChannelName(room), CRG_GetChannelPass(room))
      ChatInput_Tell(string.format("%s is invited into the room %s.", name, CRG_GetChannelName(room) or ""))
    end
  elseif action == "report" then
    local name = UnitName(unit) or ""
    ReportSpam(name, ChatFrame_LastLines[name])
  end
end
