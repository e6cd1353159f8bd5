-- The character window: the icons of what is worn, clicks that pick up, put on and use gear, the set buttons and
-- the question before gear binds.

CHARACTER_SLOT_NAMES = {
  [0] = "Head", "Hands", "Feet", "Chest", "Legs", "Back", "Belt", "Shoulders", "Neck", "Ammunition", "Ranged",
  "Ring", "Ring", "Earring", "Earring", "Main hand", "Off hand", "Talisman", "Ornament", "Ornament", "Ornament",
  "Mount",
}
CHARACTER_SLOT_COUNT = 22
EquipBindDialog_Slot = nil

function ToggleCharacter()
  if CharacterFrame:IsVisible() then
    CharacterFrame:Hide()
  else
    CharacterFrame:Show()
  end
end

function CharacterFrame_OnLoad(frame)
  frame:RegisterEvent("PLAYER_INVENTORY_CHANGED")
  frame:RegisterEvent("SWAP_EQUIPMENT_SUCCESS")
  frame:RegisterEvent("EQUIP_BIND_CONFIRM")
  frame:RegisterEvent("TALISMAN_BIND_CONFIRM")
end

function CharacterFrame_OnEvent(event)
  if event == "EQUIP_BIND_CONFIRM" or event == "TALISMAN_BIND_CONFIRM" then
    EquipBindDialog_Slot = arg1
    EquipBindDialogText:SetText(TEXT("EQUIP_BIND_CONFIRM"))
    EquipBindDialog:Show()
    return
  end
  if CharacterFrame:IsVisible() then
    CharacterFrame_Update()
  end
end

function CharacterFrame_Update()
  CharacterFrameTitle:SetText(UnitName("player") or "")
  local level = UnitLevel("player")
  CharacterFrameLevel:SetText(level and ("Level " .. level) or "")
  for slot = 0, CHARACTER_SLOT_COUNT - 1 do
    local name = "CharacterFrameSlot" .. slot
    local icon = getglobal(name .. "Icon")
    local texture = GetInventoryItemTexture("player", slot)
    if texture and texture ~= "" then
      icon:SetTexture(texture)
      icon:Show()
    else
      icon:Hide()
    end
  end
  CharacterFrameSet:SetText("Wearing set " .. (GetEuipmentNumber() or 1))
  CharacterTabs_Refresh()
end

function EquipItemButton_OnClick(button, key)
  local slot = button:GetID() - 1
  if key == "RBUTTON" or key == "RightButton" then
    UseEquipmentItem(slot)
  else
    PickupEquipmentItem(slot)
  end
end

function EquipItemButton_OnEnter(button)
  local slot = button:GetID() - 1
  CharacterFrameSlotName:SetText(CHARACTER_SLOT_NAMES[slot] or "")
  GameTooltip:SetOwner(CharacterFrame, "ANCHOR_RIGHT")
  GameTooltip:SetEquipmentItem(slot + 1)
end

function EquipBindDialog_Answer(wear)
  if EquipBindDialog_Slot then
    if wear then EquipPendingItem(EquipBindDialog_Slot) else CancelPendingItem(EquipBindDialog_Slot) end
  end
  EquipBindDialog_Slot = nil
  EquipBindDialog:Hide()
end
