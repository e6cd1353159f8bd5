-- The main action bar: twelve slots on the keys 1 to =, with their icons, counts and cooldowns.

ACTION_BAR_SLOTS = 12
ACTION_BAR_KEYS = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=" }
ACTION_BAR_PERIOD = 0.1
ActionBar_Waited = 0

function ActionButton_Update(button)
  local slot = button:GetID()
  local name = button:GetName()
  local icon = getglobal(name .. "Icon")
  local count = getglobal(name .. "Count")
  getglobal(name .. "HotKey"):SetText(ACTION_BAR_KEYS[slot] or "")
  local file, _, number = GetActionInfo(slot)
  if file then
    icon:SetTexture(file)
    icon:Show()
    if number and number > 1 then count:SetText(number) else count:SetText("") end
  else
    icon:Hide()
    count:SetText("")
  end
  ActionButton_UpdateCooldown(button)
end

function ActionButton_UpdateCooldown(button)
  local name = button:GetName()
  local cooldown = getglobal(name .. "Cooldown")
  local time = getglobal(name .. "Time")
  local total, remaining = GetActionCooldown(button:GetID())
  if HasAction(button:GetID()) and total and remaining and remaining > 0 and total > 0 then
    cooldown:SetCooldown(total, remaining)
    cooldown:SetAlpha(0.6)
    cooldown:Show()
    time:SetText(math.ceil(remaining))
  else
    cooldown:Hide()
    time:SetText("")
  end
end

function ActionBar_Update()
  for i = 1, ACTION_BAR_SLOTS do
    ActionButton_Update(getglobal("ActionButton" .. i))
  end
end

function ActionBar_OnEvent(event)
  if event == "ACTIONBAR_UPDATE_COOLDOWN" then
    for i = 1, ACTION_BAR_SLOTS do
      ActionButton_UpdateCooldown(getglobal("ActionButton" .. i))
    end
  else
    ActionBar_Update()
  end
end

-- The seconds that a cooldown has left count down between the bar's events.
function ActionBar_OnUpdate(elapsed)
  ActionBar_Waited = ActionBar_Waited + (elapsed or 0)
  if ActionBar_Waited < ACTION_BAR_PERIOD then
    return
  end
  ActionBar_Waited = 0
  for i = 1, ACTION_BAR_SLOTS do
    ActionButton_UpdateCooldown(getglobal("ActionButton" .. i))
  end
end

function ActionButton_OnClick(button)
  if CursorHasItem and CursorHasItem() then
    PickupAction(button:GetID())
  else
    UseAction(button:GetID())
  end
end

function ActionButton_OnEnter(button)
  if HasAction(button:GetID()) then
    GameTooltip:SetOwner(button, "ANCHOR_TOP")
    GameTooltip:SetActionItem(button:GetID())
  end
end
