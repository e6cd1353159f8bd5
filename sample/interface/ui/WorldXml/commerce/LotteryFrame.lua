-- The lottery keeper's two dialogs. Buying: the chosen numbers light up, and the cost is a ticket's price for each
-- combination of five among them. Prizes: the last draws, and the ticket placed from the bag with what it won.
-- They stand in the same place and the keeper serves one at a time: the one that opens closes the other.

LotteryBuyFrame_Chosen = {}

function LotteryBuyFrame_OnLoad(frame)
  frame:RegisterEvent("OpenBuyLottery")
  frame:RegisterEvent("CloseBuyLottery")
end

function LotteryBuyFrame_OnEvent(event)
  if event == "OpenBuyLottery" then
    LotteryBuyFrame_Clear()
    LotteryBuyFrameInfo:SetText("Lottery " .. Lottery_GetCurrentVersion() .. ", up to " ..
                                Lottery_GetMaxPrizeMoney() .. " gold to win")
    LotteryExchangeFrame:Hide()
    LotteryBuyFrame:Show()
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  else
    LotteryBuyFrame:Hide()
  end
end

function LotteryBuyFrame_Update()
  for n = 1, 20 do
    local button = getglobal("LotteryBuyFrameNumber" .. n)
    if LotteryBuyFrame_Chosen[n] then button:LockHighlight() else button:UnlockHighlight() end
  end
  local count = Lottery_NumberCount()
  local combinations = Lottery_GetCombinationCount()
  LotteryBuyFrameCost:SetText(count .. " numbers: " .. combinations .. " combinations, " ..
                              combinations * Lottery_GetCost() .. " runestones")
end

function LotteryBuyFrame_Toggle(n)
  if LotteryBuyFrame_Chosen[n] then
    LotteryBuyFrame_Chosen[n] = nil
    Lottery_NumberCancel(n)
  else
    LotteryBuyFrame_Chosen[n] = true
    Lottery_NumberSelect(n)
  end
  LotteryBuyFrame_Update()
end

function LotteryBuyFrame_Clear()
  LotteryBuyFrame_Chosen = {}
  Lottery_NumberClear()
  LotteryBuyFrame_Update()
end

function LotteryBuyFrame_Buy()
  Lottery_BuyLottery()
end

function LotteryExchangeFrame_OnLoad(frame)
  frame:RegisterEvent("OpenExchangePrize")
  frame:RegisterEvent("CloseExchangePrize")
  frame:RegisterEvent("Lottery_Exchange_SLOT_CHANGED")
end

function LotteryExchangeFrame_OnEvent(event)
  if event == "OpenExchangePrize" then
    LotteryBuyFrame:Hide()
    LotteryExchangeFrame:Show()
    LotteryExchangeFrame_Update()
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  elseif event == "CloseExchangePrize" then
    LotteryExchangeFrame:Hide()
  else
    LotteryExchangeFrame_Update()
  end
end

local STATES = {
  NOT_RUN_LOTTERY = "Not drawn yet.",
  OVERDUE = "Too old to exchange.",
  NOT_WIN_LOTTER = "No prize, sadly.",
}

function LotteryExchangeFrame_Update()
  LotteryExchangeFrameResult:SetColor(0.92, 0.94, 0.97)
  for row = 1, 5 do
    local version, a, b, c, d, e = Lottery_GetLastInfo(row)
    local line = ""
    if version then
      line = "Lottery " .. version .. ":  " .. a .. "  " .. b .. "  " .. c .. "  " .. d .. "  " .. e
    end
    getglobal("LotteryExchangeFrameDraw" .. row):SetText(line)
  end
  local position, version, icon, state, first, second, third = Lottery_GetExchangeSlotInfo()
  local slotIcon = LotteryExchangeFrameSlotIcon
  if position then
    if icon then slotIcon:SetTexture(icon) slotIcon:Show() else slotIcon:Hide() end
    LotteryExchangeFrameTicket:SetText("A ticket of lottery " .. version)
    if state == "WIN_LOTTER" then
      LotteryExchangeFrameResult:SetText("Wins " .. first .. ", " .. second .. " and " .. third .. " prizes!")
    else
      LotteryExchangeFrameResult:SetText(STATES[state] or "")
    end
  else
    slotIcon:Hide()
    LotteryExchangeFrameTicket:SetText("Place a ticket here.")
    LotteryExchangeFrameResult:SetText("")
  end
end

-- Only a winning ticket is exchanged: any other stays in the bag, and the window says why.
function LotteryExchangeFrame_Exchange()
  local position, _, _, state = Lottery_GetExchangeSlotInfo()
  if not position then
    LotteryExchangeFrameResult:SetText("Place a ticket here first.")
    LotteryExchangeFrameResult:SetColor(1, 0.25, 0.2)
    return
  end
  if state ~= "WIN_LOTTER" then
    LotteryExchangeFrameResult:SetText((STATES[state] or "This ticket cannot be exchanged.") .. " It stays in your bag.")
    LotteryExchangeFrameResult:SetColor(1, 0.25, 0.2)
    return
  end
  Lottery_ConfirmExchange()
end
