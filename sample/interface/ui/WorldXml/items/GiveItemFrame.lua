-- The window in which an NPC asks for items: as many places as it asks for, filled by dropping bag items on them.
-- Give sends what lies in them, Cancel or closing sends nothing given. The question before an unlock item is used
-- asks for the item password.

GIVE_ITEM_SLOTS = 4
GiveItemFrame_Count = 0

function GiveItemFrame_OnLoad(frame)
  frame:RegisterEvent("GIVEITEMFRAME_OPEN")
  frame:RegisterEvent("GIVEITEMFRAME_UPDATE")
  -- Said when the player walks away from the NPC.
  frame:RegisterEvent("AUCTION_CLOSE")
end

function GiveItemFrame_OnEvent(event)
  if event == "GIVEITEMFRAME_OPEN" then
    GiveItemFrame_Count = count or 0
    GiveItemFrame:Show()
    GiveItemFrame_Update()
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  elseif event == "AUCTION_CLOSE" then
    GiveItemFrame:Hide()
  elseif GiveItemFrame:IsVisible() then
    GiveItemFrame_Update()
  end
end

function GiveItemFrame_Update()
  for i = 1, GIVE_ITEM_SLOTS do
    local name = "GiveItemFrameSlot" .. i
    local button = getglobal(name)
    local icon = getglobal(name .. "Icon")
    if i <= GiveItemFrame_Count then
      button:Show()
      local _, texture, itemCount = GetGiveItem(i)
      if texture and texture ~= "" then
        icon:SetTexture(texture)
        icon:Show()
      else
        icon:Hide()
      end
      if itemCount and itemCount > 1 then getglobal(name .. "Count"):SetText(itemCount) else getglobal(name .. "Count"):SetText("") end
    else
      button:Hide()
    end
  end
end

function GiveItemSlot_OnClick(button)
  ClickGiveItemButton(button:GetID())
  GiveItemFrame_Update()
end

function GiveItemSlot_OnEnter(button)
  local position = GetGiveItem(button:GetID())
  if position then
    GameTooltip:SetOwner(GiveItemFrame, "ANCHOR_RIGHT")
    GameTooltip:SetBagItem(position)
  end
end

function UnlockItemDialog_Show()
  UnlockItemDialogPassword:SetText("")
  UnlockItemDialog:Show()
  UnlockItemDialogPassword:SetFocus()
end

-- The password goes with the unlock and is not kept: the box is emptied either way.
function UnlockItemDialog_Answer(unlock)
  local password = UnlockItemDialogPassword:GetText()
  UnlockItemDialogPassword:SetText("")
  UnlockItemDialogPassword:ClearFocus()
  UnlockItemDialog:Hide()
  if unlock then
    UnlockPendingItem(password)
  else
    CancelUnlockItem()
  end
end
