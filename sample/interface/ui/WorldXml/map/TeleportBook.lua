-- The teleport book: the first six of its fifty places. Recording and travelling each take a three-second cast, which
-- moving breaks off.

TELEPORT_BOOK_ROWS = 6

function TeleportBook_Toggle()
  ToggleFrame(TeleportBookFrame)
end

function TeleportBook_Update()
  for i = 1, TELEPORT_BOOK_ROWS do
    local name = "TeleportBookFrameRow" .. i
    local flags, note, _, _, _, _, place = TB_GetTeleportInfo(i)
    getglobal(name .. "Note"):SetText(note or "")
    getglobal(name .. "Place"):SetText(place or "")
    if flags and flags ~= 0 then
      getglobal(name .. "Go"):Show()
      getglobal(name .. "Forget"):Show()
    else
      getglobal(name .. "Go"):Hide()
      getglobal(name .. "Forget"):Hide()
    end
    if flags and flags ~= 0 and i > 1 then
      getglobal(name .. "Up"):Show()
    else
      getglobal(name .. "Up"):Hide()
    end
  end
  local canRecord, canTravel = TB_GetTeleportItem()
  local items = ""
  if not canRecord then
    items = "No " .. TB_GetItemName(1) .. " to record with. "
  end
  if not canTravel then
    items = items .. "No " .. TB_GetItemName(2) .. " to travel with."
  end
  TeleportBookFrameItems:SetText(items)
end

function TeleportBook_Go(slot)
  TB_Teleport(0, slot)
end

-- A place moves up the book by changing slots with the one above it.
function TeleportBook_MoveUp(slot)
  if slot > 1 then
    TB_ChangeSlot(slot, slot - 1)
  end
end

-- A click on a recorded place readies the field below the places for its new note, which Enter gives it.
TeleportBook_Selected = nil

function TeleportBook_Select(slot)
  local flags = TB_GetTeleportInfo(slot)
  if flags and flags ~= 0 then
    TeleportBook_Selected = slot
    TeleportBookFrameNote:SetText("")
    TeleportBookFrameNote:SetFocus()
  end
end

function TeleportBook_SaveNote()
  if TeleportBook_Selected then
    TB_EditNote(TeleportBook_Selected, TeleportBookFrameNote:GetText() or "")
  end
  TeleportBookFrameNote:SetText("")
  TeleportBookFrameNote:ClearFocus()
end
