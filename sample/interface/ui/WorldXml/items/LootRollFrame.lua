-- The party's rolls: an item that the party rolls for shows in a frame of its own above the action bar, with its
-- name in the colour of its quality, the time left, and Need, Greed and Pass. The frame goes when the player's roll
-- has been counted, or when the item has gone to someone; a roll whose time runs out passes.

LOOT_ROLL_FRAMES = 6
-- The roll id that each frame shows, and when its time ends, in seconds of the frame's own clock.
LootRoll_Ids = {}
LootRoll_Left = {}

function LootRollFrame_OnLoad(frame)
  frame:RegisterEvent("LOOT_ITEM_SHOW")
  frame:RegisterEvent("CANCEL_LOOT_ROLL")
end

function LootRollFrame_OnEvent(event)
  if event == "LOOT_ITEM_SHOW" then
    LootRollFrame_Show(arg1)
  elseif event == "CANCEL_LOOT_ROLL" then
    for index = 1, LOOT_ROLL_FRAMES do
      if LootRoll_Ids[index] == arg1 then
        LootRoll_Ids[index] = nil
        getglobal("LootRollFrame" .. index):Hide()
      end
    end
  end
end

function LootRollFrame_Show(rollId)
  local name, texture, count, quality, rollTime = GetLootRollItemInfo(rollId)
  if not name then
    return
  end
  local index = nil
  for candidate = 1, LOOT_ROLL_FRAMES do
    if not LootRoll_Ids[candidate] then
      index = candidate
      break
    end
  end
  if not index then
    return
  end
  LootRoll_Ids[index] = rollId
  local frame = "LootRollFrame" .. index
  LootFrame_SetItem(frame .. "Item", getglobal(frame .. "Name"), texture, count, name, quality)
  -- The roll's time comes in milliseconds.
  local seconds = (rollTime or 0) / 1000
  LootRoll_Left[index] = seconds
  local bar = getglobal(frame .. "Timer")
  bar:SetMinValue(0)
  bar:SetMaxValue(math.max(seconds, 1))
  bar:SetValue(seconds)
  getglobal(frame):Show()
end

function LootRollFrame_OnUpdate(frame, elapsed)
  local index = frame:GetID()
  local rollId = LootRoll_Ids[index]
  if not rollId or not LootRoll_Left[index] then
    return
  end
  LootRoll_Left[index] = LootRoll_Left[index] - (elapsed or 0)
  local left = math.max(LootRoll_Left[index], 0)
  local bar = getglobal(frame:GetName() .. "Timer")
  bar:SetValue(left)
  getglobal(bar:GetName() .. "Text"):SetText(math.ceil(left) .. " s")
  if LootRoll_Left[index] <= 0 then
    LootRoll_Left[index] = nil
    RollOnLoot(rollId)
  end
end

-- "roll" asks out of need, "greed" out of greed, and nothing passes.
function LootRollFrame_Choose(button, word)
  local index = button:GetParent():GetID()
  local rollId = LootRoll_Ids[index]
  if rollId then
    LootRoll_Left[index] = nil
    RollOnLoot(rollId, word)
  end
end

function LootRollFrame_OnEnter(button)
  local rollId = LootRoll_Ids[button:GetParent():GetID()]
  if rollId then
    GameTooltip:SetOwner(button, "ANCHOR_RIGHT", 230, 0)
    GameTooltip:SetLootItem(rollId)
  end
end
