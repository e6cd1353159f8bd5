-- The player's frame and the target's frame, kept up to date from the unit functions; the tooltip that names a unit;
-- and whom the target hates.

UNIT_FRAME_PERIOD = 0.1

-- The colours of the power bar, by the kind of power that the unit's class uses.
local POWER_COLORS = {
  [1] = {0.2, 0.45, 0.95},  -- mana
  [2] = {0.85, 0.2, 0.2},   -- rage
  [3] = {0.95, 0.8, 0.2},   -- focus
  [4] = {0.3, 0.8, 0.3},    -- energy
}
local POWER_NAMES = {[1] = "Mana", [2] = "Rage", [3] = "Focus", [4] = "Energy"}
local CAST_COLOR = {1, 0.75, 0.2}

-- The colours of the players' names by their class.
CLASS_COLORS = {
  WARRIOR = {0.9, 0.55, 0.3}, RANGER = {0.5, 0.85, 0.4}, THIEF = {0.95, 0.9, 0.4}, MAGE = {0.45, 0.7, 1},
  AUGUR = {0.95, 0.95, 0.95}, KNIGHT = {0.95, 0.55, 0.75}, WARDEN = {0.5, 0.8, 0.6}, DRUID = {0.9, 0.6, 0.2},
}
local NAME_COLOR = {1, 0.85, 0.3}
local HOSTILE_COLOR = {1, 0.35, 0.25}

local function ShowBar(bar, value, maximum, text)
  maximum = maximum or 0
  value = value or 0
  bar:SetMinValue(0)
  if maximum <= 0 then
    bar:SetMaxValue(1)
    bar:SetValue(0)
  else
    bar:SetMaxValue(maximum)
    bar:SetValue(value)
  end
  getglobal(bar:GetName() .. "Text"):SetText(text or "")
end

local function Seconds(value)
  return string.format("%.1f", value or 0)
end

-- What a unit is, in a word or two: a player's race, sex and class, or what sort of NPC it is.
function UnitKindText(unit)
  if UnitIsPlayer(unit) then
    local sex = UnitSex(unit) == 1 and "Female" or "Male"
    local race = UnitRace(unit)
    local class, subClass = UnitClass(unit)
    local _, subLevel = UnitLevel(unit)
    local text = ((race and race ~= "") and (race .. " ") or "") .. sex .. " " .. (class or "")
    if subClass and subLevel and subLevel > 0 then
      text = text .. " / " .. subClass
    end
    return text
  elseif UnitMaster(unit) then
    return "Companion of " .. UnitMaster(unit)
  elseif UnitIsNPC(unit) then
    return "NPC"
  end
  return "Creature"
end

-- The service that the target offers, as the client knows it.
function TargetServiceText()
  if TargetIsAH() then
    return "Auctioneer"
  elseif TargetIsLottery() then
    return "Lottery"
  elseif TargetIsTransmits() then
    return "Teleporter"
  elseif TargetIsDecomposes() then
    return "Salvage"
  end
  return nil
end

local function NameColor(unit)
  if unit ~= "player" and UnitCanAttack("player", unit) then
    return HOSTILE_COLOR
  end
  return NAME_COLOR
end

-- The last change of each frame's health, shown for a few seconds after it.
local HealthChange = {}

-- The health of a unit that is neither a player nor one's own pet comes as its share in hundredths, not in points:
-- it is shown as a percent, so that it is not read as points beside the damage that the chat tells.
function HealthIsShare(unit)
  return not UnitIsPlayer(unit) and not UnitIsUnit(unit, "pet")
end

function UnitFrame_Update(frame, unit)
  local name = frame:GetName()
  local nameText = UnitName(unit) or ""
  if UnitPKState(unit) then
    nameText = nameText .. " |cffff4040PK|r"
  end
  if unit == "player" and UnitFrames_Seeking then
    nameText = nameText .. " |cff80ff80seeks a party|r"
  end
  local label = getglobal(name .. "Name")
  label:SetText(nameText)
  local color = NameColor(unit)
  label:SetColor(color[1], color[2], color[3])

  local level = UnitLevel(unit)
  local levelText = level and ("Level " .. level) or ""
  local service = unit == "target" and TargetServiceText()
  if service then
    -- A long name leaves no room for both: the service is what the player came for, and the tooltip names the level.
    levelText = "|cff80e0ff" .. service .. "|r"
  elseif UnitIsPlayer(unit) then
    levelText = levelText .. " " .. (UnitClass(unit) or "")
  end
  getglobal(name .. "Level"):SetText(levelText)

  local health, maximum = UnitHealth(unit), UnitMaxHealth(unit)
  local healthText = ""
  if maximum > 0 and HealthIsShare(unit) then
    healthText = health .. "%"
  elseif maximum > 0 then
    healthText = health .. " / " .. maximum
  end
  local change = HealthChange[unit]
  if change and change.left > 0 and change.amount ~= 0 then
    healthText = healthText .. string.format(change.amount > 0 and "  (+%d)" or "  (%d)", change.amount)
  end
  ShowBar(getglobal(name .. "Health"), health, maximum, healthText)

  -- A cast under way fills the power bar with its time; otherwise the bar shows the class's power in its colour.
  local bar = getglobal(name .. "Mana")
  local spell, castTime, elapsed = UnitCastingTime(unit)
  if castTime and castTime > 0 then
    bar:SetBarColor(CAST_COLOR[1], CAST_COLOR[2], CAST_COLOR[3])
    ShowBar(bar, elapsed, castTime, (spell or "") .. "  " .. Seconds(elapsed) .. " / " .. Seconds(castTime) .. " s")
  else
    local power = POWER_COLORS[UnitManaType(unit)] or POWER_COLORS[1]
    bar:SetBarColor(power[1], power[2], power[3])
    ShowBar(bar, UnitMana(unit), UnitMaxMana(unit), nil)
  end
end

UnitFrame_Waited = 0

function UnitFrames_OnUpdate(elapsed)
  UnitFrame_Waited = UnitFrame_Waited + (elapsed or 0)
  if UnitFrame_Waited < UNIT_FRAME_PERIOD then
    return
  end
  for _, change in pairs(HealthChange) do
    change.left = change.left - UnitFrame_Waited
  end
  UnitFrame_Waited = 0
  UnitFrames_Refresh()
end

function UnitFrames_Refresh()
  if UnitExists("player") then
    PlayerFrame:Show()
    UnitFrame_Update(PlayerFrame, "player")
  else
    PlayerFrame:Hide()
  end
  if UnitExists("target") then
    TargetFrame:Show()
    UnitFrame_Update(TargetFrame, "target")
    if UnitIsDeadOrGhost("target") then
      TargetFrameLevel:SetText("|cffa0a0a0Dead|r")
    end
  else
    TargetFrame:Hide()
  end
  if UnitExists("focus1") then
    FocusFrame_Place()
    FocusFrame:Show()
    UnitFrame_Update(FocusFrame, "focus1")
    FocusFrameLevel:SetText("|cffffd94dFocus|r  " .. (FocusFrameLevel:GetText() or ""))
  else
    FocusFrame:Hide()
  end
end

-- How far right of the action bar's left edge the focus's frame starts: clear of the bar's options button.
FOCUS_FRAME_INSET = 44

-- How far above the action bar's top a frame must stand to clear the small bars over it that show: just above the
-- bar, or above the row of the implement's and the pet's bars, or above the extra bar over them.
function ActionBar_Rise()
  if ExtraActionBar:IsVisible() then
    return 116
  end
  if ImplementActionBar:IsVisible() or PetActionBar:IsVisible() then
    return 60
  end
  return 4
end

-- The focus's frame stands above the action bar and the small bars that show over it: no bar covers it, and the
-- windows that open at the top left end above it.
function FocusFrame_Place()
  FocusFrame:ClearAllAnchors()
  FocusFrame:SetAnchor("BOTTOMLEFT", "TOPLEFT", MainActionBar, FOCUS_FRAME_INSET, -ActionBar_Rise())
end

-- Whether the player seeks a party, as the player's frame shows it; told by the client when it changes.
UnitFrames_Seeking = false

function UnitFrames_OnEvent(event)
  if event == "UNIT_HEALTH" then
    for _, unit in ipairs({"player", "target"}) do
      if UnitExists(unit) and UnitIsUnit(unit, arg1 or "") then
        HealthChange[unit] = {amount = UnitChangeHealth(unit), left = 3}
      end
    end
  elseif event == "PLAYER_TARGET_CHANGED" then
    HealthChange.target = nil
    TargetThreat_Refresh()
  elseif event == "UPDATE_MOUSEOVER_UNIT" then
    if UnitExists("mouseover") then
      UnitTooltip_Show(nil, "mouseover")
    else
      UnitTooltip_Hide()
    end
  elseif event == "UPDATE_MOUSE_LEAVE" then
    UnitTooltip_Hide()
  elseif event == "TARGET_HATE_LIST_UPDATED" then
    TargetThreat_Refresh()
  elseif event == "PLAYER_FINDPARTY_UPDATE" then
    UnitFrames_Seeking = GetFindPartyState() or false
  elseif event == "RIDE_INVITE_REQUEST" then
    ConfirmDialog_Ask(string.format("%s invites you to ride on the seat behind.", arg1 or ""), "Ride along",
      AcceptRideMount, DeclineRideMount)
  elseif event == "PLAYER_ENTERING_WORLD" or event == "LOADING_END" then
    UnitFrames_Seeking = GetFindPartyState() or false
  end
  UnitFrames_Refresh()
end

-- ---- the tooltip of a unit ------------------------------------------------------------------------------------

-- The unit that the tooltip shows now, while it shows one.
UnitTooltip_Unit = nil

local function TimeLeftText(seconds)
  if not seconds or seconds <= 0 then
    return ""
  elseif seconds >= 60 then
    return string.format(" (%dm)", math.floor(seconds / 60))
  end
  return string.format(" (%ds)", math.ceil(seconds))
end

local UNIT_TOOLTIP_BUFFS = 6

function UnitTooltip_Show(owner, unit)
  if not UnitExists(unit) then
    return
  end
  UnitTooltip_Unit = unit
  if owner then
    GameTooltip:SetOwner(owner, "ANCHOR_BOTTOMRIGHT", 0, 4)
  else
    GameTooltip:SetOwner(UnitTooltipAnchor, "ANCHOR_TOPLEFT")
  end
  local color = NameColor(unit)
  if UnitIsPlayer(unit) then
    local class = UnitClassToken(unit)
    color = CLASS_COLORS[class or ""] or color
  end
  GameTooltip:SetText(UnitName(unit) or "", color[1], color[2], color[3])
  if UnitIsUnit(unit, "player") and UnitTitle() ~= "" then
    GameTooltip:AddLine(UnitTitle(), 0.8, 0.8, 1)
  end
  if UnitIsUnit(unit, "player") then
    -- The world that the player plays in.
    GameTooltip:AddLine(UnitWorld(), 0.6, 0.75, 1)
  end
  local level = UnitLevel(unit)
  GameTooltip:AddLine("Level " .. (level or "?") .. " " .. UnitKindText(unit), 1, 1, 1)
  if unit == "target" or UnitIsUnit(unit, "target") then
    local service = TargetServiceText()
    if service then
      GameTooltip:AddLine(service, 0.5, 0.9, 1)
    end
  end
  if UnitInRaid(unit) then
    GameTooltip:AddLine("In your raid", 0.6, 0.8, 1)
  elseif UnitInParty(unit) then
    GameTooltip:AddLine("In your party", 0.6, 0.8, 1)
  end
  if UnitPKState(unit) then
    GameTooltip:AddLine("Player killer", 1, 0.25, 0.25)
  end
  local maxSkill = UnitMaxSkill(unit)
  if UnitIsPlayer(unit) and maxSkill > 0 then
    GameTooltip:AddLine(string.format("%s %d / %d", POWER_NAMES[UnitSkillType(unit)] or "Power", UnitSkill(unit),
      maxSkill), 0.8, 0.8, 0.8)
  end
  local distance = UnitDistance(unit)
  if distance and distance > 0 then
    GameTooltip:AddLine(string.format("%.0f yards away", distance), 0.8, 0.8, 0.8)
  end
  local spell, castTime, elapsed = UnitCastingTime(unit)
  if spell and castTime and castTime > 0 then
    GameTooltip:AddLine(string.format("Casting %s (%s / %s s)", spell, Seconds(elapsed), Seconds(castTime)), 1, 0.75,
      0.2)
  end
  local vehicle, passengers, seats = UnitIsImplement(unit)
  if vehicle then
    GameTooltip:AddLine(string.format("Seats taken: %d of %d", passengers, seats), 0.8, 0.8, 0.8)
  end
  if UnitIsMine(unit) then
    local tip, _, skill, required = UnitMineMsg(unit)
    if tip and tip ~= "" then
      GameTooltip:AddLine(tip, 0.9, 0.8, 0.5)
    end
    if required then
      GameTooltip:AddLine(string.format("Your skill %d, needs %d", skill or 0, required), 0.8, 0.8, 0.8)
    end
  end
  local quest = UnitQuestMsg(unit)
  if quest then
    GameTooltip:AddLine(quest, 1, 0.82, 0)
  end
  -- The effects on the unit, those that help first, with the time each has left.
  for n = 1, UNIT_TOOLTIP_BUFFS do
    local buff = UnitBuff(unit, n)
    if not buff then
      break
    end
    GameTooltip:AddLine(buff .. TimeLeftText(UnitBuffLeftTime(unit, n)), 0.4, 1, 0.4)
  end
  for n = 1, UNIT_TOOLTIP_BUFFS do
    local debuff = UnitDebuff(unit, n)
    if not debuff then
      break
    end
    GameTooltip:AddLine(debuff .. TimeLeftText(UnitDebuffLeftTime(unit, n)), 1, 0.4, 0.4)
  end
  local _, _, stacks = UnitBuffInfo(unit, 1)
  if stacks and stacks > 1 then
    GameTooltip:AddLine(string.format("The first effect stands %d times", stacks), 0.7, 0.7, 0.7)
  end
  GameTooltip:Show()
end

function UnitTooltip_Hide()
  if UnitTooltip_Unit then
    UnitTooltip_Unit = nil
    GameTooltip:Hide()
  end
end

-- ---- whom the target hates --------------------------------------------------------------------------------------

TARGET_THREAT_ROWS = 5
-- How often the open list asks again; the client sends at most one request in two seconds.
TARGET_THREAT_PERIOD = 1
TargetThreat_Waited = 0
-- The target whose list the window shows, by its id.
TargetThreat_Shown = nil

function TargetThreat_Toggle()
  if TargetThreatFrame:IsVisible() then
    TargetThreatFrame:Hide()
  else
    TargetThreat_Shown = UnitGUID("target")
    TargetThreatFrame:Show()
    TargetHateListRequest()
    TargetThreat_Refresh()
  end
end

function TargetThreat_OnUpdate(elapsed)
  TargetThreat_Waited = TargetThreat_Waited + (elapsed or 0)
  if TargetThreat_Waited < TARGET_THREAT_PERIOD then
    return
  end
  TargetThreat_Waited = 0
  TargetHateListRequest()
  TargetThreat_Refresh()
end

function TargetThreat_Refresh()
  if not TargetThreatFrame:IsVisible() then
    return
  end
  -- The list is the target's: it goes with the target.
  if not UnitExists("target") then
    TargetThreatFrame:Hide()
    return
  end
  -- Another target starts the list again.
  local shown = UnitGUID("target")
  if shown ~= TargetThreat_Shown then
    TargetThreat_Shown = shown
    TargetHateListRequest()
  end
  local count, owner = GetTargetHateList(0)
  if not count then
    TargetThreatFrameTitle:SetText("Threat: " .. (UnitName("target") or ""))
    count = 0
  else
    TargetThreatFrameTitle:SetText("Threat: " .. (owner or ""))
  end
  local rows = {}
  for n = 1, count do
    local name, hate, value = GetTargetHateList(n)
    if name then
      rows[#rows + 1] = {name = name, hate = hate or 0, value = value or 0}
    end
  end
  table.sort(rows, function(a, b) return a.hate > b.hate end)
  for i = 1, TARGET_THREAT_ROWS do
    local row = getglobal("TargetThreatFrameRow" .. i)
    local entry = rows[i]
    row:SetColor(1, 1, 1)
    if entry then
      row:SetText(string.format("%d. %s  %d", i, entry.name, math.floor(entry.hate + 0.5)))
      -- The player's own line stands out.
      if entry.name == UnitName("player") then
        row:SetColor(0.5, 1, 0.5)
      end
    elseif i == 1 then
      row:SetText("No one yet.")
    else
      row:SetText("")
    end
  end
end
