-- The public encounter's window: shown while an encounter of the area runs, hidden when it ends.

PUBLIC_ENCOUNTER_LINES = 3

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

function PublicEncounter_OnEvent(event)
  if event == "PE_LeaveAndClose" then
    PublicEncounterFrame:Hide()
    return
  end
  local encounter = PE_GetPEIndex(1)
  local name, _, phase, _, count = PE_GetInfo(encounter or 0)
  if not name then
    PublicEncounterFrame:Hide()
    return
  end
  PublicEncounterFrameName:SetText(name)
  PublicEncounterFramePhase:SetText(phase)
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
