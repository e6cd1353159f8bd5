-- What the small bars above the action bar share (the pet's, the extra one, the implement's): each button shows its
-- action's icon and the seconds its cooldown has left, and each bar is as wide as the buttons it shows.

-- Shows the icon of a button's action, or hides the button when it has none; whether it has one.
function SmallActionButton_ShowIcon(button, file)
  local icon = getglobal(button:GetName() .. "Icon")
  if file then
    icon:SetTexture(file)
    icon:Show()
    button:Show()
  else
    icon:Hide()
    button:Hide()
  end
  return file ~= nil
end

-- Shows the whole seconds a cooldown has left on a button, or nothing once it is over.
function SmallActionButton_ShowCooldown(button, total, remaining)
  local time = getglobal(button:GetName() .. "Time")
  if total and remaining and total > 0 and remaining > 0 then
    time:SetText(math.ceil(remaining))
  else
    time:SetText("")
  end
end

-- Runs `update` on the buttons `prefix`1 to `prefix``slots`; the highest of them for which it returns true.
function SmallActionBar_Each(prefix, slots, update)
  local shown = 0
  for i = 1, slots do
    if update(getglobal(prefix .. i)) then shown = i end
  end
  return shown
end

-- Updates every button of a bar and makes the bar as wide as the buttons it shows.
function SmallActionBar_Update(bar, prefix, slots, update)
  local shown = SmallActionBar_Each(prefix, slots, update)
  bar:SetWidth(12 + math.max(shown, 1) * 40)
end

-- The button functions of a bar whose buttons are `prefix`1 to `prefix``slots` and whose actions come from `info`
-- (the icon of an action number) and `cooldown` (its total and remaining seconds): Update shows a button's icon and
-- cooldown and says whether it shows, UpdateCooldown shows its cooldown alone, UpdateCooldowns every button's.
function SmallActionBar_Buttons(prefix, slots, info, cooldown)
  local buttons = {}
  function buttons.UpdateCooldown(button)
    SmallActionButton_ShowCooldown(button, cooldown(button:GetID()))
  end
  function buttons.Update(button)
    local shown = SmallActionButton_ShowIcon(button, info(button:GetID()))
    buttons.UpdateCooldown(button)
    return shown
  end
  function buttons.UpdateCooldowns()
    SmallActionBar_Each(prefix, slots, buttons.UpdateCooldown)
  end
  return buttons
end

-- A frame's OnUpdate that calls `tick` each time `period` seconds of frame time have gone by.
function SmallActionBar_Ticker(period, tick)
  local waited = 0
  return function(elapsed)
    waited = waited + (elapsed or 0)
    if waited >= period then
      waited = 0
      tick()
    end
  end
end
