-- The buffs of the player and of the target, with the time each has left.

BUFF_SLOTS = 8
BUFF_PERIOD = 0.2
BuffFrame_Waited = BUFF_PERIOD

local function BuffTime(seconds)
  if not seconds or seconds <= 0 then
    return ""
  elseif seconds >= 60 then
    return string.format("%dm", math.floor(seconds / 60))
  end
  return string.format("%ds", math.ceil(seconds))
end

local function ShowBuffs(prefix, find, texture, leftTime)
  for n = 1, BUFF_SLOTS do
    local button = getglobal(prefix .. n)
    local index = find(n)
    local file = index and index >= 0 and texture(index)
    if file then
      getglobal(prefix .. n .. "Icon"):SetTexture(file)
      getglobal(prefix .. n .. "Time"):SetText(leftTime and BuffTime(leftTime(index)) or "")
      button:Show()
    else
      button:Hide()
    end
  end
end

-- What the target's buttons show: the buffs that help first, then the others, each with its place among its kind.
TargetBuff_Shown = {}

function TargetBuffs()
  local shown = {}
  for _, kind in ipairs({ "HELPFUL", "HARMFUL" }) do
    local n = 1
    local index = GetTargetBuff(0, kind)
    while #shown < BUFF_SLOTS and index and index >= 0 do
      shown[#shown + 1] = { index = index, kind = kind, n = n }
      index = GetTargetBuff(n, kind)
      n = n + 1
    end
  end
  return shown
end

function BuffFrame_Refresh()
  ShowBuffs("PlayerBuff", function(n) return GetPlayerBuff(n, "HELPFUL") end, GetPlayerBuffTexture,
    GetPlayerBuffLeftTime)
  ShowBuffs("PlayerDebuff", function(n) return GetPlayerBuff(n, "HARMFUL") end, GetPlayerBuffTexture,
    GetPlayerBuffLeftTime)
  TargetBuff_Shown = TargetBuffs()
  ShowBuffs("TargetBuff", function(n) return TargetBuff_Shown[n] and TargetBuff_Shown[n].index end,
    GetTargetBuffTexture, nil)
end

function BuffFrame_OnUpdate(elapsed)
  BuffFrame_Waited = BuffFrame_Waited + (elapsed or 0)
  if BuffFrame_Waited < BUFF_PERIOD then
    return
  end
  BuffFrame_Waited = 0
  BuffFrame_Refresh()
end

function BuffButton_OnMouseUp(button, key, kind)
  if key == "RBUTTON" and kind == "HELPFUL" then
    CancelPlayerBuff(button:GetID())
  end
end

function BuffButton_OnEnter(button, kind)
  local unit, n = "player", button:GetID()
  if kind == "TARGET" then
    local shown = TargetBuff_Shown[button:GetID()]
    if not shown then
      return
    end
    unit, kind, n = "target", shown.kind, shown.n
  end
  GameTooltip:SetOwner(button, "ANCHOR_BOTTOMRIGHT")
  if kind == "HELPFUL" then
    GameTooltip:SetUnitBuff(unit, n)
  else
    GameTooltip:SetUnitDebuff(unit, n)
  end
end
