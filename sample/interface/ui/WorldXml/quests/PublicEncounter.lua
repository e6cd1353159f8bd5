-- The public encounter's window: shown while an encounter of the area runs, hidden when it ends. It names the
-- encounter and its phase, says what the phase asks, counts the objectives and the score, and the mouse on it tells
-- the encounter's story and what each objective wants.

PUBLIC_ENCOUNTER_LINES = 3
-- The objectives that win the encounter, and those that lose it.
local GOALS = 0
local FAILS = 1
local PHASE_MESSAGE = 2

local function PublicEncounter_Line(encounter, position)
  local name, kind, _, value, target = PE_GetPOBInfo(encounter, position)
  if not name then
    return nil
  end
  if kind == 7 then
    local seconds = math.max(0, math.ceil(value / 1000))
    return string.format("%s: %d:%02d", name, math.floor(seconds / 60), seconds % 60)
  end
  return string.format("%s: %d / %d", name, value, target)
end

-- The strip between the unit frames and the minimap is as wide as the panel on a screen 1024 wide. A narrower one,
-- such as a 5:4 full screen, has no room there: the panel stands at the right edge instead, below the minimap's
-- buttons and above the bag, so that it covers neither the minimap nor the target's frame.
local kStripLeft, kStripTop, kMinimapGap = 512, 10, 8
local kBelowMinimapRight, kBelowMinimapTop = -14, 236
-- The quest tracker's own place is under the minimap too; while the panel shows there, the tracker stands below it.
local kTrackerRight, kTrackerTop, kTrackerGap = -16, 230, 6
local narrow = false

function PublicEncounter_PlaceTracker()
  local tracker = QuestTrackFrame
  if not tracker then
    return
  end
  local parent = tracker:GetParent() or UIParent
  local top = kTrackerTop
  if narrow and PublicEncounterFrame:IsVisible() then
    top = kBelowMinimapTop + PublicEncounterFrame:GetHeight() + kTrackerGap
  end
  tracker:ClearAllAnchors()
  tracker:SetAnchor("TOPRIGHT", "TOPRIGHT", parent, kTrackerRight, top)
end

function PublicEncounter_Fit()
  local frame = PublicEncounterFrame
  local parent = frame:GetParent() or UIParent
  local scale = frame:GetRealScale()
  if not (parent and MinimapFrame) or scale <= 0 then
    return
  end
  local room = (MinimapFrame:GetLeft() - parent:GetLeft()) / scale - kMinimapGap - kStripLeft
  frame:ClearAllAnchors()
  narrow = room + 0.5 < frame:GetWidth()
  if narrow then
    frame:SetAnchor("TOPRIGHT", "TOPRIGHT", parent, kBelowMinimapRight, kBelowMinimapTop)
  else
    frame:SetAnchor("TOPLEFT", "TOPLEFT", parent, kStripLeft, kStripTop)
  end
  PublicEncounter_PlaceTracker()
end

function PublicEncounter_OnEvent(event)
  if event == "VARIABLES_LOADED" or event == "SCREEN_RESIZE" or event == "SYS_WINDOWS_RESIZE" then
    PublicEncounter_Fit()
    return
  end
  if event == "PE_LeaveAndClose" then
    PublicEncounterFrame:Hide()
    GameTooltip:Hide()
    return
  end
  local encounter = PE_GetPEIndex(1)
  local _, _, _, _, count = PE_GetInfo(encounter or 0)
  local name, phase = PE_GetPEName()
  if not (count and name) then
    PublicEncounterFrame:Hide()
    return
  end
  PublicEncounterFrameName:SetText(name)
  PublicEncounterFramePhase:SetText(phase)
  PublicEncounterFrameMessage:SetText(POB_GetMessage(encounter, 1, PHASE_MESSAGE) or "")
  PublicEncounterFrameScore:SetText("Score " .. (PE_GetPEScore() or 0))
  local line = 1
  for position = 0, count - 1 do
    local text = PublicEncounter_Line(encounter, position)
    if text and line <= PUBLIC_ENCOUNTER_LINES then
      getglobal("PublicEncounterFrameLine" .. line):SetText(text)
      line = line + 1
    end
  end
  for rest = line, PUBLIC_ENCOUNTER_LINES do
    getglobal("PublicEncounterFrameLine" .. rest):SetText("")
  end
  PublicEncounterFrame:Show()
end

-- The messages of one kind of objective under a heading, as many as the encounters have of that kind.
local function AddObjectiveMessages(encounter, category, count, heading)
  local added = false
  for n = 1, count do
    local message = POB_GetMessage(encounter, n, category)
    if message then
      if not added then
        GameTooltip:AddLine(heading, 1, 0.85, 0.3)
        added = true
      end
      GameTooltip:AddLine(message, 0.9, 0.9, 0.9, true)
    end
  end
end

function PublicEncounter_OnEnter(frame)
  local encounter = PE_GetPEIndex(1)
  local name = PE_GetPEName()
  if not (encounter and name) then
    return
  end
  GameTooltip:SetOwner(frame, "ANCHOR_BOTTOMLEFT", 0, -4)
  GameTooltip:SetText(name, 1, 0.85, 0.3)
  local story = PE_GetMessage(0)
  if story then
    GameTooltip:AddLine(story, 0.8, 0.84, 0.9, true)
  end
  local goals, fails = PE_GetSFCount()
  AddObjectiveMessages(encounter, GOALS, goals, "To win")
  AddObjectiveMessages(encounter, FAILS, fails, "Lost if")
  GameTooltip:Show()
end
