-- The merchant's window: the goods and what they cost, the items sold to the merchant that may be bought back, and
-- the repairs. A right click buys one, a shift click five at once; a left click picks an entry up or sells the bag
-- item that is held; Ctrl and a click put the entry's link into the chat; a right click on a bag item sells it while
-- the window is open. The pointer on Repair lists what each worn piece costs to mend.

-- The chat's box opens with an item's link in it, to be said as it is or with words around it: the commerce windows'
-- Shift and a click.
function CommerceLink_ToChat(link)
  if not link then return end
  ChatInput_Open()
  ChatInput:InsertText(link)
end

STORE_ENTRY_COUNT = 10
STORE_SHIFT_COUNT = 5
StoreFrame_List = "SELL"

function StoreFrame_OnLoad(frame)
  frame:RegisterEvent("STORE_OPEN")
  frame:RegisterEvent("STORE_CLOSE")
  frame:RegisterEvent("UPDATE_STORE_SELL_ITEMS")
  frame:RegisterEvent("UPDATE_STORE_BUYBACK_ITEMS")
  frame:RegisterEvent("PLAYER_MONEY")
  frame:RegisterEvent("PLAYER_INVENTORY_CHANGED")
end

function StoreFrame_OnEvent(event)
  if event == "STORE_OPEN" then
    StoreFrame_List = "SELL"
    StoreFrame:Show()
    StoreFrame_Update()
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  elseif event == "STORE_CLOSE" then
    StoreFrame:Hide()
  elseif StoreFrame:IsVisible() then
    StoreFrame_Update()
  end
end

function StoreFrame_ShowList(list)
  StoreFrame_List = list
  StoreFrame_Update()
end

local function Gold(amount)
  return string.format("%d gold", amount or 0)
end

-- What entry i of the shown list holds: its icon, name, count and the words under its name.
local function EntryInfo(i)
  if StoreFrame_List == "SELL" then
    if i > (GetStoreSellItems() or 0) then
      return nil
    end
    local texture, name, price, _, stock = GetStoreSellItemInfo(i)
    if not name then
      return nil
    end
    return texture, name, 0, Gold(price) .. "   " .. stock .. " left"
  end
  if i > (GetStoreBuyBackItems() or 0) then
    return nil
  end
  local texture, name, price, count = GetStoreBuyBackItemInfo(i)
  if not name then
    return nil
  end
  return texture, name, count, Gold(price)
end

function StoreFrame_Update()
  if StoreFrame_List == "SELL" then
    StoreFrameHint:SetText("Right-click to buy. Right-click an item in your bag to sell it.")
  else
    StoreFrameHint:SetText("What you sold here. Right-click to buy it back.")
  end
  for i = 1, STORE_ENTRY_COUNT do
    local name = "StoreFrameItem" .. i
    local button = getglobal(name)
    local icon = getglobal(name .. "Icon")
    local texture, itemName, count, words = EntryInfo(i)
    if itemName then
      button:Show()
      if texture and texture ~= "" then
        icon:SetTexture(texture)
        icon:Show()
      else
        icon:Hide()
      end
      getglobal(name .. "Name"):SetText(itemName)
      getglobal(name .. "Price"):SetText(words)
      if count and count > 1 then getglobal(name .. "Count"):SetText(count) else getglobal(name .. "Count"):SetText("") end
    else
      button:Hide()
    end
  end
  StoreFrameMoney:SetText("Gold: " .. (GetPlayerMoney("copper") or 0))
  if IsStoreCanFix() then
    StoreFrameRepair:Show()
    StoreFrameRepairAll:Show()
    StoreFrameRepairCost:SetText("Repair all: " .. Gold(GetEquipmentRepairAllMoney()))
  else
    StoreFrameRepair:Hide()
    StoreFrameRepairAll:Hide()
    StoreFrameRepairCost:SetText("")
  end
end

-- The names of the worn places, by their position from 0, for the repair costs.
local WORN_PLACES = { "Head", "Hands", "Feet", "Chest", "Legs", "Back", "Waist", "Shoulders", "Neck", "Ammunition",
                      "Ranged", "Ring", "Ring", "Earring", "Earring", "Main hand", "Off hand", "Tool", "Talisman",
                      "Talisman", "Talisman", "Adornment" }

function StoreFrameRepair_OnEnter(button)
  -- Level with the button but beside the window, so that the list of costs leaves "Repair all" in sight.
  GameTooltip:SetOwner(button, "ANCHOR_RIGHT", StoreFrame:GetRight() - button:GetRight() + 4, 0)
  GameTooltip:SetText("Repair: click, then a worn piece", 1, 0.85, 0.3)
  local any = false
  for position = 0, #WORN_PLACES - 1 do
    local cost = math.abs(GetEquipmentRepairMoney(position) or 0)
    if cost > 0 then
      GameTooltip:AddLine(WORN_PLACES[position + 1] .. ": " .. Gold(cost), 1, 1, 1)
      any = true
    end
  end
  if not any then GameTooltip:AddLine("Nothing you wear needs mending.", 0.8, 0.84, 0.9) end
  GameTooltip:Show()
end

function StoreEntry_OnClick(button, key)
  local i = button:GetID()
  local buying = key == "RBUTTON" or key == "RightButton"
  if IsCtrlKeyDown() then
    if StoreFrame_List == "SELL" then
      CommerceLink_ToChat(GetStoreSellItemLink(i))
    else
      CommerceLink_ToChat(GetStoreBuyBackItemLink(i))
    end
    return
  end
  if StoreFrame_List == "SELL" then
    if IsShiftKeyDown() then
      StoreBuyItem(i, STORE_SHIFT_COUNT)
    elseif buying then
      StoreBuyItem(i)
    else
      PickupStoreSellItem(i)
    end
  else
    if buying then StoreBuyBackItem(i) else PickupStoreBuyBackItem(i) end
  end
end

function StoreEntry_OnEnter(button)
  GameTooltip:SetOwner(StoreFrame, "ANCHOR_RIGHT")
  GameTooltip:SetStoreItem(StoreFrame_List, button:GetID())
end
