-- The loot window: what a fallen foe leaves. Each row shows one thing with its name in the colour of its quality;
-- a click takes it into the bag, and the window goes when the corpse is empty or the player walks away.

LOOT_ROWS = 6
LOOT_ROW_HEIGHT = 42
-- The name's colour for each quality, from plain white up.
LOOT_QUALITY_COLORS = {
  [0] = { 1, 1, 1 }, { 0.35, 1, 0.35 }, { 0.4, 0.65, 1 }, { 0.78, 0.45, 1 }, { 1, 0.6, 0.2 }, { 1, 0.85, 0.3 },
}
-- Shows an item in a place made from the item button template, with its count, and its name in the colour of its
-- quality: the loot window, the party's rolls and the master looter's list show their items alike.
function LootFrame_SetItem(place, label, texture, count, name, quality)
  local icon = getglobal(place .. "Icon")
  if texture and texture ~= "" then
    icon:SetTexture(texture)
    icon:Show()
  else
    icon:Hide()
  end
  getglobal(place .. "Count"):SetText((count and count > 1) and count or "")
  local color = LOOT_QUALITY_COLORS[quality or 0] or LOOT_QUALITY_COLORS[0]
  label:SetText(name)
  label:SetColor(color[1], color[2], color[3])
end

-- The booty index (counted from 1) that each row shows.
LootFrame_Index = {}

function LootFrame_OnLoad(frame)
  frame:RegisterEvent("BOOTY_SHOW")
  frame:RegisterEvent("BOOTY_UPDATE")
  frame:RegisterEvent("BOOTY_HIDE")
end

function LootFrame_OnEvent(event)
  if event == "BOOTY_HIDE" then
    LootFrame:Hide()
    return
  end
  LootFrame_Update()
  LootFrame:Show()
end

function LootFrame_Update()
  local rows = 0
  for index = 1, GetBootyNumItems() do
    local texture, name, count, quality = GetBootyItemInfo(index)
    if name and rows < LOOT_ROWS then
      rows = rows + 1
      LootFrame_Index[rows] = index
      local label = getglobal("LootFrameName" .. rows)
      LootFrame_SetItem("LootFrameItem" .. rows, label, texture, count, name, quality)
      label:Show()
      getglobal("LootFrameItem" .. rows):Show()
    end
  end
  for row = rows + 1, LOOT_ROWS do
    LootFrame_Index[row] = nil
    getglobal("LootFrameItem" .. row):Hide()
    getglobal("LootFrameName" .. row):Hide()
  end
  LootFrame:SetHeight(44 + math.max(rows, 1) * LOOT_ROW_HEIGHT + 36)
end

-- Closing the window leaves what is left on the corpse.
function LootFrame_OnHide()
  GameTooltip:Hide()
  CloseBooty()
end

function LootItemButton_OnClick(button)
  local index = LootFrame_Index[button:GetID()]
  if index then
    if IsShiftKeyDown() and BagFrame_LinkToChat(GetBootyItemLink(index)) then
      return
    end
    ClickBootyItem(index)
  end
end

function LootItemButton_OnEnter(button)
  local index = LootFrame_Index[button:GetID()]
  if not index then
    return
  end
  GameTooltip:SetOwner(button, "ANCHOR_RIGHT", 196, 0)
  GameTooltip:SetBootyItem(index)
end
