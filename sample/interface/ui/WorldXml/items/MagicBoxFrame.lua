-- The magic box: the bag's places 51 to 59 hold what goes in and place 50 what comes out. A click with a held item
-- puts it in; a click on an item in the box picks it up.

MAGICBOX_FIRST = 50
MAGICBOX_LAST = 59

function MagicBoxFrame_Toggle()
  if MagicBoxFrame:IsVisible() then
    MagicBoxFrame:Hide()
  elseif IsMagicBoxEnable() then
    MagicBoxFrameStatus:SetText("Put things in: three ember shards make a crystal.")
    MagicBoxFrame:Show()
  end
end

function MagicBoxFrame_OnLoad(frame)
  frame:RegisterEvent("MAGICBOX_CHANGED")
  frame:RegisterEvent("MAGICBOX_NOT_ENOUGH_ENERGY")
  frame:RegisterEvent("BAG_ITEM_UPDATE")
  frame:RegisterEvent("PLAYER_BAG_CHANGED")
end

function MagicBoxFrame_OnEvent(event)
  if event == "MAGICBOX_NOT_ENOUGH_ENERGY" then
    MagicBoxFrameStatus:SetText("The box has no energy left.")
  elseif event == "MAGICBOX_CHANGED" then
    MagicBoxFrameStatus:SetText("Done. Pick up what the box made.")
  end
  if MagicBoxFrame:IsVisible() then
    MagicBoxFrame_Update()
  end
end

function MagicBoxFrame_Combine()
  MagicBoxFrameStatus:SetText("")
  MagicBoxRequest()
end

local function ShowSlot(button)
  local name = button:GetName()
  local texture, _, count, locked = GetGoodsItemInfo(button:GetID() + 1)
  ItemButton_Show(name, texture, count)
  if locked then getglobal(name .. "Icon"):SetAlpha(0.4) else getglobal(name .. "Icon"):SetAlpha(1) end
  return texture and texture ~= ""
end

function MagicBoxFrame_Update()
  MagicBoxFrameEnergy:SetText("Energy: " .. (GetMagicBoxEnergy() or 0))
  local made = ShowSlot(MagicBoxFrameResult)
  for i = 1, MAGICBOX_LAST - MAGICBOX_FIRST do
    ShowSlot(getglobal("MagicBoxFrameSlot" .. i))
  end
  local _, preview, count = GetMagicBoxPreviewResult()
  if made then
    MagicBoxFramePreview:SetText("")
  elseif preview then
    if count and count > 1 then
      MagicBoxFramePreview:SetText(string.format("Makes: %s x%d", preview, count))
    else
      MagicBoxFramePreview:SetText("Makes: " .. preview)
    end
  else
    MagicBoxFramePreview:SetText("Makes nothing yet")
  end
  if MagicBoxCanDrawStone() then MagicBoxFrameDraw:Enable() else MagicBoxFrameDraw:Disable() end
end

function MagicBoxSlot_OnClick(button)
  PickupBagItem(button:GetID() + 1)
  MagicBoxFrame_Update()
end

function MagicBoxSlot_OnEnter(button)
  local texture = GetGoodsItemInfo(button:GetID() + 1)
  if texture and texture ~= "" then
    GameTooltip:SetOwner(MagicBoxFrame, "ANCHOR_RIGHT")
    GameTooltip:SetBagItem(button:GetID() + 1)
  end
end
