-- The appearance shop: the helmet's dye comes from the shop's colour table, the body's shape moves in steps of ten
-- percent within the race's limits; each is bought with its own button, and the shop's answer shows below.

local kColorNames = {"red", "blue", "green", "white"}

local function ShowShape()
  for group = 0, 10 do
    getglobal("AppearanceFrameBoneValue" .. group):SetText(tostring(BS_GetPlayerBoneScale(group)))
  end
end

-- An empty slot shows the slot's own picture in place of an item's icon.
local function HelmetWorn()
  local icon = BS_GetEquipmentInfo(1)
  return icon ~= nil and not string.find(string.lower(icon), "equipment-", 1, true)
end

function AppearanceFrame_OnShow()
  AppearanceFrameModel:SetUnit("player", true, false)
  BS_SetPlayer(AppearanceFrameModel)
  AppearanceFrameStatus:SetText("")
  if HelmetWorn() then
    local r, g, b = BS_GetEquipmentMainColor(1)
    AppearanceFrameDye:SetText("Helmet: as worn")
    AppearanceFrameDye:SetColor(r or 1, g or 1, b or 1)
  else
    AppearanceFrameDye:SetText("Helmet: none worn")
    AppearanceFrameDye:SetColor(0.7, 0.7, 0.7)
  end
  ShowShape()
end

function AppearanceFrame_Dye(row)
  if not HelmetWorn() then
    AppearanceFrameStatus:SetText("Wear a helmet to dye it.")
    return
  end
  local _, r, g, b = BS_GetColorTable(row)
  if not r then
    return
  end
  BS_SetEquipMainColor("helmet", 1, r, g, b, 1, 1)
  AppearanceFrameDye:SetText("Helmet: " .. (kColorNames[row] or "dyed"))
  AppearanceFrameDye:SetColor(r, g, b)
end

function AppearanceFrame_BuyLook()
  AppearanceFrameStatus:SetText("")
  BS_ApplySetting()
end

function AppearanceFrame_Shape(group, step)
  local low, high = BS_GetPlayerBoneScaleMaxMin(0)
  local value = math.max(low, math.min(high, BS_GetPlayerBoneScale(group) + step))
  BS_SetPlayerBoneScale(group, value)
  ShowShape()
end

function AppearanceFrame_BuyShape()
  AppearanceFrameStatus:SetText("")
  BS_ApplyBodySetting()
end

function AppearanceFrame_OnEvent(event)
  if event == "COLORING_END" then
    AppearanceFrameStatus:SetText("The shop has answered.")
  end
end
