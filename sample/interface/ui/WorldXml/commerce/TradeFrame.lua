-- Trade with another player: the question of one who asks, and the trade window. Each side offers up to eight items
-- and some gold; Ready shows that the player is content with both offers, and once both sides are ready Trade
-- accepts. Changing an offer is possible only before Ready.

TRADE_SLOTS = 8
TRADE_LOOK_SECONDS = 0.25
TradeFrame_Partner = ""
TradeFrame_Clock = 0
TradeFrame_PlayerState = 0
TradeFrame_TargetState = 0
-- Whether a trade is on: from the window's opening to the trade's end.
TradeFrame_Trading = false
local STATE_WORDS = {[0] = "", [1] = "Ready", [2] = "Accepted"}

function TradeRequest_OnEvent(event)
  if event == "TRADE_REQUEST" then
    TradeFrame_Partner = arg1 or ""
    TradeRequestFrameText:SetText(string.format("%s wants to trade with you.", TradeFrame_Partner))
    TradeRequestFrame:Show()
  else
    TradeRequestFrame:Hide()
  end
end

function TradeRequest_Answer(agree)
  TradeRequestFrame:Hide()
  if agree then
    AgreeTrade()
  else
    DisagreeTrade()
  end
end

-- "/trade" asks the target, and "/trade Name" the player of that name in sight.
function TradeFrame_AskUnit(name)
  local unit = ChatInput_UnitNamed(name, "Select a player to trade with first.")
  if not unit then return end
  TradeFrame_Partner = UnitName(unit) or ""
  RequestTrade(unit)
end

function TradeFrame_OnLoad(frame)
  for _, event in ipairs({"TRADE_SHOW", "TRADE_CLOSED", "TRADE_MONEY_CHANGED", "PLAYER_TRADE_MONEY",
                          "TRADE_ACCEPT_UPDATE", "BAG_ITEM_UPDATE"}) do
    frame:RegisterEvent(event)
  end
end

function TradeFrame_OnEvent(event)
  if event == "TRADE_SHOW" then
    TradeFrame_PlayerState = 0
    TradeFrame_TargetState = 0
    TradeFramePlayerMoney:SetText("")
    TradeFrameTargetMoney:SetText("Gold: 0")
    TradeFrameTargetName:SetText(TradeFrame_Partner ~= "" and TradeFrame_Partner or "Partner")
    TradeFrame_Trading = true
    TradeFrame:Show()
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  elseif event == "TRADE_CLOSED" then
    TradeFrame_Trading = false
    TradeFrame:Hide()
    return
  elseif event == "TRADE_MONEY_CHANGED" then
    TradeFrameTargetMoney:SetText((arg2 == "account" and "Runestones: " or "Gold: ") .. (arg1 or 0))
  elseif event == "PLAYER_TRADE_MONEY" then
    if arg1 and arg1 > 0 then TradeFramePlayerMoney:SetText(arg1) end
  elseif event == "TRADE_ACCEPT_UPDATE" then
    TradeFrame_PlayerState = arg1 or 0
    TradeFrame_TargetState = arg2 or 0
  end
  TradeFrame_Update()
end

-- A window closed with Escape while the trade is on ends the trade, as Cancel does.
function TradeFrame_OnHide()
  if TradeFrame_Trading then
    TradeFrame_Trading = false
    CloseTrade()
  end
end

-- The module says nothing to the scripts when the partner's items come: the open window looks again a few times a
-- second.
function TradeFrame_OnUpdate(elapsed)
  TradeFrame_Clock = TradeFrame_Clock + (elapsed or 0)
  if TradeFrame_Clock >= TRADE_LOOK_SECONDS then
    TradeFrame_Clock = 0
    TradeFrame_Update()
  end
end

function TradeFrame_Update()
  for i = 1, TRADE_SLOTS do
    local _, icon, count = GetTradePlayerItemInfo(i)
    ItemButton_Show("TradeFramePlayer" .. i, icon, count)
    _, icon, count = GetTradeTargetItemInfo(i)
    ItemButton_Show("TradeFrameTarget" .. i, icon, count)
  end
  TradeFramePlayerState:SetText(STATE_WORDS[TradeFrame_PlayerState] or "")
  TradeFrameTargetState:SetText(STATE_WORDS[TradeFrame_TargetState] or "")
  if TradeFrame_PlayerState == 0 then
    TradeFrameAccept:SetText("Ready")
  elseif TradeFrame_PlayerState == 1 then
    TradeFrameAccept:SetText("Trade")
  else
    TradeFrameAccept:SetText("Waiting")
  end
end

function TradePlayerItem_OnClick(button)
  local held = CursorHasItem()
  ClickTradeItem(button:GetID())
  -- The trade takes a place of the bag: what is still held, such as a stack just split off, is laid into the bag
  -- first.
  if held and CursorHasItem() then
    ChatFrame1:AddMessage("The trade takes what lies in the bag: lay what you hold into the bag first.", 1, 1, 0)
  end
  TradeFrame_Update()
end

function TradeItem_OnEnter(button, partner)
  GameTooltip:SetOwner(TradeFrame, "ANCHOR_RIGHT")
  if partner then
    GameTooltip:SetTradeTargetItem(button:GetID())
  else
    GameTooltip:SetTradePlayerItem(button:GetID())
  end
end

function TradeFrame_SetMoney()
  TradeFramePlayerMoney:ClearFocus()
  SetTradeMoney("copper", tonumber(TradeFramePlayerMoney:GetText()) or 0)
end

function TradeFrame_Accept()
  if TradeFrame_PlayerState == 0 and TradeFramePlayerMoney:GetText() ~= "" then
    TradeFrame_SetMoney()
  end
  AcceptTrade("")
end
