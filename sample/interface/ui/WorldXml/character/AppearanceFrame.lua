-- The appearance shop: the helmet's dye comes from the shop's colour table, for its main colour or its trim, the
-- body's shape moves in steps of ten percent within the race's limits; each is bought with its own button, and the
-- shop's answer shows below.

local kColorNames = {"red", "blue", "green", "white"}
-- The names of the colours picked, for the helmet's main colour and its trim; nil while as worn.
local MainName = nil
local TrimName = nil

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

-- Whether the swatches dye the helmet's trim rather than its main colour.
local DyeTrim = false

-- The line of the helmet's dye shows the main colour in its own colour, and the trim's name after it.
local function ShowWornDye()
  if HelmetWorn() then
    local r, g, b = BS_GetEquipmentMainColor(1)
    AppearanceFrameDye:SetText("Helmet: as worn")
    AppearanceFrameDye:SetColor(r or 1, g or 1, b or 1)
  else
    AppearanceFrameDye:SetText("Helmet: none worn")
    AppearanceFrameDye:SetColor(0.7, 0.7, 0.7)
  end
end

function AppearanceFrame_OnShow()
  AppearanceFrameModel:SetUnit("player", true, false)
  BS_SetPlayer(AppearanceFrameModel)
  AppearanceFrameStatus:SetText("")
  DyeTrim = false
  AppearanceFrameDyePart:SetText("Dye: main")
  AppearanceFrameDyePartText:SetColor(1, 0.95, 0.82)
  MainName = nil
  TrimName = nil
  ShowWornDye()
  ShowShape()
end

-- The button names what the swatches dye; for the trim, in the trim's colour as worn.
function AppearanceFrame_SwitchDyePart()
  DyeTrim = not DyeTrim
  AppearanceFrameDyePart:SetText(DyeTrim and "Dye: trim" or "Dye: main")
  local r, g, b = 1, 0.95, 0.82
  if DyeTrim and HelmetWorn() then
    r, g, b = BS_GetEquipmentSubColor(1)
  end
  AppearanceFrameDyePartText:SetColor(r, g, b)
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
  local name = kColorNames[row] or "dyed"
  if DyeTrim then
    BS_SetEquipSubColor("helmet", 1, r, g, b, 1, 1)
    TrimName = name
  else
    BS_SetEquipMainColor("helmet", 1, r, g, b, 1, 1)
    MainName = name
    AppearanceFrameDye:SetColor(r, g, b)
  end
  if not MainName then
    local mr, mg, mb = BS_GetEquipmentMainColor(1)
    AppearanceFrameDye:SetColor(mr or 1, mg or 1, mb or 1)
  end
  local text = "Helmet: " .. (MainName or "as worn")
  if TrimName then
    text = text .. ", trim " .. TrimName
  end
  AppearanceFrameDye:SetText(text)
end

-- The helmet's colours as worn again, on the figure and in what would be bought.
function AppearanceFrame_UndoDye()
  BS_RestoreColor("helmet", 1)
  MainName = nil
  TrimName = nil
  ShowWornDye()
end

function AppearanceFrame_OpenHorse()
  AppearanceFrame:Hide()
  MountColorFrame:Show()
  if not BagFrame:IsVisible() then
    ToggleBackpack()
  end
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
