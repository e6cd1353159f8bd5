-- NPC search and tracking. A click on an NPC found follows it in the first free slot of tracking, up to as many
-- slots as chosen, each with a pointer of its own colour at the player's side; a second click lets it go, and
-- reaching it ends its tracking.

NPCTRACK_ROWS = 5
-- The NPC followed in each slot, and the pointers' colours by slot.
NpcTrack_Followed = {}
local POINTER_COLOURS = {{1, 0.2, 0.6}, {0.3, 0.9, 1}, {1, 0.9, 0.2}, {0.5, 1, 0.4}, {0.8, 0.5, 1}}

function NpcTrack_Toggle()
  if NpcTrackFrame:IsVisible() then
    NpcTrackFrame:Hide()
  else
    NpcTrack_SetMapID(GetCurrentWorldMapID())
    NpcTrack_ShowMax()
    NpcTrackFrame:Show()
    NpcTrackFrameSearch:SetFocus()
  end
end

local function ShowResults(count, none)
  for i = 1, NPCTRACK_ROWS do
    local row = getglobal("NpcTrackFrameRow" .. i)
    local id, name, _, x, y = NpcTrack_GetNpc(i)
    if id then
      row.npcId = id
      getglobal(row:GetName() .. "Name"):SetText(name)
      getglobal(row:GetName() .. "Place"):SetText(string.format("%.1f, %.1f", x * 100, y * 100))
      row:Show()
    else
      row.npcId = nil
      row:Hide()
    end
  end
  if count == 0 then
    NpcTrackFrameStatus:SetText(none)
  else
    NpcTrackFrameStatus:SetText(count .. " found: click one to be shown the way.")
  end
end

-- A name finds the NPCs whose names hold it; a number finds the NPC of that number.
function NpcTrack_Search()
  local text = NpcTrackFrameSearch:GetText() or ""
  NpcTrackFrameSearch:ClearFocus()
  local number = tonumber(text)
  if number then
    ShowResults(NpcTrack_SearchNpcByDBID(number) or 0, "No NPC has that number.")
  else
    ShowResults(NpcTrack_SearchNpc(text) or 0, "Nobody of that name is on the maps.")
  end
end

-- The people of this map who have a quest to give.
function NpcTrack_SearchQuests()
  NpcTrackFrameSearch:ClearFocus()
  ShowResults(NpcTrack_SearchQuestNpc(false, true) or 0, "Nobody here has a quest for you.")
end

function NpcTrack_ShowMax()
  NpcTrackFrameMax:SetText("Follow " .. (NpcTrack_GetMax() or 1) .. " at once")
end

-- How many NPCs may be followed at once; those in slots beyond it are let go.
function NpcTrack_ChangeMax(step)
  local limit = (NpcTrack_GetMax() or 1) + step
  if limit < 1 or limit > #POINTER_COLOURS then
    return
  end
  NpcTrack_SetMax(limit)
  for slot = limit + 1, #POINTER_COLOURS do
    if NpcTrack_Followed[slot] then
      NpcTrack_Followed[slot] = nil
      NpcTrack_SetTarget(slot, 0)
    end
  end
  NpcTrack_ShowMax()
end

function NpcTrack_OnRowClick(row)
  if not row.npcId then
    return
  end
  for slot, id in pairs(NpcTrack_Followed) do
    if id == row.npcId then
      NpcTrack_Followed[slot] = nil
      NpcTrack_SetTarget(slot, 0)
      NpcTrackFrameStatus:SetText("No longer followed.")
      return
    end
  end
  for slot = 1, NpcTrack_GetMax() or 1 do
    if not NpcTrack_Followed[slot] then
      local colour = POINTER_COLOURS[slot]
      NpcTrack_Followed[slot] = row.npcId
      NpcTrack_SetTarget(slot, row.npcId, colour[1], colour[2], colour[3])
      NpcTrackFrameStatus:SetText("Follow the pointer.")
      return
    end
  end
  NpcTrackFrameStatus:SetText("You follow as many as you may: let one go first.")
end

-- The player has reached the NPC of that slot.
function NpcTrack_OnEvent(event)
  if event == "VARIABLES_LOADED" or event == "PLAYER_ENTERING_WORLD" then
    NpcTrack_Initialize("NpcTrackFrameMap", "NpcTrackFrameMapArrow")
    return
  end
  NpcTrack_Followed[arg1] = nil
  NpcTrack_SetTarget(arg1, 0)
  if NpcTrackFrame:IsVisible() then
    NpcTrackFrameStatus:SetText("You are there.")
  end
end
