-- The character window: the icons of what is worn (an empty slot shows the dim picture of what goes there), clicks
-- that pick up, put on and use gear, the set buttons and the question before gear binds.

CHARACTER_SLOT_NAMES = {
  [0] = "Head", "Hands", "Feet", "Chest", "Legs", "Back", "Belt", "Shoulders", "Neck", "Ammunition", "Ranged",
  "Ring", "Ring", "Earring", "Earring", "Main hand", "Off hand", "Tool", "Talisman", "Talisman", "Talisman",
  "Adornment",
}
CHARACTER_SLOT_COUNT = 22
EquipBindDialog_Slot = nil

-- The client's names of the worn places; each gives its slot and the dim picture that an empty slot shows.
local SLOT_KEYS = {
  "HeadSlot", "HandsSlot", "FeetSlot", "ChestSlot", "LegsSlot", "BackSlot", "WaistSlot", "ShoulderSlot",
  "NecklaceSlot", "AmmoSlot", "RangedSlot", "Ring0Slot", "Ring1Slot", "Earring0Slot", "Earring1Slot",
  "MainHandSlot", "SecondaryHandSlot", "UtensilSlot", "Talisman0Slot", "Talisman1Slot", "Talisman2Slot",
  "AdornmentSlot",
}
local EmptyPictures = nil

local function EmptyPicture(slot)
  if not EmptyPictures then
    EmptyPictures = {}
    for _, key in ipairs(SLOT_KEYS) do
      local id, picture = GetInventorySlotInfo(key)
      if id then
        EmptyPictures[id] = picture
      end
    end
  end
  return EmptyPictures[slot]
end

function ToggleCharacter()
  ToggleFrame(CharacterFrame)
end

function CharacterFrame_OnLoad(frame)
  frame:RegisterEvent("PLAYER_INVENTORY_CHANGED")
  frame:RegisterEvent("SWAP_EQUIPMENT_SUCCESS")
  frame:RegisterEvent("EQUIP_BIND_CONFIRM")
  frame:RegisterEvent("TALISMAN_BIND_CONFIRM")
  frame:RegisterEvent("EQUIPMENT_UPDATE_COOLDOWN")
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
    CharacterSlot_Update(slot)
  end
  -- The slot line tells what the slot last described holds now, also once its piece was taken off or sent away.
  if CharacterFrame_DescribedSlot then
    CharacterFrameSlotName:SetText(CharacterSlot_Describe(CharacterFrame_DescribedSlot))
  end
  CharacterFrameSet:SetText("Wearing set " .. (GetEuipmentNumber() or 1) .. " of " ..
    (CharactFrame_GetEquipSlotCount() or 1))
  CharacterTabs_Refresh()
end

-- A use that waits shows its seconds while the window is open.
CharacterFrame_Waited = 0

function CharacterFrame_OnUpdate(elapsed)
  CharacterFrame_Waited = CharacterFrame_Waited + (elapsed or 0)
  if CharacterFrame_Waited < 0.5 then
    return
  end
  CharacterFrame_Waited = 0
  if CHARACTER_TAB == 1 then
    for slot = 0, CHARACTER_SLOT_COUNT - 1 do
      CharacterSlot_Update(slot)
    end
  end
end

-- A slot's icon, and what its corner says: the count of a stack, the seconds until its use is ready again, or that
-- it is nearly worn out.
function CharacterSlot_Update(slot)
  local name = "CharacterFrameSlot" .. slot
  local icon = getglobal(name .. "Icon")
  local count = getglobal(name .. "Count")
  local texture = GetInventoryItemTexture("player", slot)
  if not (texture and texture ~= "") then
    local empty = EmptyPicture(slot)
    if empty then
      icon:SetTexture(empty)
      icon:Show()
    else
      icon:Hide()
    end
    count:SetText("")
    return
  end
  icon:SetTexture(texture)
  icon:Show()
  local remaining = GetEquipItemCooldown(slot)
  local stack = GetInventoryItemCount("player", slot) or 0
  local durable, most = GetInventoryItemDurable("player", slot)
  if remaining and remaining > 0 then
    count:SetText(string.format("%d", math.ceil(remaining)))
  elseif stack > 1 then
    count:SetText(stack)
  elseif most and most > 0 and durable * 5 < most then
    count:SetText("|cffff4040!|r")
  else
    count:SetText("")
  end
end

-- What the line over the values says of a slot: its name, what is worn there in its quality's colour, whether it is
-- a weapon or armour, how worn it is, whether the figure shows it and whether the character can use it.
function CharacterSlot_Describe(slot)
  local text = CHARACTER_SLOT_NAMES[slot] or ""
  local durable, most, itemName = GetInventoryItemDurable("player", slot)
  if not itemName then
    return text .. ": empty"
  end
  local r, g, b = GetItemQualityColor(GetInventoryItemQuality("player", slot))
  text = text .. ": " .. string.format("|cff%02x%02x%02x%s|r", (r or 1) * 255, (g or 1) * 255, (b or 1) * 255, itemName)
  local kind = GetInventoryItemType("player", slot)
  if kind == 1 then
    text = text .. ", weapon"
  elseif kind == 0 then
    text = text .. ", armour"
  end
  if most and most > 0 then
    text = text .. string.format(", %d / %d", durable, most)
  end
  if GetEquipItemShown(slot) == false then
    text = text .. " (hidden)"
  end
  if GetInventoryItemInvalid("player", slot) then
    text = text .. " |cffff4040cannot be used|r"
  end
  return text
end

-- The first item of the bag that fits an empty slot goes on; the chat says when nothing fits.
function CharacterSlot_WearFromBag(slot)
  for index = 1, 180 do
    local icon, _, _, unusable, position = GetEquipBySlot(index, slot + 1)
    if icon and not unusable then
      EquipItem(slot + 1, position)
      return true
    end
  end
  return false
end

function EquipItemButton_OnClick(button, key)
  local slot = button:GetID() - 1
  if key == "RBUTTON" or key == "RightButton" then
    local worn = GetInventoryItemTexture("player", slot)
    if not worn then
      if not CharacterSlot_WearFromBag(slot) then
        CharacterFrameSlotName:SetText("Nothing in the bag fits there.")
      end
    elseif IsShiftKeyDown() and GetEquipItemShown(slot) ~= nil then
      -- Shift and a right click hide a worn piece from the figure, or show it again.
      SetEquipItemShown(slot, not GetEquipItemShown(slot))
      CharacterFrameSlotName:SetText(CharacterSlot_Describe(slot))
    else
      UseEquipmentItem(slot)
    end
  else
    PickupEquipmentItem(slot)
  end
end

function EquipItemButton_OnEnter(button)
  local slot = button:GetID() - 1
  CharacterFrame_DescribedSlot = slot
  CharacterFrameSlotName:SetText(CharacterSlot_Describe(slot))
  GameTooltip:SetOwner(CharacterFrame, "ANCHOR_RIGHT")
  local worn = GetInventoryItemTexture("player", slot)
  if worn and worn ~= "" then
    GameTooltip:SetEquipmentItem(slot + 1)
  else
    -- An empty place's tooltip says what goes there.
    GameTooltip:SetInventoryItem("player", slot)
  end
end

function EquipBindDialog_Answer(wear)
  if EquipBindDialog_Slot then
    if wear then EquipPendingItem(EquipBindDialog_Slot) else CancelPendingItem(EquipBindDialog_Slot) end
  end
  EquipBindDialog_Slot = nil
  EquipBindDialog:Hide()
end
