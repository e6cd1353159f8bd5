-- The junk list: the bag items that the player means to destroy, all at once, after one question. Listed items stay
-- in the bag, held, until they are destroyed or the list is closed.

JUNK_ROWS = 20
-- The body slot (counted from 1) that each row shows, or nil.
JunkFrame_Slots = {}

function JunkFrame_Toggle()
  ToggleFrame(JunkFrame)
end

function JunkFrame_OnLoad(frame)
  frame:RegisterEvent("GARBAGE_UPDATE")
  frame:RegisterEvent("BAG_ITEM_UPDATE")
  frame:RegisterEvent("CURSOR_ITEM_UPDATE")
end

function JunkFrame_OnEvent(event)
  if JunkFrame:IsVisible() then
    JunkFrame_Update()
  end
end

function JunkFrame_OnHide()
  CloseGarbageItems()
  if BagFrame:IsVisible() then
    BagFrame_Update()
  end
end

function JunkFrame_Update()
  local listed = GetGarbageMaxItems() or 0
  JunkFrameCount:SetText(string.format("%d of %d", listed, JUNK_ROWS))
  for i = 1, JUNK_ROWS do
    local name = "JunkFrameRow" .. i
    local row = getglobal(name)
    local slot, icon, count, _, itemName = GetGarbageItemInfo(i)
    JunkFrame_Slots[i] = slot
    if slot then
      local iconTexture = getglobal(name .. "Icon")
      if icon and icon ~= "" then
        iconTexture:SetTexture(icon)
        iconTexture:Show()
      else
        iconTexture:Hide()
      end
      if count and count > 1 then
        getglobal(name .. "Name"):SetText(string.format("%s x%d", itemName or "", count))
      else
        getglobal(name .. "Name"):SetText(itemName or "")
      end
      row:Show()
    else
      row:Hide()
    end
  end
  -- The drop place lights up while a bag item is held.
  if CursorItemType() == "bag" then
    JunkFrameDrop:Enable()
  else
    JunkFrameDrop:Disable()
  end
  if listed > 0 then JunkFrameDestroy:Enable() else JunkFrameDestroy:Disable() end
  if BagFrame:IsVisible() then
    BagFrame_Update()
  end
end

function JunkRow_OnClick(row)
  local slot = JunkFrame_Slots[row:GetID()]
  if slot then
    RemoveGarbageItem(slot)
  end
end

function JunkRow_OnEnter(row)
  local slot = JunkFrame_Slots[row:GetID()]
  if slot then
    GameTooltip:SetOwner(JunkFrame, "ANCHOR_LEFT")
    GameTooltip:SetBagItem(slot)
  end
end

-- A bag item held on the cursor goes on the list.
function JunkFrame_Drop()
  if CursorItemType() == "bag" then
    local slot = GetCursorItemInfo()
    if slot then
      InsertGarbageItem(slot, true)
    end
  end
end

function JunkFrame_Destroy()
  local listed = GetGarbageMaxItems() or 0
  if listed == 0 then
    return
  end
  ConfirmDialog_Ask(string.format("Destroy the %d listed items for good?", listed), "Destroy", function()
    DeleteGarbageItems()
    JunkFrame_Update()
  end)
end
