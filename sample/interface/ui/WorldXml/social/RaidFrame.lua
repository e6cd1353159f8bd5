-- The party and the raid (U). A party shows its first group; once the leader makes it a raid, all six groups of six
-- show. A click chooses a member; the leader, or an assistant, gives the chosen member a role, takes its roles away,
-- or moves it with Move and a click on the place to go to (a member there changes places with it). The leader also
-- sets the level of the party's instances, and every member marks the target with one of the eight marks.

RAID_PLACES = 36
RAID_GROUP_SIZE = 6
RAID_MARK_NAMES = {"Star", "Sun", "Moon", "Leaf", "Frost", "Wave", "Blood", "Bone"}
local LEVEL_NAMES = {easy = "Easy", normal = "Normal", hard = "Hard"}
local NEXT_LEVEL = {easy = "normal", normal = "hard", hard = "easy"}
local ROLE_COLOR = "|cffff9933"
local EMPTY_COLOR = {0.45, 0.45, 0.45}
local OFFLINE_COLOR = {0.6, 0.6, 0.6}

-- The place chosen, and the place of the member that Move takes to the next place clicked.
RaidFrame_Chosen = nil
RaidFrame_Moving = nil
RaidFrame_Note = nil

function RaidFrame_Toggle()
  if RaidFrame:IsVisible() then
    RaidFrame:Hide()
  else
    RaidFrame_Note = nil
    RaidFrame:Show()
  end
end

function RaidFrame_OnLoad(frame)
  for _, event in ipairs({"PARTY_MEMBER_CHANGED", "PARTY_LEADER_CHANGED", "RAID_TARGET_CHANGED",
                          "PLAYER_TARGET_CHANGED", "PLAYER_ENTERING_WORLD"}) do
    frame:RegisterEvent(event)
  end
end

function RaidFrame_OnEvent(event)
  if event == "PARTY_MEMBER_CHANGED" and not RaidFrame_InParty() then
    RaidFrame_Chosen = nil
    RaidFrame_Moving = nil
  end
  RaidFrame_Refresh()
end

-- A raid member alone in its group has no party members, but it is in the raid.
function RaidFrame_InParty()
  return (GetNumPartyMembers() or 0) > 0 or (GetNumRaidMembers() or 0) > 0
end

local function IsRaid()
  return (GetNumRaidMembers() or 0) > 0
end

-- The leader runs the raid, and so do the assistants that it made.
local function MayManage()
  if IsPartyLeader() then
    return true
  end
  for place = 1, RAID_PLACES do
    local unit = "raid" .. place
    if UnitExists(unit) and UnitIsUnit(unit, "player") then
      return UnitIsRaidAssistant(unit) and true or false
    end
  end
  return false
end

local function Roles(unit)
  local roles = {}
  if UnitIsRaidLeader(unit) then roles[#roles + 1] = "Leader" end
  if UnitIsRaidAssistant(unit) then roles[#roles + 1] = "Assist" end
  if UnitIsRaidMainTank(unit) then roles[#roles + 1] = "Tank" end
  if UnitIsRaidMainAttacker(unit) then roles[#roles + 1] = "Attack" end
  return #roles > 0 and ("  " .. ROLE_COLOR .. table.concat(roles, " ") .. "|r") or ""
end

local function Allow(button, allowed)
  if allowed then button:Enable() else button:Disable() end
end

local function ShowSlot(place, raid)
  local slot = getglobal("RaidFrameSlot" .. place)
  if not raid and place > RAID_GROUP_SIZE then
    slot:Hide()
    return nil
  end
  local label = getglobal(slot:GetName() .. "Name")
  local name, online = GetRaidMember(place)
  if name then
    local unit = "raid" .. place
    local color = (online and CLASS_COLORS and CLASS_COLORS[UnitClassToken(unit) or ""]) or OFFLINE_COLOR
    label:SetText(name .. (online and "" or " (off line)") .. Roles(unit))
    label:SetColor(color[1], color[2], color[3])
  else
    label:SetText("empty")
    label:SetColor(EMPTY_COLOR[1], EMPTY_COLOR[2], EMPTY_COLOR[3])
  end
  if place == RaidFrame_Chosen or place == RaidFrame_Moving then
    slot:LockHighlight()
  else
    slot:UnlockHighlight()
  end
  slot:Show()
  return name
end

-- What the window says at its foot: a move under way, the target's mark, or the last word of a button.
local function Status()
  if RaidFrame_Moving then
    return "Click the place to move " .. (GetRaidMember(RaidFrame_Moving) or "") .. " to."
  end
  if RaidFrame_Note then
    return RaidFrame_Note
  end
  if UnitExists("target") then
    local mark = GetRaidTargetIndex("target")
    return "Target: " .. (UnitName("target") or "") .. (mark and (", marked " .. RAID_MARK_NAMES[mark]) or ", no mark")
  end
  return "Choose a target to mark it."
end

function RaidFrame_Refresh()
  if not RaidFrame:IsVisible() then
    return
  end
  local raid = IsRaid()
  local count = 0
  for place = 1, RAID_PLACES do
    if ShowSlot(place, raid) then
      count = count + 1
    end
  end
  for group = 2, RAID_PLACES / RAID_GROUP_SIZE do
    local header = getglobal("RaidFrameGroup" .. group)
    if raid then header:Show() else header:Hide() end
  end
  if raid then
    RaidFrameTitle:SetText("Raid of " .. count)
  elseif RaidFrame_InParty() then
    RaidFrameTitle:SetText("Party of " .. count)
  else
    RaidFrameTitle:SetText("Not in a party")
  end
  if RaidFrame_Chosen and not GetRaidMember(RaidFrame_Chosen) then
    RaidFrame_Chosen = nil
  end
  local manage = raid and MayManage() and RaidFrame_Chosen ~= nil
  Allow(RaidFrameToRaid, RaidFrame_InParty() and not raid and IsPartyLeader())
  Allow(RaidFrameAssistant, manage and IsPartyLeader())
  Allow(RaidFrameTank, manage)
  Allow(RaidFrameAttacker, manage)
  Allow(RaidFrameDegrade, manage)
  Allow(RaidFrameMove, manage)
  Allow(RaidFrameLevelButton, RaidFrame_InParty() and IsPartyLeader())
  RaidFrameLevel:SetText("Level: " .. (LEVEL_NAMES[GetInstanceLevel() or ""] or "unknown"))
  RaidFrameStatus:SetText(Status())
end

function RaidFrameSlot_OnClick(place)
  RaidFrame_Note = nil
  if RaidFrame_Moving then
    local from = RaidFrame_Moving
    RaidFrame_Moving = nil
    if place ~= from then
      MoveRaidMember(from, place)
      RaidFrame_Chosen = nil
    end
  else
    RaidFrame_Chosen = GetRaidMember(place) and place or nil
  end
  RaidFrame_Refresh()
end

function RaidFrame_ToRaid()
  RaidFrame_Note = SwitchToRaid() and "The party becomes a raid." or "Only the leader makes the party a raid."
  RaidFrame_Refresh()
end

function RaidFrame_Role(role)
  local place = RaidFrame_Chosen
  if not place then
    return
  end
  local unit = "raid" .. place
  if role == "assistant" then
    SwithRaidAssistant(place, not UnitIsRaidAssistant(unit))
  elseif role == "tank" then
    SwithRaidMainTank(place, not UnitIsRaidMainTank(unit))
  elseif role == "attacker" then
    SwithRaidMainAttacker(place, not UnitIsRaidMainAttacker(unit))
  else
    RaidDegrade(place)
  end
end

function RaidFrame_Move()
  if RaidFrame_Chosen then
    RaidFrame_Moving = RaidFrame_Chosen
    RaidFrame_Note = nil
    RaidFrame_Refresh()
  end
end

function RaidFrame_NextLevel()
  SetInstanceLevel(NEXT_LEVEL[GetInstanceLevel() or ""] or "easy")
end

-- A mark on the target, or off it when the target holds that mark already.
function RaidFrame_Mark(mark)
  if not UnitExists("target") then
    RaidFrame_Note = "Choose a target to mark it."
  elseif not RaidFrame_InParty() then
    RaidFrame_Note = "Only a party marks its targets."
  else
    RaidFrame_Note = nil
    SetRaidTarget("target", GetRaidTargetIndex("target") == mark and 0 or mark)
  end
  RaidFrame_Refresh()
end
