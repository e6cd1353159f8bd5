-- The extra bar: the actions that an effect on the player grants while it lasts, on Alt+1 to Alt+0. It shows when
-- such an effect comes and goes with the last of them. An action that needs a target and has none waits for a
-- click on one.

EXTRA_BAR_SLOTS = 10
EXTRA_BAR_PERIOD = 0.1
ExtraActionBar_Waited = 0

function ExtraActionButton_Update(button)
  local icon = getglobal(button:GetName() .. "Icon")
  local file = GetExtraActionInfo(button:GetID())
  if file then
    icon:SetTexture(file)
    icon:Show()
    button:Show()
  else
    icon:Hide()
    button:Hide()
  end
  ExtraActionButton_UpdateCooldown(button)
  return file ~= nil
end

function ExtraActionButton_UpdateCooldown(button)
  local time = getglobal(button:GetName() .. "Time")
  local total, remaining = GetExtraActionCooldown(button:GetID())
  if total and remaining and total > 0 and remaining > 0 then
    time:SetText(math.ceil(remaining))
  else
    time:SetText("")
  end
end

-- The bar is as wide as the buttons it shows.
function ExtraActionBar_Update()
  local shown = 0
  for i = 1, EXTRA_BAR_SLOTS do
    local button = getglobal("ExtraActionButton" .. i)
    if ExtraActionButton_Update(button) then shown = i end
  end
  ExtraActionBar:SetWidth(12 + math.max(shown, 1) * 40)
end

function ExtraActionBar_OnEvent(event)
  if event == "EXTRA_ACTIONBAR_SHOW" then
    ExtraActionBar:Show()
    ExtraActionBar_Update()
  elseif event == "EXTRA_ACTIONBAR_HIDE" then
    ExtraActionBar:Hide()
  else
    for i = 1, EXTRA_BAR_SLOTS do
      ExtraActionButton_UpdateCooldown(getglobal("ExtraActionButton" .. i))
    end
  end
end

function ExtraActionBar_OnUpdate(elapsed)
  ExtraActionBar_Waited = ExtraActionBar_Waited + (elapsed or 0)
  if ExtraActionBar_Waited >= EXTRA_BAR_PERIOD then
    ExtraActionBar_Waited = 0
    for i = 1, EXTRA_BAR_SLOTS do
      ExtraActionButton_UpdateCooldown(getglobal("ExtraActionButton" .. i))
    end
  end
end

function ExtraActionButton_OnEnter(button)
  GameTooltip:SetOwner(button, "ANCHOR_TOP")
  GameTooltip:SetExtraActionItem(button:GetID())
end
