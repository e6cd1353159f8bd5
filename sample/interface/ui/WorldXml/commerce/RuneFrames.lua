-- The rune exchanger's windows and the two that work on one piece of gear: the exchange plate, the fusion-stone
-- trade, clearing an attribute and drawing a rune out.

local function ShowIcon(texture, file)
  if file and file ~= "" then
    texture:SetTexture(file)
    texture:Show()
  else
    texture:Hide()
  end
end

local function Message(text)
  if text and text ~= "" then
    ChatFrame1:AddMessage(text)
  end
end

-- The exchange plate

function RuneExchangeFrame_OnLoad(frame)
  frame:RegisterEvent("RUNE_EXCHANGE_FRAME_OPEN")
  frame:RegisterEvent("RUNE_EXCHANGE_FRAME_CLOSE")
  frame:RegisterEvent("RUNE_EXCHANGE_PLATE")
end

function RuneExchangeFrame_OnEvent(event)
  if event == "RUNE_EXCHANGE_FRAME_OPEN" then
    RuneExchangeFrame:Show()
    if not BagFrame:IsVisible() then BagFrame:Show() end
  elseif event == "RUNE_EXCHANGE_FRAME_CLOSE" then
    RuneExchangeFrame:Hide()
  end
  RuneExchangeFrame_Update()
end

function RuneExchangeFrame_Update()
  for i = 1, 6 do
    ShowIcon(getglobal("RuneExchangeFramePlace" .. i .. "Icon"), RuneExchangeGetPlateInfo(i))
  end
  local cost = RuneExchangeGetPlateInfo(0) or 0
  if cost > 0 then
    RuneExchangeFrameCost:SetText("Cost: " .. cost .. " gold")
  else
    RuneExchangeFrameCost:SetText("")
  end
end

function RuneExchangePlace_OnClick(place, key)
  if CursorHasItem() then
    RuneExchangePushInPlate(place:GetID())
  elseif key == "RBUTTON" or key == "RightButton" then
    RuneExchangeDelPlateItem(place:GetID())
  end
end

function RuneExchangePlace_OnEnter(place)
  GameTooltip:SetOwner(RuneExchangeFrame, "ANCHOR_RIGHT")
  GameTooltip:SetRuneExChangeItem(place:GetID())
end

function RuneExchangeFrame_Exchange()
  RuneExchangeOk(0)
end

-- The fusion-stone trade

FusionStoneFrame_Chosen = {}

function FusionStoneFrame_OnLoad(frame)
  frame:RegisterEvent("OPEN_FUSION_STONE_TRADE_FARME")
  frame:RegisterEvent("FUSION_STONE_TRADE_CLOSE")
  frame:RegisterEvent("FUSION_STONE_TRADE_DATA_ERR")
  frame:RegisterEvent("FUSION_STONE_TRADE_NO_MONEY")
end

function FusionStoneFrame_OnEvent(event)
  if event == "OPEN_FUSION_STONE_TRADE_FARME" then
    FusionStoneFrame_Chosen = {}
    FusionStoneFrame:Show()
    FusionStoneFrame_Update()
  elseif event == "FUSION_STONE_TRADE_CLOSE" then
    FusionStoneFrame:Hide()
  elseif event == "FUSION_STONE_TRADE_NO_MONEY" then
    FusionStoneFrameHint:SetText("Not enough money.")
  else
    FusionStoneFrameHint:SetText("The trade went wrong.")
  end
end

local function ChosenCount()
  local count = 0
  for _ in pairs(FusionStoneFrame_Chosen) do count = count + 1 end
  return count
end

function FusionStoneFrame_Update()
  local _, most, cost = GetFSTOpenInfo()
  local listed = GetFSTAttrListCount() or 0
  FusionStoneFrameHint:SetText(string.format("Choose up to %d of %d (%d gold).", most or 0, listed, cost or 0))
  for i = 1, 4 do
    local row = getglobal("FusionStoneFrameAttribute" .. i)
    local id = i <= listed and GetFSTAttrID(i) or nil
    local icon, name, words = nil, nil, nil
    if id then icon, name, words = GetFSTAttrInfo(id) end
    if name then
      local mark = FusionStoneFrame_Chosen[i] and "[x] " or "[ ] "
      getglobal("FusionStoneFrameAttribute" .. i .. "Text"):SetText(mark .. name .. " " .. (words or ""))
      ShowIcon(getglobal("FusionStoneFrameAttribute" .. i .. "Icon"), icon)
      row:Show()
    else
      row:Hide()
    end
  end
end

function FusionStoneFrame_Toggle(i)
  local _, most = GetFSTOpenInfo()
  if FusionStoneFrame_Chosen[i] then
    FusionStoneFrame_Chosen[i] = nil
  elseif ChosenCount() < math.min(most or 0, 3) then
    FusionStoneFrame_Chosen[i] = true
  end
  FusionStoneFrame_Update()
end

function FusionStoneFrame_Accept()
  local ids = {}
  for i = 1, 4 do
    if FusionStoneFrame_Chosen[i] then table.insert(ids, GetFSTAttrID(i)) end
  end
  if #ids == 0 then
    FusionStoneFrameHint:SetText("Choose an attribute first.")
    return
  end
  SendFSTResult(ids[1] or 0, ids[2] or 0, ids[3] or 0, 1)
end

function FusionStoneFrame_Decline()
  SendFSTResult(0, 0, 0, 0)
  FusionStoneFrame:Hide()
end

-- Clearing an attribute

function ClearAttribFrame_OnLoad(frame)
  frame:RegisterEvent("OPEN_CLEARATTRIBSTONE_FRAME")
  frame:RegisterEvent("CLEARSTONE_OK")
  frame:RegisterEvent("CLEARSTONE_ERROR")
  frame:RegisterEvent("BAG_ITEM_UPDATE")
end

function ClearAttribFrame_OnEvent(event)
  if event == "OPEN_CLEARATTRIBSTONE_FRAME" then
    ClearAttribFrame:Show()
    if not BagFrame:IsVisible() then BagFrame:Show() end
  elseif event == "CLEARSTONE_ERROR" then
    Message(arg1)
  end
  if ClearAttribFrame:IsVisible() then ClearAttribFrame_Update() end
end

function ClearAttribFrame_Update()
  local icon, name = CASF_GetAttribItemInfo()
  ShowIcon(ClearAttribFrameItemIcon, icon)
  if name and name ~= "" then
    ClearAttribFrameItemName:SetText(name)
  else
    ClearAttribFrameItemName:SetText("Drop a weapon or armour piece here.")
  end
  for i = 1, 6 do
    local row = getglobal("ClearAttribFrameAttribute" .. i)
    local attributeIcon, text, canClear = CASF_GetAttribStoneInfo(i)
    if text and text ~= "" then
      if not canClear then text = text .. " (no stone of clearing)" end
      getglobal("ClearAttribFrameAttribute" .. i .. "Text"):SetText(text)
      ShowIcon(getglobal("ClearAttribFrameAttribute" .. i .. "Icon"), attributeIcon)
      row:Show()
    else
      row:Hide()
    end
  end
end

-- The place takes a weapon or a piece of armour; anything else goes back, and the chat says why.
function ClearAttribFrameItem_OnClick(place, key)
  if CursorHasItem() then
    if not CASF_SetSetClearAttribPos(GetCursorItemInfo()) then
      Message("Only a weapon or a piece of armour can have its attributes cleared.")
    end
    ItemClipboard_Clear()
  end
  ClearAttribFrame_Update()
end

function ClearAttribFrameItem_OnEnter(place)
  local _, _, position = CASF_GetAttribItemInfo()
  if position and position >= 0 then
    GameTooltip:SetOwner(ClearAttribFrame, "ANCHOR_RIGHT")
    GameTooltip:SetBagItem(position + 1)
  end
end

-- Drawing a rune out

function DrawRuneFrame_OnLoad(frame)
  frame:RegisterEvent("VARIABLES_LOADED")
  frame:RegisterEvent("DRAWRUNE_OK")
  frame:RegisterEvent("DRAWRUNE_ERROR")
  frame:RegisterEvent("BAG_ITEM_UPDATE")
end

function DrawRuneFrame_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    if not GetBindingKey("TOGGLEDRAWOUTRUNE") then
      SetBindingKey("TOGGLEDRAWOUTRUNE", "SHIFT+J")
    end
    return
  elseif event == "DRAWRUNE_ERROR" then
    Message(arg1)
  end
  if DrawRuneFrame:IsVisible() then DrawRuneFrame_Update() end
end

function DrawRuneFrame_Toggle()
  if DrawRuneFrame:IsVisible() then
    DrawRuneFrame:Hide()
  else
    DrawRuneFrame:Show()
    DrawRuneFrame_Update()
    if not BagFrame:IsVisible() then BagFrame:Show() end
  end
end

function DrawRuneFrame_Update()
  local icon, name = DrawRuneFrame_GetDrawItemInfo()
  ShowIcon(DrawRuneFrameItemIcon, icon)
  if name and name ~= "" then
    DrawRuneFrameItemName:SetText(name)
  else
    DrawRuneFrameItemName:SetText("Drop a weapon or armour piece here.")
  end
  for i = 1, 4 do
    local row = getglobal("DrawRuneFrameRune" .. i)
    local runeIcon, text, cost = DrawRuneFrame_GetItemRuneInfo(i)
    if text and text ~= "" then
      getglobal("DrawRuneFrameRune" .. i .. "Text"):SetText(text .. "  (" .. cost .. " gold)")
      ShowIcon(getglobal("DrawRuneFrameRune" .. i .. "Icon"), runeIcon)
      row:Show()
    else
      row:Hide()
    end
  end
end

function DrawRuneFrameItem_OnClick(place, key)
  if CursorHasItem() then
    if not DrawRuneFrame_SetDrawItemPos(GetCursorItemInfo()) then
      Message("Runes are drawn only out of a weapon or a piece of armour.")
    end
    ItemClipboard_Clear()
  end
  DrawRuneFrame_Update()
end

function DrawRuneFrameItem_OnEnter(place)
  local _, _, position = DrawRuneFrame_GetDrawItemInfo()
  if position and position >= 0 then
    GameTooltip:SetOwner(DrawRuneFrame, "ANCHOR_RIGHT")
    GameTooltip:SetBagItem(position + 1)
  end
end
