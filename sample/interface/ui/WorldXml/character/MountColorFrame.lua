-- The horse's colours: a mount whose colours can change is put here from the bag with a click while it is held. Its
-- four colours show beside the shop's; a click on one of those chooses it for that part, and Paint buys what was
-- chosen. Closing the window gives the horse back to the bag.

local kGearColors = 1
local kParts = 4
local kPalette = 4
-- How long after the shop's answer the horse's colours are read again: the painted horse follows the answer.
local kRereadSeconds = 1

local Palette = {}
local Chosen = {}
local RereadIn = nil

local function ReadPalette()
  Palette = {}
  for row = 1, BS_GetColorTableCount() do
    local use, r, g, b = BS_GetColorTable(row)
    if use == kGearColors and #Palette < kPalette then
      table.insert(Palette, BSF_RGBA2number(math.floor(r * 255 + 0.5), math.floor(g * 255 + 0.5),
        math.floor(b * 255 + 0.5), 255))
    end
  end
end

local function HasHorse()
  local none = BS_GetVehicleInfo()
  return not none
end

local function ShowColors()
  local current = {BS_GetVehicleItemColor()}
  local placed = HasHorse()
  for part = 1, kParts do
    local r, g, b = BSF_number2RGBA(Chosen[part] or current[part])
    getglobal("MountColorFramePart" .. part):SetColor(placed and 1 or 0.6, placed and 0.85 or 0.6, placed and 0.3 or 0.6)
    getglobal("MountColorFrameColor" .. part):SetColor(r, g, b)
    for index = 1, kPalette do
      local swatch = getglobal("MountColorFramePick" .. part .. index)
      if placed and Palette[index] then
        getglobal(swatch:GetName() .. "Color"):SetColor(BSF_number2RGBA(Palette[index]))
        swatch:Show()
      else
        swatch:Hide()
      end
    end
  end
end

local function ShowPlace(placed)
  if placed then
    MountColorFramePlace:SetText("Your horse waits here to be painted.")
  else
    MountColorFramePlace:SetText("Click a held horse from the bag here.")
    MountColorFrameSlotIcon:SetTexture("")
    MountColorFrameModel:ReleaseModel()
  end
end

local function ShowCost()
  local _, horse = BS_GetColorCost()
  MountColorFrameCost:SetText(string.format("Painting the horse costs %d gold.", horse))
end

function MountColorFrame_OnShow()
  Chosen = {}
  ReadPalette()
  ShowCost()
  ShowPlace(false)
  MountColorFrameStatus:SetText("")
  ShowColors()
end

function MountColorFrame_OnHide()
  BS_RemoveVehicleItem()
  Chosen = {}
  RereadIn = nil
end

-- The held item goes into the shop when it is a horse whose colours can change; anything else is refused with a
-- warning and stays held.
function MountColorFrame_Place()
  local slot, icon, mount = BS_GetVehicleItem()
  if not slot then
    return
  end
  Chosen = {}
  ShowPlace(true)
  MountColorFrameSlotIcon:SetTexture(icon)
  BS_SetVehicle(MountColorFrameModel)
  MountColorFrameModel:SetModel(mount)
  MountColorFrameStatus:SetText("")
  ShowColors()
end

function MountColorFrame_TakeBack()
  BS_RemoveVehicleItem()
  Chosen = {}
  ShowPlace(false)
  ShowColors()
end

function MountColorFrame_Pick(part, index)
  if Palette[index] and HasHorse() then
    Chosen[part] = Palette[index]
    ShowColors()
  end
end

-- The parts not chosen keep their colour.
function MountColorFrame_Paint()
  if not HasHorse() then
    MountColorFrameStatus:SetText("Put a horse here first.")
    return
  end
  if next(Chosen) == nil then
    MountColorFrameStatus:SetText("Choose a colour first.")
    return
  end
  MountColorFrameStatus:SetText("")
  BS_VehicleItemColorApply(Chosen[1] or -1, Chosen[2] or -1, Chosen[3] or -1, Chosen[4] or -1)
end

function MountColorFrame_OnEvent(event)
  if event == "COLORING_END" and MountColorFrame:IsVisible() and HasHorse() then
    MountColorFrameStatus:SetText("The shop has answered.")
    RereadIn = kRereadSeconds
  end
end

function MountColorFrame_OnUpdate(elapsed)
  if RereadIn then
    RereadIn = RereadIn - (elapsed or 0)
    if RereadIn <= 0 then
      RereadIn = nil
      Chosen = {}
      ShowColors()
    end
  end
end
