-- NPC search and tracking. The first slot of tracking follows the NPC last clicked, with a pink pointer at the
-- player's side; reaching it ends the tracking.

NPCTRACK_ROWS = 5

function NpcTrack_Toggle()
  if NpcTrackFrame:IsVisible() then
    NpcTrackFrame:Hide()
  else
    NpcTrackFrame:Show()
    NpcTrackFrameSearch:SetFocus()
  end
end

function NpcTrack_Search()
  local count = NpcTrack_SearchNpc(NpcTrackFrameSearch:GetText() or "") or 0
  NpcTrackFrameSearch:ClearFocus()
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
    NpcTrackFrameStatus:SetText("Nobody of that name is on the maps.")
  else
    NpcTrackFrameStatus:SetText(count .. " found: click one to be shown the way.")
  end
end

function NpcTrack_OnRowClick(row)
  if row.npcId then
    NpcTrack_SetTarget(1, row.npcId, 1, 0.2, 0.6)
    NpcTrackFrameStatus:SetText("Follow the pointer.")
  end
end

-- The player has reached the NPC of that slot.
function NpcTrack_OnEvent(event)
  NpcTrack_SetTarget(arg1, 0)
  if NpcTrackFrame:IsVisible() then
    NpcTrackFrameStatus:SetText("You are there.")
  end
end
