-- The body shop: the hair styles and faces that the shop offers the player's race, the shop's hair and skin colours,
-- each tried on the figure at once. What differs from the player's own is paid for together with Buy, at the prices
-- that the shop names; "Keep mine" takes a choice back.

-- What a colour of the shop's table is for, by its first number.
local kHairColors = 2
local kSkinColors = 3
local kStyleButtons = 3
local kSwatches = 6
-- How long after the shop's answer the player's own look is read again: the new look follows the answer.
local kRereadSeconds = 1

local Picked = {}
local HairRows = {}
local SkinRows = {}
local Costs = {}
local HairHidden = false
local RereadIn = nil

-- The styles are told apart by their place in the list; the one the player wears is marked.
local function StyleLabel(index, name, worn)
  local label = "Style " .. index
  if name == worn then
    label = label .. " *"
  end
  return label
end

local function WornIndex(count, nameOf, worn)
  for index = 1, count do
    if nameOf(index) == worn then
      return index
    end
  end
  return nil
end

local function ShowStyles(prefix, count, nameOf, worn)
  for index = 1, kStyleButtons do
    local button = getglobal("BodyShopFrame" .. prefix .. index)
    if index <= count then
      button:SetText(StyleLabel(index, nameOf(index), worn))
      button:Show()
    else
      button:Hide()
    end
  end
end

-- The player's own colour, named by the shop's swatch that shows it, or as one of the player's own when none does.
local function ColorLine(rows, r, g, b)
  if r == 0 and g == 0 and b == 0 then
    return "yours: as born"
  end
  for index, row in ipairs(rows) do
    local _, sr, sg, sb = BS_GetColorTable(row)
    if sr and math.abs(sr - r) < 0.02 and math.abs(sg - g) < 0.02 and math.abs(sb - b) < 0.02 then
      return "yours: swatch " .. index
    end
  end
  return "yours: your own"
end

local function ShowOwn()
  local hairCount = BS_GetHairCount()
  local faceCount = BS_GetFaceCount()
  local hair = WornIndex(hairCount, BS_GetHairName, BS_GetHairStyle())
  local face = WornIndex(faceCount, BS_GetFaceName, BS_GetFaceStyle())
  ShowStyles("Hair", hairCount, BS_GetHairName, BS_GetHairStyle())
  ShowStyles("Face", faceCount, BS_GetFaceName, BS_GetFaceStyle())
  BodyShopFrameHairYours:SetText(hair and ("yours: style " .. hair) or "")
  BodyShopFrameFaceYours:SetText(face and ("yours: style " .. face) or "")
  BodyShopFrameHairColorYours:SetText(ColorLine(HairRows, BS_GetHairColor()))
  BodyShopFrameSkinYours:SetText(ColorLine(SkinRows, BS_GetSkinColor()))
end

-- The shop's colours of each kind, on the swatches in the table's order.
local function ShowSwatches(prefix, rows)
  for index = 1, kSwatches do
    local swatch = getglobal("BodyShopFrame" .. prefix .. index)
    local row = rows[index]
    if row then
      local _, r, g, b = BS_GetColorTable(row)
      getglobal(swatch:GetName() .. "Color"):SetColor(r, g, b)
      swatch:Show()
    else
      swatch:Hide()
    end
  end
end

local function ReadColorRows()
  HairRows = {}
  SkinRows = {}
  for row = 1, BS_GetColorTableCount() do
    local use = BS_GetColorTable(row)
    if use == kHairColors then
      table.insert(HairRows, row)
    elseif use == kSkinColors then
      table.insert(SkinRows, row)
    end
  end
end

-- The shop's prices, in the order that it names them: gear, mount, hair colour, skin, hair style, face, body.
local function ReadCosts()
  local gear, mount, hairColor, skin, hair, face, body = BS_GetColorCost()
  Costs = {hairColor = hairColor, skin = skin, hair = hair, face = face}
  BodyShopFrameCosts:SetText(string.format("Hair %d, face %d, hair colour %d, skin %d gold", hair, face,
    hairColor, skin))
end

local function ShowTotal()
  local total = 0
  local count = 0
  for what in pairs(Picked) do
    total = total + (Costs[what] or 0)
    count = count + 1
  end
  if count == 0 then
    BodyShopFrameTotal:SetText("Pick a new look to try it on.")
  else
    BodyShopFrameTotal:SetText(string.format("To pay: %d gold", total))
  end
end

local function Start()
  Picked = {}
  HairHidden = false
  BodyShopFrameHairSwitch:SetText("Hide the hair")
  BodyShopFrameModel:SetUnit("player", true, false)
  BS_SetPlayer(BodyShopFrameModel)
  -- The figure is shown without its gear, so that a helmet hides no hair.
  BodyShopFrameModel:TakeOffAll()
  ShowOwn()
  ShowTotal()
end

function BodyShopFrame_Toggle()
  ToggleFrame(BodyShopFrame)
end

function BodyShopFrame_OnShow()
  ReadColorRows()
  ReadCosts()
  ShowSwatches("HairColor", HairRows)
  ShowSwatches("Skin", SkinRows)
  BodyShopFrameStatus:SetText("")
  Start()
end

-- What was tried on and not bought is forgotten, so that it does not go with a purchase of the appearance shop.
function BodyShopFrame_OnHide()
  BS_RestoreHairStyle()
  BS_RestoreFaceStyle()
  BS_RestoreHairColor()
  BS_RestoreSkinColor()
  RereadIn = nil
end

-- A style the player already wears costs nothing: it only shows again.
local function PickStyle(what, index, nameOf, worn, set)
  set(index)
  if nameOf(index) == worn then
    Picked[what] = nil
  else
    Picked[what] = index
  end
  ShowTotal()
end

function BodyShopFrame_PickHair(index)
  HairHidden = false
  BodyShopFrameHairSwitch:SetText("Hide the hair")
  PickStyle("hair", index, BS_GetHairName, BS_GetHairStyle(), BS_SetHairStyle)
end

function BodyShopFrame_PickFace(index)
  PickStyle("face", index, BS_GetFaceName, BS_GetFaceStyle(), BS_SetFaceStyle)
end

function BodyShopFrame_KeepHair()
  BS_RestoreHairStyle()
  Picked.hair = nil
  ShowTotal()
end

function BodyShopFrame_KeepFace()
  BS_RestoreFaceStyle()
  Picked.face = nil
  ShowTotal()
end

-- Hiding the hair shows the face and the head's shape; it forgets a hair style tried on.
function BodyShopFrame_SwitchHair()
  HairHidden = not HairHidden
  BS_SetHairSwitch(not HairHidden)
  Picked.hair = nil
  BodyShopFrameHairSwitch:SetText(HairHidden and "Show the hair" or "Hide the hair")
  ShowTotal()
end

function BodyShopFrame_PickHairColor(index)
  local _, r, g, b = BS_GetColorTable(HairRows[index])
  if r then
    BS_SetHairColor(r, g, b, 1)
    Picked.hairColor = index
    ShowTotal()
  end
end

function BodyShopFrame_PickSkin(index)
  local _, r, g, b = BS_GetColorTable(SkinRows[index])
  if r then
    BS_SetSkinColor(r, g, b, 1)
    Picked.skin = index
    ShowTotal()
  end
end

function BodyShopFrame_KeepHairColor()
  BS_RestoreHairColor()
  Picked.hairColor = nil
  ShowTotal()
end

function BodyShopFrame_KeepSkin()
  BS_RestoreSkinColor()
  Picked.skin = nil
  ShowTotal()
end

-- What was picked goes to the shop and is the shop's to answer: a new purchase starts from nothing.
function BodyShopFrame_Buy()
  BodyShopFrameStatus:SetText("")
  BS_ApplySetting()
  Picked = {}
  ShowTotal()
end

function BodyShopFrame_OpenAppearance()
  BodyShopFrame:Hide()
  AppearanceFrame:Show()
end

function BodyShopFrame_OnEvent(event)
  if event == "COLORING_END" and BodyShopFrame:IsVisible() then
    BodyShopFrameStatus:SetText("The shop has answered.")
    RereadIn = kRereadSeconds
  end
end

-- After the answer the player's own look is read again. Unless something new is being tried on, the figure shows
-- it too: the new look once bought, the old one when the shop refused.
function BodyShopFrame_OnUpdate(elapsed)
  if RereadIn then
    RereadIn = RereadIn - (elapsed or 0)
    if RereadIn <= 0 then
      RereadIn = nil
      if next(Picked) == nil then
        Start()
      else
        ShowOwn()
      end
    end
  end
end
