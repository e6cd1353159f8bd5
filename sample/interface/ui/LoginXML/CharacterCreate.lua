-- The character creation screen: a name, a class and a body, shown on the model in the scene.

CREATE_CLASS_BUTTONS = 6
CharacterCreate_Classes = {}
CharacterCreate_Class = 1
CharacterCreate_Sex = 1

function CharacterCreate_OnLoad(this)
  this:RegisterEvent("CHARACTER_CREATE_FAILED")
end

function CharacterCreate_OnEvent(this, event)
  if event == "CHARACTER_CREATE_FAILED" then
    CharacterCreateName:SetFocus()
  end
end

function CharacterCreate_OnShow()
  OpenCharacterCreateModel()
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
  CharacterCreate_Class = CharacterCreate_Classes[1] or 1
  CharacterCreateName:SetText("")
  CharacterCreateName:SetFocus()
  CharacterCreate_Apply()
end

function CharacterCreate_OnHide()
  CloseCharacterCreateModel()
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
  if CharacterCreate_Sex == 1 then
    CharacterCreateMaleMark:Show()
    CharacterCreateFemaleMark:Hide()
  else
    CharacterCreateMaleMark:Hide()
    CharacterCreateFemaleMark:Show()
  end
  UpdateCharacterCreateModel(1, CharacterCreate_Sex, CharacterCreate_Class, 1, 1, 1, 0.31, 0.19, 0.06)
end

function CharacterCreate_ChooseClass(button)
  CharacterCreate_Class = CharacterCreate_Classes[button:GetID()] or CharacterCreate_Class
  CharacterCreate_Apply()
end

function CharacterCreate_ChooseSex(sex)
  CharacterCreate_Sex = sex
  CharacterCreate_Apply()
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
