-- The combat meter: the damage and the healing of each source, summed from the meter's events. A right click clears it.

CombatMeter = { damage = {}, heal = {} }

function CombatMeter_Clear()
  CombatMeter.damage = {}
  CombatMeter.heal = {}
  CombatMeter_Refresh()
  CombatMeterFrame:Hide()
end

function CombatMeter_OnEvent(event)
  local source = _source or "?"
  if event == "COMBATMETER_DAMAGE" then
    CombatMeter.damage[source] = (CombatMeter.damage[source] or 0) + (tonumber(_damage) or 0)
  elseif event == "COMBATMETER_HEAL" then
    CombatMeter.heal[source] = (CombatMeter.heal[source] or 0) + (tonumber(_heal) or 0)
  end
  CombatMeter_Refresh()
  CombatMeterFrame:Show()
end

function CombatMeter_Refresh()
  local rows = {}
  for source, amount in pairs(CombatMeter.damage) do
    table.insert(rows, { source, amount, "damage", 1, 0.55, 0.35 })
  end
  for source, amount in pairs(CombatMeter.heal) do
    table.insert(rows, { source, amount, "healed", 0.45, 1, 0.45 })
  end
  table.sort(rows, function(a, b) return a[2] > b[2] end)
  for i = 1, 4 do
    local line = getglobal("CombatMeterFrameLine" .. i)
    local row = rows[i]
    if row then
      line:SetText(string.format("%s: %d %s", row[1], row[2], row[3]))
      line:SetColor(row[4], row[5], row[6])
    else
      line:SetText("")
    end
  end
end
