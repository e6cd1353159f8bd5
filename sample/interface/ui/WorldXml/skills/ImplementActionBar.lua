-- The implement's bar: the actions of the siege engine or cart that the player mans, on the keys 1 to 9 while the
-- player is on it, each with the seconds it still waits. It shows when the player gets on and goes when the player
-- gets off, by its first button or otherwise.

IMPLEMENT_BAR_SLOTS = 5
-- The button that leaves the implement, which the game numbers after the nine actions.
IMPLEMENT_BAR_LEAVE = 10
IMPLEMENT_BAR_PERIOD = 0.1

local buttons = SmallActionBar_Buttons("ImplementActionButton", IMPLEMENT_BAR_SLOTS,
  function(id) return GetImplementActionInfo(id) end, function(id) return GetImplementActionCooldown(id) end)
ImplementActionButton_Update = buttons.Update
ImplementActionBar_UpdateCooldowns = buttons.UpdateCooldowns

-- The bar is as wide as the leave button and the actions that it shows.
function ImplementActionBar_Update()
  ImplementActionButton_Update(getglobal("ImplementActionButton" .. IMPLEMENT_BAR_LEAVE))
  local shown = SmallActionBar_Each("ImplementActionButton", IMPLEMENT_BAR_SLOTS, ImplementActionButton_Update)
  ImplementActionBar:SetWidth(12 + (shown + 1) * 40)
end

function ImplementActionBar_OnEvent(event)
  if event == "IMPLEMENT_ACTIONBAR_SHOW" then
    ImplementActionBar:Show()
    ImplementActionBar_Update()
  elseif event == "IMPLEMENT_ACTIONBAR_HIDE" then
    ImplementActionBar:Hide()
  elseif event == "IMPLEMENT_ACTIONBAR_UPDATE" then
    ImplementActionBar_Update()
  else
    ImplementActionBar_UpdateCooldowns()
  end
end

ImplementActionBar_OnUpdate = SmallActionBar_Ticker(IMPLEMENT_BAR_PERIOD, ImplementActionBar_UpdateCooldowns)

function ImplementActionButton_OnEnter(button)
  GameTooltip:SetOwner(button, "ANCHOR_TOP")
  GameTooltip:SetImplementActionItem(button:GetID())
end
