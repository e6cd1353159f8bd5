-- The newcomer's guide. The client starts it once for a character, with TUTORIAL_TRIGGER and 200, on its first entry
-- into the world; the steps that the player has taken are tutorial flags of the role, so that the guide goes on where
-- it was left and starts afresh for nobody. Its last step puts a light on the ground beside the Elder and is done
-- when the player stands in it.

NOVICE_GUIDE_WELCOME = 200
local STEPS = 4
-- Where the second step stands, below the controls' lines or, before any is used, right below the first step, and
-- the height of each step's row.
local STEPS_BELOW_CONTROLS = 88
local STEPS_BELOW_FIRST = 56
local STEP_ROW = 22
local stepsTop = STEPS_BELOW_CONTROLS
local FIRST_STEP_FLAG = 1
-- Elder Maren, and the light by her house: where on the meadow it stands, which way it faces and its key.
local ELDER = 110001
local MARKER_MODEL = "model\\item\\ui_object\\novice\\act_novice_point.ros"
local MARKER = {x = 5445, y = 192, z = 3465, facing = 0, key = 1}
local MARKER_REACH = 40
local CONTROL_NAMES = {"back", "forward", "step left", "step right", "turn left", "turn right", "click to walk",
  "mouse turn", "jump"}
local TEXTS = {
  "Walk forward with W and jump with Space",
  "Right-click Elder Maren to speak to her",
  "Take a quest from her",
  "Walk into the green light beside her",
}
local sinceCheck = 0

local function StepDone(step)
  return CheckTutorialFlag(FIRST_STEP_FLAG + step - 1)
end

local function CurrentStep()
  for step = 1, STEPS do
    if not StepDone(step) then
      return step
    end
  end
  return nil
end

function NoviceGuide_OnLoad(frame)
  frame:RegisterEvent("TUTORIAL_TRIGGER")
end

function NoviceGuide_OnEvent(event)
  if event == "TUTORIAL_TRIGGER" and arg1 == NOVICE_GUIDE_WELCOME then
    -- What the player did before the guide began counts for nothing.
    Novice_ClearAllState()
    NoviceGuideFrame:Show()
    NoviceGuide_Refresh()
  end
end

-- Whether the player has taken the step now.
local function Taken(step)
  if step == 1 then
    local used = {Novice_GetState()}
    return used[2] and used[9]
  elseif step == 2 then
    return Novice_GetTouchNpc() == ELDER
  elseif step == 3 then
    return Novice_GetQuestID() > 0
  elseif step == 4 then
    if Novice_Update(1) then
      Novice_AddObject(MARKER_MODEL, MARKER.x, MARKER.y, MARKER.z, MARKER.facing, MARKER.key)
      return false
    end
    return Novice_CheckObjDistance(MARKER.key) < MARKER_REACH
  end
  return false
end

-- The step's words. The quest step names the newcomer's quest where the game picks one; without one any quest of
-- the Elder's will do.
local function StepText(step)
  local guide = step == 3 and GetNewbieQuestGuide() or 0
  if guide ~= 0 then
    return string.format("Take \"%s\" from her", GetObjName(guide) or "")
  end
  return TEXTS[step]
end

-- How the quest taken from the Elder stands, after its step: under way in the log, or done.
local function QuestState(step)
  local quest = step == 3 and Novice_GetQuestID() or 0
  local state = quest > 0 and CheckQuest(quest) or 0
  if state == 2 then
    return " - done"
  elseif state == 1 then
    return " - under way"
  end
  return ""
end

function NoviceGuide_Refresh()
  local current = CurrentStep()
  for step = 1, STEPS do
    local line = getglobal("NoviceGuideFrameStep" .. step)
    local text = StepText(step)
    if StepDone(step) then
      line:SetText("|cff66ff66[x]|r " .. text .. QuestState(step))
    elseif step == current then
      line:SetText("|cffffd84d[ ]|r " .. text)
    else
      line:SetText("|cff909090[ ] " .. text .. "|r")
    end
  end
  local used = {Novice_GetState()}
  local names = {}
  for control = 1, #CONTROL_NAMES do
    if used[control] then
      table.insert(names, CONTROL_NAMES[control])
    end
  end
  NoviceGuideFrameControls:SetText(#names > 0 and ("Used: " .. table.concat(names, ", ")) or "")
  -- The controls' two lines stand under the first step once a control is used; until then the steps close up.
  local top = #names > 0 and STEPS_BELOW_CONTROLS or STEPS_BELOW_FIRST
  if top ~= stepsTop then
    stepsTop = top
    for step = 2, STEPS do
      local line = getglobal("NoviceGuideFrameStep" .. step)
      line:ClearAllAnchors()
      line:SetAnchor("TOPLEFT", "TOPLEFT", NoviceGuideFrame, 12, top + (step - 2) * STEP_ROW)
    end
  end
  if current then
    NoviceGuideFrameStatus:SetText("")
  else
    NoviceGuideFrameStatus:SetText("Well done: you know your way about.")
  end
end

function NoviceGuide_OnUpdate(elapsed)
  sinceCheck = sinceCheck + elapsed
  if sinceCheck < 0.25 then
    return
  end
  sinceCheck = 0
  local step = CurrentStep()
  if step and Taken(step) then
    SetTutorialFlag(FIRST_STEP_FLAG + step - 1, true)
    if step == 4 then
      Novice_RemoveObject(MARKER.key)
    end
  end
  NoviceGuide_Refresh()
end

-- The light goes with the guide; it comes back when the guide is shown again.
function NoviceGuide_OnHide()
  Novice_RemoveObject(MARKER.key)
end
