-- The character screen: the account's characters on the chosen realm, one of them dressed in the scene.

CHARACTER_ROWS = 8
CHARACTER_SELECT_NONE = "This realm has no character of yours yet."
CHARACTER_SELECT_MAKE_ONE = "Press New character to make one."

function CharacterSelect_OnLoad(this)
  this:RegisterEvent("UPDATE_CHARACTER_SELECT_LIST")
  this:RegisterEvent("UPDATE_SELECTED_CHARACTER")
  this:RegisterEvent("CHARACTER_CREATE_SUCCESS")
end

function CharacterSelect_OnEvent(this, event)
  if event == "CHARACTER_CREATE_SUCCESS" then
    LoginUI_ShowScreen("charselect")
  else
    CharacterSelect_Update()
  end
end

function CharacterSelect_OnShow()
  OpenCharacterSelect()
  CharacterSelect_Update()
end

function CharacterSelect_Update()
  local count = GetNumCharacters()
  -- The client forgets the chosen character when its screen closes, on the way to the creation screen or into the
  -- world, and the list may come after the screen shows: choose the first, so that one is dressed in the scene and
  -- Enter World has one.
  if count > 0 and GetSelectedItem() < 1 then
    SelectCharacter(1)
  end
  local selected = GetSelectedItem()
  for row = 1, CHARACTER_ROWS do
    local button = getglobal("CharacterSelectRow" .. row)
    if row <= count then
      local name, sex, level, class, subLevel, subClass, zone, deleting = GetCharacterInfo(row)
      getglobal("CharacterSelectRow" .. row .. "Name"):SetText(name or "")
      local note = "Level " .. (level or 1) .. " " .. (class or "")
      if zone and zone ~= "" then
        note = note .. "  -  " .. zone
      end
      if deleting then
        note = "|cffff6060Deleted in " .. math.ceil(deleting / 3600) .. " h|r"
      end
      getglobal("CharacterSelectRow" .. row .. "Note"):SetText(note)
      if row == selected then
        getglobal("CharacterSelectRow" .. row .. "Mark"):Show()
      else
        getglobal("CharacterSelectRow" .. row .. "Mark"):Hide()
      end
      button:Show()
    else
      button:Hide()
    end
  end
  -- Enter World stays pressable with no character, to say why it cannot enter.
  if count > 0 then
    CharacterSelectDeleteButton:Enable()
    CharacterSelectHint:SetText("")
  else
    CharacterSelectDeleteButton:Disable()
    CharacterSelectHint:SetText(CHARACTER_SELECT_NONE)
  end
  if GetCurrentRealm and GetCurrentRealm() then
    CharacterSelectRealm:SetText(GetCurrentRealm())
  end
end

function CharacterSelect_Choose(button)
  SelectCharacter(button:GetID())
end

function CharacterSelect_EnterWorld()
  if GetNumCharacters() == 0 then
    LoginDialog_Open("OKAY", CHARACTER_SELECT_NONE .. " " .. CHARACTER_SELECT_MAKE_ONE)
  elseif GetSelectedItem() > 0 then
    EnterWorld(1)
  end
end

function CharacterSelect_Create()
  CloseCharacterSelect()
  LoginUI_ShowScreen("charcreate")
end

function CharacterSelect_Delete()
  local index = GetSelectedItem()
  local name = GetCharacterInfo(index)
  if name then
    DeleteCharacter(index, name)
  end
end

function CharacterSelect_Back()
  CloseCharacterSelect()
  DisconnectFromServer()
  -- The client leaves the way back from the character screen to the scripts.
  LoginUI_ShowScreen("login")
end
