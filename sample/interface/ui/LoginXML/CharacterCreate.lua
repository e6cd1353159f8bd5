-- The character creation screen: a name, a class and a body, a race, a face and hair with their colours and the
-- figure's proportions, shown on the model in the scene.

CREATE_CLASS_BUTTONS = 6
CREATE_RACE_NAMES = { "Human", "Elf", "Dwarf" }
CREATE_SWATCHES = 6
CREATE_KEPT_ROWS = 3
-- The figure's parts in the order that the model takes their scales, each with the name that gives its limits.
CREATE_FIGURE = {
  { "Head", "Head" }, { "Breasts", "Bust" }, { "Stature", "Height" }, { "Chest", "Chest" }, { "Figure", "Hips" },
  { "Arm", "Arms" }, { "Forearm", "Forearms" }, { "Hand", "Hands" }, { "Leg", "Legs" }, { "Calf", "Calves" },
  { "Foot", "Feet" },
}
CharacterCreate_Classes = {}
CharacterCreate_Race = 1
CharacterCreate_Class = 1
CharacterCreate_Sex = 1
CharacterCreate_Face = 1
CharacterCreate_Hair = 1
CharacterCreate_Skin = 1
CharacterCreate_HairColor = 1
CharacterCreate_CloseUp = false
local figureLoading = false

function CharacterCreate_OnLoad(this)
  this:RegisterEvent("CHARACTER_CREATE_FAILED")
end

function CharacterCreate_OnEvent(this, event)
  if event == "CHARACTER_CREATE_FAILED" then
    CharacterCreateName:SetFocus()
  end
end

-- The model opens with a look of its own: the screen starts from its face, hair and colours.
function CharacterCreate_OnShow()
  OpenCharacterCreateModel()
  CharacterCreate_Race = GetCharacterRace()
  CharacterCreate_Face = GetCharacterFace()
  CharacterCreate_Hair = GetCharacterHair()
  CharacterCreate_Skin = GetCharacterSkinIndex()
  CharacterCreate_HairColor = CharacterCreate_FindHairColor(GetCharacterHairColor())
  CharacterCreate_CloseUp = false
  CharacterCreateViewButton:SetText("Close up")
  for index = 1, 3 do
    local button = getglobal("CharacterCreateRace" .. index)
    button:SetText(CREATE_RACE_NAMES[index])
    if CheckCharacterCreateRace(index) then
      button:Show()
    else
      button:Hide()
    end
  end
  CharacterCreate_ListClasses()
  CharacterCreate_Class = CharacterCreate_Classes[1] or 1
  CharacterCreate_ResetFigure()
  CharacterCreate_ListKept()
  CharacterCreateName:SetText("")
  CharacterCreateName:SetFocus()
  CharacterCreate_Apply()
end

function CharacterCreate_OnHide()
  if CharacterCreate_CloseUp then
    CharacterCreate_SetLookAtFace(false)
  end
  CloseCharacterCreateModel()
end

function CharacterCreate_ListClasses()
  CharacterCreate_Classes = {}
  local info = { GetCharacterCreateClassInfo() }
  for index = 1, CREATE_CLASS_BUTTONS do
    local button = getglobal("CharacterCreateClass" .. index)
    local id, name = info[index * 2 - 1], info[index * 2]
    if id then
      CharacterCreate_Classes[index] = id
      button:SetText(name)
      button:Show()
    else
      button:Hide()
    end
  end
end

-- The hair colour of the table nearest to the one the model wears, which may have been made lighter.
function CharacterCreate_FindHairColor(r, g, b)
  local best, distance = 1, nil
  for index = 1, GetCharacterCreateNumHairColors() do
    local cr, cg, cb = GetCharacterCreateHairColorInfo(index)
    local d = (cr - (r or 0)) ^ 2 + (cg - (g or 0)) ^ 2 + (cb - (b or 0)) ^ 2
    if not distance or d < distance then
      best, distance = index, d
    end
  end
  return best
end

local function ShowSwatches(kind, count, info, chosen)
  for index = 1, CREATE_SWATCHES do
    local swatch = getglobal("CharacterCreate" .. kind .. index)
    if index <= count then
      getglobal("CharacterCreate" .. kind .. index .. "Color"):SetColor(info(index))
      if index == chosen then
        getglobal("CharacterCreate" .. kind .. index .. "Mark"):Show()
      else
        getglobal("CharacterCreate" .. kind .. index .. "Mark"):Hide()
      end
      swatch:Show()
    else
      swatch:Hide()
    end
  end
end

function CharacterCreate_Apply()
  for index = 1, CREATE_CLASS_BUTTONS do
    local mark = getglobal("CharacterCreateClass" .. index .. "Mark")
    if CharacterCreate_Classes[index] == CharacterCreate_Class then
      mark:Show()
    else
      mark:Hide()
    end
  end
  for index = 1, 3 do
    if index == CharacterCreate_Race then
      getglobal("CharacterCreateRace" .. index .. "Mark"):Show()
    else
      getglobal("CharacterCreateRace" .. index .. "Mark"):Hide()
    end
  end
  if CharacterCreate_Sex == 1 then
    CharacterCreateMaleMark:Show()
    CharacterCreateFemaleMark:Hide()
  else
    CharacterCreateMaleMark:Hide()
    CharacterCreateFemaleMark:Show()
  end

  local faces = GetCharacterCreateNumFaces(CharacterCreate_Race, CharacterCreate_Sex)
  local hairs = GetCharacterCreateNumHairs(CharacterCreate_Race, CharacterCreate_Sex)
  CharacterCreate_Face = math.max(1, math.min(CharacterCreate_Face, faces))
  CharacterCreate_Hair = math.max(1, math.min(CharacterCreate_Hair, hairs))
  CharacterCreateFaceText:SetText(CharacterCreate_Face .. " of " .. faces)
  CharacterCreateHairText:SetText(CharacterCreate_Hair .. " of " .. hairs)
  local skins = GetCharacterCreateNumSkinColors()
  local hairColors = GetCharacterCreateNumHairColors()
  CharacterCreate_Skin = math.max(1, math.min(CharacterCreate_Skin, skins))
  CharacterCreate_HairColor = math.max(1, math.min(CharacterCreate_HairColor, hairColors))
  ShowSwatches("Skin", skins, GetCharacterCreateSkinColorInfo, CharacterCreate_Skin)
  ShowSwatches("HairColor", hairColors, GetCharacterCreateHairColorInfo, CharacterCreate_HairColor)

  local r, g, b = GetCharacterCreateHairColorInfo(CharacterCreate_HairColor)
  UpdateCharacterCreateModel(CharacterCreate_Race, CharacterCreate_Sex, CharacterCreate_Class, CharacterCreate_Face,
    CharacterCreate_Hair, CharacterCreate_Skin, r or 0.31, g or 0.19, b or 0.06)
  CharacterCreate_ShowSummary()
end

-- What the new character will be, as the figure in the scene wears it: its hair may be made lighter than chosen.
function CharacterCreate_ShowSummary()
  local className = ""
  for index, id in pairs(CharacterCreate_Classes) do
    if id == GetCharacterVocation() then
      className = getglobal("CharacterCreateClass" .. index):GetText() or ""
    end
  end
  local body = (GetCharacterSex() == 2) and "woman" or "man"
  CharacterCreateSummary:SetText((CREATE_RACE_NAMES[GetCharacterRace()] or "") .. " " .. body .. ", " .. className)
  CharacterCreateSummarySkin:SetColor(GetCharacterFaceColor())
  CharacterCreateSummaryHair:SetColor(GetCharacterHairColor())
end

function CharacterCreate_ChooseRace(race)
  if race ~= CharacterCreate_Race and CheckCharacterCreateRace(race) then
    CharacterCreate_Race = race
    UpdateCharacterCreateModel(race, CharacterCreate_Sex, CharacterCreate_Class, 1, 1, 1, 0.31, 0.19, 0.06)
    CharacterCreate_ListClasses()
    CharacterCreate_Class = CharacterCreate_Classes[1] or 1
    CharacterCreate_Face, CharacterCreate_Hair, CharacterCreate_Skin, CharacterCreate_HairColor = 1, 1, 1, 1
    CharacterCreate_Apply()
  end
end

function CharacterCreate_ChooseClass(button)
  CharacterCreate_Class = CharacterCreate_Classes[button:GetID()] or CharacterCreate_Class
  CharacterCreate_Apply()
end

function CharacterCreate_ChooseSex(sex)
  CharacterCreate_Sex = sex
  CharacterCreate_Apply()
end

-- The face or hair before or after the one shown, round the list.
function CharacterCreate_Step(what, step)
  if what == "face" then
    local count = GetCharacterCreateNumFaces(CharacterCreate_Race, CharacterCreate_Sex)
    CharacterCreate_Face = (CharacterCreate_Face - 1 + step) % math.max(count, 1) + 1
  else
    local count = GetCharacterCreateNumHairs(CharacterCreate_Race, CharacterCreate_Sex)
    CharacterCreate_Hair = (CharacterCreate_Hair - 1 + step) % math.max(count, 1) + 1
  end
  CharacterCreate_Apply()
end

function CharacterCreate_ChooseColor(kind, index)
  if kind == "Skin" then
    CharacterCreate_Skin = index
  else
    CharacterCreate_HairColor = index
  end
  CharacterCreate_Apply()
end

function CharacterCreate_Random()
  RandomCharacterCreateFace()
  RandomCharacterCreateHair()
  CharacterCreate_Face = GetCharacterFace()
  CharacterCreate_Hair = GetCharacterHair()
  CharacterCreate_Skin = math.random(math.max(GetCharacterCreateNumSkinColors(), 1))
  CharacterCreate_HairColor = math.random(math.max(GetCharacterCreateNumHairColors(), 1))
  CharacterCreate_Apply()
end

function CharacterCreate_ToggleView()
  CharacterCreate_CloseUp = not CharacterCreate_CloseUp
  CharacterCreate_SetLookAtFace(CharacterCreate_CloseUp)
  if CharacterCreate_CloseUp then
    CharacterCreateViewButton:SetText("Whole figure")
  else
    CharacterCreateViewButton:SetText("Close up")
  end
end

function CharacterCreate_TurnAround()
  SetCharacterCreateFacing((GetCharacterCreateFacing() + 180) % 360)
end

function CharacterCreate_ResetFigure()
  figureLoading = true
  for index, part in ipairs(CREATE_FIGURE) do
    local slider = getglobal("CharacterCreateFigure" .. index)
    local low, high = GetCharacterCreateFigureInfo(part[1])
    slider:SetMinMaxValues(low, high)
    slider:SetValue(1)
    getglobal("CharacterCreateFigure" .. index .. "Label"):SetText(part[2])
    getglobal("CharacterCreateFigure" .. index .. "Value"):SetText("100%")
  end
  figureLoading = false
  CharacterCreate_SendFigure()
end

function CharacterCreate_OnFigure(slider)
  getglobal(slider:GetName() .. "Value"):SetText(string.format("%d%%", slider:GetValue() * 100 + 0.5))
  if not figureLoading then
    CharacterCreate_SendFigure()
  end
end

function CharacterCreate_SendFigure()
  local scales = {}
  for index = 1, #CREATE_FIGURE do
    scales[index] = getglobal("CharacterCreateFigure" .. index):GetValue()
  end
  UpdateCharacterCreateModelBoneScale(unpack(scales))
end

function CharacterCreate_ListKept()
  local count = GetReserveNumCharacters()
  for row = 1, CREATE_KEPT_ROWS do
    local button = getglobal("CharacterCreateKept" .. row)
    local name = GetReserveCharacterInfo(row)
    if row <= count and name then
      getglobal("CharacterCreateKept" .. row .. "Name"):SetText(name)
      button:Show()
    else
      button:Hide()
    end
  end
  if count > 0 then
    CharacterCreateKept:Show()
  else
    CharacterCreateKept:Hide()
  end
end

function CharacterCreate_TakeKeptName(row)
  local name = GetReserveCharacterInfo(row)
  if name then
    CharacterCreateName:SetText(name)
    CharacterCreateName:SetFocus()
  end
end

function CharacterCreate_Create()
  local name = CharacterCreateName:GetText()
  if name == "" then
    CharacterCreateName:SetFocus()
    return
  end
  CreateCharacter(name)
end

function CharacterCreate_Back()
  LoginUI_ShowScreen("charselect")
end
