-- The extra bar: the actions that an effect on the player grants while it lasts, on Alt+1 to Alt+0. It shows when
-- such an effect comes and goes with the last of them. An action that needs a target and has none waits for a
-- click on one.

EXTRA_BAR_SLOTS = 10
EXTRA_BAR_PERIOD = 0.1
ExtraActionBar_Waited = 0

function ExtraActionButton_Update(button)
  local shown = SmallActionButton_ShowIcon(button, GetExtraActionInfo(button:GetID()))
  ExtraActionButton_UpdateCooldown(button)
  return shown
end

function ExtraActionButton_UpdateCooldown(button)
  SmallActionButton_ShowCooldown(button, GetExtraActionCooldown(button:GetID()))
end

function ExtraActionBar_UpdateCooldowns()
  SmallActionBar_Each("ExtraActionButton", EXTRA_BAR_SLOTS, ExtraActionButton_UpdateCooldown)
end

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

function ExtraActionBar_OnUpdate(elapsed)
  ExtraActionBar_Waited = ExtraActionBar_Waited + (elapsed or 0)
  if ExtraActionBar_Waited >= EXTRA_BAR_PERIOD then
    ExtraActionBar_Waited = 0
    ExtraActionBar_UpdateCooldowns()
  end
end

function ExtraActionButton_OnEnter(button)
  GameTooltip:SetOwner(button, "ANCHOR_TOP")
  GameTooltip:SetExtraActionItem(button:GetID())
end
