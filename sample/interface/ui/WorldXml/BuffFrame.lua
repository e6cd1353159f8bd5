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

function BuffFrame_Refresh()
  ShowBuffs("PlayerBuff", function(n) return GetPlayerBuff(n, "HELPFUL") end, GetPlayerBuffTexture,
    GetPlayerBuffLeftTime)
  ShowBuffs("PlayerDebuff", function(n) return GetPlayerBuff(n, "HARMFUL") end, GetPlayerBuffTexture,
    GetPlayerBuffLeftTime)
  ShowBuffs("TargetBuff", function(n) return GetTargetBuff(n - 1, "ALL") end, GetTargetBuffTexture, nil)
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
  local shown = { HELPFUL = "SetUnitBuff", HARMFUL = "SetUnitDebuff" }
  if shown[kind] then
    GameTooltip:SetOwner(button, "ANCHOR_BOTTOMRIGHT")
    GameTooltip[shown[kind]](GameTooltip, "player", button:GetID())
  end
end
