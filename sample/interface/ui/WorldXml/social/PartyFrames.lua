-- The party: a frame for each other member below the player's (in a house, above the action bar), with the name, level
-- and health, and the dialog of an invitation (inside a battleground, into its own party) or of a request to join; when
-- a new leader stands in another parallel zone, the question whether to go there. "/invite NAME" invites, "/join NAME" asks to join that player's party, "/leave" leaves.

PARTY_FRAMES = 4
PARTY_FRAME_PERIOD = 0.2
PartyFrames_Waited = 0
-- How far above the action bar the frames stand while a house's panel shows, false while they stand in their
-- column; nil until they are placed.
PartyFrames_Aside = nil

-- The frames' column at the top left, below the player's frame, 48 apart.
local kColumnLeft, kColumnTop, kFrameStep = 16, 92, 48
-- Above the action bar, clear of the bar's options button over its left end.
local kAboveBar = 26
-- Between the focus's frame and the party frames stacked above it.
local kFocusGap = 4
-- What the open dialog answers: "invite" or "join".
PartyInvite_Kind = nil

function PartyFrames_OnLoad(frame)
  PartyFrames_Aside = nil
  for _, event in ipairs({"PARTY_MEMBER_CHANGED", "PARTY_LEADER_CHANGED", "PARTY_INVITE_REQUEST",
                          "AUTO_HIDE_PARTY_INVITE", "ASK_JOIN_TO_PARTY", "AUTO_HIDE_PARTY_JOIN", "LEADER_CHANNEL_CONFIRM",
                          "PLAYER_ENTERING_WORLD"}) do
    frame:RegisterEvent(event)
  end
end

function PartyFrames_OnEvent(event)
  if event == "PARTY_INVITE_REQUEST" and arg2 == 3 then
    -- Inside a battleground: its own party, which its server keeps.
    PartyInvite_Kind = "battle"
    PartyInviteFrameText:SetText(string.format("%s invites you into the battleground's party.", arg1 or ""))
    PartyInviteFrame:Show()
  elseif event == "PARTY_INVITE_REQUEST" then
    PartyInvite_Kind = "invite"
    PartyInviteFrameText:SetText(string.format("%s invites you into a party.", arg1 or ""))
    PartyInviteFrame:Show()
  elseif event == "ASK_JOIN_TO_PARTY" then
    PartyInvite_Kind = "join"
    PartyInviteFrameText:SetText(string.format("%s asks to join your party.", AskerName or ""))
    PartyInviteFrame:Show()
  elseif event == "LEADER_CHANNEL_CONFIRM" then
    -- The party's new leader stands in another parallel zone: the player may follow.
    local channel = GetLeaderChannelID()
    ConfirmDialog_Ask(string.format("Your party's leader is in channel %d. Go there?", channel), "Go", function()
      Channel_Move(channel)
    end)
  elseif event == "AUTO_HIDE_PARTY_INVITE" or event == "AUTO_HIDE_PARTY_JOIN" then
    PartyInviteFrame:Hide()
    PartyInvite_Kind = nil
  end
  PartyFrames_Refresh()
end

function PartyInvite_Answer(accept)
  PartyInviteFrame:Hide()
  if PartyInvite_Kind == "invite" then
    if accept then AcceptGroup() else DeclineGroup() end
  elseif PartyInvite_Kind == "battle" then
    if accept then AcceptBattleGroup() else DeclineBattleGroup() end
  elseif PartyInvite_Kind == "join" then
    PartyJoinResult(accept)
  end
  PartyInvite_Kind = nil
end

-- Health changes of members come with no event of their own: the shown frames look again a few times a second.
function PartyFrames_OnUpdate(elapsed)
  PartyFrames_Waited = PartyFrames_Waited + (elapsed or 0)
  if PartyFrames_Waited < PARTY_FRAME_PERIOD then
    return
  end
  PartyFrames_Waited = 0
  PartyFrames_Refresh()
end

-- The roles that a member holds in the party or the raid, in a word each.
function PartyMember_Roles(unit)
  local roles = {}
  if UnitIsRaidLeader(unit) then
    roles[#roles + 1] = "Leader"
  end
  if UnitIsRaidAssistant(unit) then
    roles[#roles + 1] = "Assistant"
  end
  if UnitIsMasterLooter(unit) then
    roles[#roles + 1] = "Looter"
  end
  if UnitIsRaidMainTank(unit) then
    roles[#roles + 1] = "Tank"
  end
  if UnitIsRaidMainAttacker(unit) then
    roles[#roles + 1] = "Attacker"
  end
  return roles
end

-- The tooltip names the member, with its place in the raid and its roles there.
function PartyMemberFrame_OnEnter(frame)
  local unit = "party" .. frame:GetID()
  if not UnitExists(unit) then
    return
  end
  UnitTooltip_Show(frame, unit)
  local index = UnitRaidIndex(unit)
  if index then
    GameTooltip:AddLine("Raid place " .. index, 0.7, 0.7, 0.7)
  end
  local leader, assistant, looter, tank, attacker = UnitRaidState(unit)
  local held = {}
  for i, role in ipairs({leader and "leads", assistant and "assists", looter and "shares the loot",
                         tank and "is the main tank", attacker and "is the main attacker"}) do
    if role then
      held[#held + 1] = role
    end
  end
  if #held > 0 then
    GameTooltip:AddLine("In the raid it " .. table.concat(held, ", "), 0.7, 0.7, 0.7)
  end
  GameTooltip:Show()
end

-- Inside a house its panel and the windows beside it take the top left, from the player's frame down to the chat log
-- at a narrow screen: while the house's panel shows, the frames stand above the action bar's left end instead, right
-- of the chat log, and follow the bar when the screen changes its size. They are stacked upwards from the bar, so that
-- a small party stays clear of the guild window's corner too, and above what else stands in that corner: the small
-- bars over the action bar and the focus's frame over them.
function PartyFrames_AboveBar()
  local rise = ActionBar_Rise()
  if FrameShows(FocusFrame) then
    rise = rise + FocusFrame:GetHeight() + kFocusGap
  end
  return math.max(rise, kAboveBar)
end

function PartyFrames_Place()
  local aside = false
  if FrameShows(HousesFrame) or FrameShows(GuildHousesFrame) then
    aside = PartyFrames_AboveBar()
  end
  if aside == PartyFrames_Aside or not MainActionBar then
    return
  end
  PartyFrames_Aside = aside
  for i = 1, PARTY_FRAMES do
    local frame = getglobal("PartyMemberFrame" .. i)
    frame:ClearAllAnchors()
    if aside then
      frame:SetAnchor("BOTTOMLEFT", "TOPLEFT", MainActionBar, 0, -aside - (i - 1) * kFrameStep)
    else
      frame:SetAnchor("TOPLEFT", "TOPLEFT", frame:GetParent() or UIParent, kColumnLeft,
        kColumnTop + (i - 1) * kFrameStep)
    end
  end
end

function PartyFrames_Refresh()
  PartyFrames_Place()
  local count = GetNumPartyMembers() or 0
  for i = 1, PARTY_FRAMES do
    local frame = getglobal("PartyMemberFrame" .. i)
    local name, online = nil, false
    if i < count then
      name, online = GetPartyMember(i)
    end
    if name then
      local unit = "party" .. i
      local label = getglobal(frame:GetName() .. "Name")
      label:SetText(online and name or (name .. " (off line)"))
      local color = CLASS_COLORS and CLASS_COLORS[UnitClassToken(unit) or ""] or {0.67, 0.67, 1}
      label:SetColor(color[1], color[2], color[3])
      local level = UnitLevel(unit)
      local roles = PartyMember_Roles(unit)
      getglobal(frame:GetName() .. "Level"):SetText((level and ("Level " .. level) or "") ..
        (#roles > 0 and ("  " .. table.concat(roles, ", ")) or ""))
      local bar = getglobal(frame:GetName() .. "Health")
      local health, maximum = UnitHealth(unit) or 0, UnitMaxHealth(unit) or 0
      bar:SetMinValue(0)
      if maximum > 0 then
        bar:SetMaxValue(maximum)
        bar:SetValue(health)
        getglobal(bar:GetName() .. "Text"):SetText(health .. " / " .. maximum)
      else
        bar:SetMaxValue(1)
        bar:SetValue(0)
        getglobal(bar:GetName() .. "Text"):SetText("")
      end
      frame:Show()
    else
      frame:Hide()
    end
  end
end
