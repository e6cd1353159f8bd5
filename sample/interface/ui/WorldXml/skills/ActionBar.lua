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
  local worn = getglobal(name .. "Worn")
  if file then
    icon:SetTexture(file)
    icon:Show()
    if number and number > 1 then count:SetText(number) else count:SetText("") end
    -- What can't be used now is drawn faint; a worn piece of gear is marked.
    if GetActionUsable(slot) then icon:SetAlpha(1) else icon:SetAlpha(0.35) end
    if GetActionWearable(slot) then worn:SetText("E") else worn:SetText("") end
  else
    icon:Hide()
    count:SetText("")
    worn:SetText("")
  end
  ActionButton_UpdateShown(button)
  ActionButton_UpdateCooldown(button)
end

-- With empty buttons hidden, an empty slot shows only while something is held to drop on it.
function ActionButton_UpdateShown(button)
  local slot = button:GetID()
  local count = ActionBar_ShownCount()
  local held = CursorHasItem and CursorHasItem()
  if slot > count or (GetActionBarHideEmpty() and not HasAction(slot) and not held) then
    button:Hide()
  else
    button:Show()
  end
end

-- How many buttons the main bar shows, as its settings keep it.
function ActionBar_ShownCount()
  local _, count = GetActionBarSetting(1)
  if not count or count < 1 or count > ACTION_BAR_SLOTS then
    return ACTION_BAR_SLOTS
  end
  return count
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
    local button = getglobal("ActionButton" .. i)
    ActionButton_UpdateShown(button)
    ActionButton_UpdateCooldown(button)
  end
end

-- A locked bar keeps what its slots hold: nothing is dragged off it, though things may still be dropped on it.
function ActionButton_OnDragStart(button)
  if not GetActionBarLocked() then
    PickupAction(button:GetID())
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

-- The bar's options, opened with the button at the bar's left end: lock the buttons, hide the empty ones, how many
-- buttons show, and everything back as it was.
function ActionBarOptions_Toggle()
  ToggleFrame(ActionBarOptionsFrame)
end

function ActionBarOptions_Update()
  ActionBarOptionsFrameLocked:SetChecked(GetActionBarLocked())
  ActionBarOptionsFrameHideEmpty:SetChecked(GetActionBarHideEmpty())
  ActionBarOptionsFrameCount:SetText(string.format("Buttons shown: %d", ActionBar_ShownCount()))
  if GetActionBarLocked() then
    ActionBarOptionsFrameState:SetText("The buttons are locked.")
  else
    ActionBarOptionsFrameState:SetText("")
  end
  ActionBar_Update()
end

function ActionBarOptions_SetLocked(on)
  SetActionBarLocked(on and true or false)
  ActionBarOptions_Update()
end

function ActionBarOptions_SetHideEmpty(on)
  SetActionBarHideEmpty(on and true or false)
  ActionBarOptions_Update()
end

function ActionBarOptions_ChangeCount(step)
  local visible, count, row = GetActionBarSetting(1)
  count = math.max(1, math.min(ACTION_BAR_SLOTS, ActionBar_ShownCount() + step))
  SetActionBarSetting(1, visible, count, row)
  ActionBarOptions_Update()
end

function ActionBarOptions_Reset()
  ResetActionSetting()
  ActionBarOptions_Update()
end
