-- The extra bar: the actions that an effect on the player grants while it lasts, on Alt+1 to Alt+0. It shows when
-- such an effect comes and goes with the last of them. An action that needs a target and has none waits for a
-- click on one.

EXTRA_BAR_SLOTS = 10
EXTRA_BAR_PERIOD = 0.1

local buttons = SmallActionBar_Buttons("ExtraActionButton", EXTRA_BAR_SLOTS,
  function(id) return GetExtraActionInfo(id) end, function(id) return GetExtraActionCooldown(id) end)
ExtraActionButton_Update = buttons.Update
ExtraActionBar_UpdateCooldowns = buttons.UpdateCooldowns

function ExtraActionBar_Update()
  SmallActionBar_Update(ExtraActionBar, "ExtraActionButton", EXTRA_BAR_SLOTS, ExtraActionButton_Update)
end

function ExtraActionBar_OnEvent(event)
  if event == "EXTRA_ACTIONBAR_SHOW" then
    ExtraActionBar:Show()
    ExtraActionBar_Update()
  elseif event == "EXTRA_ACTIONBAR_HIDE" then
    ExtraActionBar:Hide()
  else
    ExtraActionBar_UpdateCooldowns()
  end
end

ExtraActionBar_OnUpdate = SmallActionBar_Ticker(EXTRA_BAR_PERIOD, ExtraActionBar_UpdateCooldowns)

function ExtraActionButton_OnEnter(button)
  GameTooltip:SetOwner(button, "ANCHOR_TOP")
  GameTooltip:SetExtraActionItem(button:GetID())
end
