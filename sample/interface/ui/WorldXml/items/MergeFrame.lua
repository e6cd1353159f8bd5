-- The merge window: the server opens it when a stone of merging is used. A held bag item clicked onto a place goes
-- there; a click on a filled place gives the item back. Both pieces must be gear of the same place.

-- The bag place (counted from 1) in each of the two places, and what the window knows of it.
MergeFrame_Items = {}
-- Set while the window closes because the server closed it, so that it does not tell the server again.
MergeFrame_Closing = false

function MergeFrame_OnLoad(frame)
  frame:RegisterEvent("ITEMMARGE_OPEN")
  frame:RegisterEvent("ITEMMARGE_CLOSE")
end

function MergeFrame_OnEvent(event)
  if event == "ITEMMARGE_OPEN" then
    MergeFrame_Items = {}
    MergeFrameStatus:SetText("Pick up two pieces of gear of one place in the bag and click them onto their places.")
    MergeFrame:Show()
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
    MergeFrame_Update()
  elseif event == "ITEMMARGE_CLOSE" then
    MergeFrame_Closing = true
    MergeFrame:Hide()
    MergeFrame_Closing = false
  end
end

-- Gives back what the places hold; the server hears of the close unless it closed the window itself.
function MergeFrame_OnHide()
  GameTooltip:Hide()
  for _, item in pairs(MergeFrame_Items) do
    IMF_RemoveMargeItem(item.slot)
  end
  MergeFrame_Items = {}
  if not MergeFrame_Closing then
    IMF_MargeItemClose()
  end
end

function MergeFrame_ClickSlot(which)
  local held = MergeFrame_Items[which]
  if held then
    IMF_RemoveMargeItem(held.slot)
    MergeFrame_Items[which] = nil
    MergeFrame_Update()
    return
  end
  local slot = IMF_GetCursorItem()
  if not slot or slot == 0 then
    return
  end
  local icon, name, kind, _, place, _, _, _, _, placeText = IMF_GetMargeItem(slot)
  if not icon then
    IMF_RemoveMargeItem(slot)
    MergeFrame_Update()
    return
  end
  for other, item in pairs(MergeFrame_Items) do
    if other ~= which and item.slot == slot then
      IMF_RemoveMargeItem(slot)
      return
    end
  end
  MergeFrame_Items[which] = { slot = slot, icon = icon, name = name, kind = kind, place = place, placeText = placeText }
  MergeFrame_Update()
end

function MergeFrame_SlotOnEnter(which)
  local item = MergeFrame_Items[which]
  if item then
    GameTooltip:SetOwner(MergeFrame, "ANCHOR_RIGHT")
    GameTooltip:SetBagItem(item.slot)
  end
end

-- Whether the two places hold gear that can merge, and the words that say why not.
local function Mergeable()
  local kept, looks = MergeFrame_Items.Kept, MergeFrame_Items.Looks
  if not kept or not looks then
    return false, "Pick up two pieces of gear of one place in the bag and click them onto their places."
  end
  if kept.kind ~= 3 or looks.kind ~= 3 then
    return false, "Only armour and jewellery can take on another's looks."
  end
  if kept.place ~= looks.place then
    return false, "Both must be worn in the same place."
  end
  return true, string.format("The %s keeps what it is and looks like the %s (%s).", kept.name, looks.name,
                             kept.placeText or "")
end

function MergeFrame_Update()
  for _, which in ipairs({ "Kept", "Looks" }) do
    local item = MergeFrame_Items[which]
    ItemButton_Show("MergeFrame" .. which, item and item.icon, 1)
    getglobal("MergeFrame" .. which .. "Name"):SetText(item and item.name or "")
  end
  local ok, words = Mergeable()
  MergeFrameStatus:SetText(words)
  if ok then MergeFrameApply:Enable() else MergeFrameApply:Disable() end
end

function MergeFrame_Apply()
  local kept, looks = MergeFrame_Items.Kept, MergeFrame_Items.Looks
  if not Mergeable() then
    return
  end
  IMF_MargeItemApply(kept.slot, looks.slot)
  MergeFrameStatus:SetText("The stone works...")
  MergeFrameApply:Disable()
end
