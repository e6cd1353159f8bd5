-- The attribute gamble that the trader offers. A piece of gear from the bag is placed; up to three of its abilities
-- may be kept, one lock stone each; a roll spins the wheel of abilities, which slows down and stops on the ability
-- that one of the others becomes. The player then takes the new ability or gives it up.

GAMBLE_ABILITIES = 6
GAMBLE_WHEEL = 24
-- How long the wheel spins by itself before it is stopped, and how fast it turns then and while it slows down.
GAMBLE_SPIN_SECONDS = 1.2
GAMBLE_FAST_STEP = 0.05
GAMBLE_SLOW_STEP = 0.12
GambleFrame_Lit = 0
GambleFrame_Spun = 0
GambleFrame_Waited = 0
-- The wheel's place and the item's ability that the last roll names, once the roll has stopped.
GambleFrame_Target = nil
GambleFrame_Changed = nil

local STATUS = {
  NoItem = "Pick up a piece of gear in the bag and click the place beside its name.",
  Ready = "Keep the abilities you want, then roll.",
  Roll = "The trader takes your gold...",
  Rolling = "The wheel spins. Stop it, or let it stop by itself.",
  Stop = "The wheel slows down...",
  Stoping = "The wheel slows down...",
  Exchange = "The trader reworks the gear...",
}

function GambleFrame_OnLoad(frame)
  for _, event in ipairs({ "GAMBLE_OPEN", "GAMBLE_CLOSE", "GAMBLE_ITEM_CHANGED", "GAMBLE_ITEM_EXCHANGED",
                           "GAMBLE_RESULT_OK", "GAMBLE_RESULT_FAILED", "BAG_ITEM_UPDATE", "PLAYER_MONEY" }) do
    frame:RegisterEvent(event)
  end
end

function GambleFrame_OnEvent(event)
  if event == "GAMBLE_OPEN" then
    GambleFrame_Target = nil
    GambleFrame_Changed = nil
    GambleFrameStatus:SetText("Pick up a piece of gear in the bag and click the place beside its name.")
    GambleFrame:Show()
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  elseif event == "GAMBLE_CLOSE" then
    GambleFrame:Hide()
  elseif event == "GAMBLE_RESULT_OK" then
    GambleFrame_Changed, GambleFrame_Target = Gamble_GetResult()
  elseif event == "GAMBLE_RESULT_FAILED" then
    GambleFrame_Target = nil
    GambleFrameStatus:SetText("The roll did not go through.")
  elseif event == "GAMBLE_ITEM_EXCHANGED" then
    GambleFrame_Target = nil
    GambleFrameStatus:SetText("The new ability is the item's now.")
  end
  if GambleFrame:IsVisible() then
    GambleFrame_Update()
  end
end

function GambleFrame_OnHide()
  GameTooltip:Hide()
  Gamble_ClearItem()
  Gamble_Close()
end

-- The held bag item goes onto the place; with nothing held, the placed item comes back onto the cursor.
function GambleFrame_PlaceItem()
  GambleFrame_Target = nil
  GambleFrame_Changed = nil
  Gamble_PickupItem()
  if Gamble_GetStep() == "Ready" then
    GambleFrameStatus:SetText(STATUS.Ready)
  end
  GambleFrame_Update()
end

function GambleFrame_GiveUp()
  Gamble_GiveUp()
  GambleFrameStatus:SetText("The item keeps its ability.")
  GambleFrame_Update()
end

function GambleFrame_ItemOnEnter()
  local _, _, position = Gamble_GetItemInfo()
  if position then
    GameTooltip:SetOwner(GambleFrame, "ANCHOR_RIGHT")
    GameTooltip:SetBagItem(position)
  end
end

function GambleFrame_ToggleLock(position)
  Gamble_SetLockFlag(position, not Gamble_GetLockFlag(position))
  GambleFrame_Update()
end


function GambleFrame_Update()
  local step = Gamble_GetStep()
  local icon, name, _, cost, discounted = Gamble_GetItemInfo()
  ItemButton_Show("GambleFrameItem", icon, 1)
  if name and name ~= "" then
    GambleFrameItemName:SetText(name)
    GambleFrameCost:SetText(string.format("A roll costs %d gold, %d once rolled.", cost or 0, discounted or 0))
  else
    GambleFrameItemName:SetText("Place gear here")
    GambleFrameCost:SetText("")
  end
  GambleFrameStones:SetText(string.format("Lock stones: %d", Gamble_GetLockCount() or 0))
  local choosing = step == "Ready" or step == "Result"
  for i = 1, GAMBLE_ABILITIES do
    local row = "GambleFrameAbility" .. i
    local abilityIcon, abilityName = Gamble_GetAttributeInfo(i)
    local lock = getglobal(row .. "Lock")
    if abilityName then
      getglobal(row .. "Name"):SetText(abilityName)
      local iconTexture = getglobal(row .. "Icon")
      if abilityIcon and abilityIcon ~= "" then
        iconTexture:SetTexture(abilityIcon)
        iconTexture:Show()
      else
        iconTexture:Hide()
      end
      lock:Show()
      if Gamble_GetLockFlag(i) then lock:SetText("Kept") else lock:SetText("Keep") end
      if choosing then lock:Enable() else lock:Disable() end
    else
      getglobal(row .. "Name"):SetText("")
      getglobal(row .. "Icon"):Hide()
      lock:Hide()
    end
    if step == "Result" and GambleFrame_Changed == i then
      getglobal(row .. "Lit"):Show()
    else
      getglobal(row .. "Lit"):Hide()
    end
  end
  GambleFrame_UpdateWheel()
  if choosing and name and name ~= "" then GambleFrameRoll:Enable() else GambleFrameRoll:Disable() end
  if step == "Rolling" then GambleFrameStop:Enable() else GambleFrameStop:Disable() end
  if step == "Result" then
    GambleFrameTake:Enable()
    GambleFrameGiveUp:Enable()
    local _, prize = Gamble_GetPrizeInfo(GambleFrame_Target or 0)
    local _, old = Gamble_GetAttributeInfo(GambleFrame_Changed or 0)
    GambleFrameStatus:SetText(string.format("%s would become %s. Take it, give it up or roll again.", old or "An ability",
                                            prize or "a new one"))
  else
    GambleFrameTake:Disable()
    GambleFrameGiveUp:Disable()
    -- In "Ready" the status keeps what the last answer said.
    if STATUS[step] and step ~= "Ready" then
      GambleFrameStatus:SetText(STATUS[step])
    end
  end
end

function GambleFrame_UpdateWheel()
  for i = 1, GAMBLE_WHEEL do
    local place = "GambleFramePrize" .. i
    local icon = Gamble_GetPrizeInfo(i)
    local iconTexture = getglobal(place .. "Icon")
    if icon and icon ~= "" then
      iconTexture:SetTexture(icon)
      iconTexture:Show()
    else
      iconTexture:Hide()
    end
    if i == GambleFrame_Lit then getglobal(place .. "Lit"):Show() else getglobal(place .. "Lit"):Hide() end
  end
end

-- The wheel turns while it rolls, stops by itself after a while, and slows down to the won place.
function GambleFrame_OnUpdate(elapsed)
  local step = Gamble_GetStep()
  if step ~= "Rolling" and step ~= "Stoping" then
    GambleFrame_Spun = 0
    return
  end
  GambleFrame_Waited = GambleFrame_Waited + (elapsed or 0)
  local period = step == "Rolling" and GAMBLE_FAST_STEP or GAMBLE_SLOW_STEP
  if GambleFrame_Waited < period then
    return
  end
  GambleFrame_Spun = GambleFrame_Spun + GambleFrame_Waited
  GambleFrame_Waited = 0
  if step == "Stoping" and GambleFrame_Lit == GambleFrame_Target then
    Gamble_Stoped()
    GambleFrame_Update()
    return
  end
  GambleFrame_Lit = GambleFrame_Lit % GAMBLE_WHEEL + 1
  if step == "Rolling" and GambleFrame_Spun >= GAMBLE_SPIN_SECONDS then
    Gamble_Stop()
  end
  GambleFrame_Update()
end
