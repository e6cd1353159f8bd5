-- The character screen: the account's characters on the chosen realm, one of them dressed in the scene.

CHARACTER_ROWS = 8
CHARACTER_SELECT_NONE = "This realm has no character of yours yet."
CHARACTER_SELECT_MAKE_ONE = "Press New character to make one."
CHARACTER_SELECT_LOCKED = "%s is locked for %d more minutes."
CHARACTER_SELECT_RENAME = "%s must take a new name before entering the world."
CHARACTER_SELECT_NO_RENAME = "This character's name cannot be changed."
CHARACTER_SELECT_LOADS = { "light", "busy", "full" }
CharacterSelect_Zone = 1
-- How near the camera may come to the figure and how far it may go, in world units, a click's step and how long the
-- camera takes over it.
CHARACTER_SELECT_CAMERA_NEAREST = 14
CHARACTER_SELECT_CAMERA_FARTHEST = 62
CHARACTER_SELECT_CAMERA_STEP = 8
CHARACTER_SELECT_CAMERA_TIME = 0.4

function CharacterSelect_OnLoad(this)
  this:RegisterEvent("UPDATE_CHARACTER_SELECT_LIST")
  this:RegisterEvent("UPDATE_SELECTED_CHARACTER")
  this:RegisterEvent("CHARACTER_CREATE_SUCCESS")
  this:RegisterEvent("UPDATE_CHARACTER_PARALLEZONE")
  this:RegisterEvent("LOGIN_LOCK_CHARACTER")
  this:RegisterEvent("LOGINRENAME_SHOW")
  this:RegisterEvent("LOGINRENAME_SUCCESS")
  this:RegisterEvent("LOGINRENAME_FAILED")
end

function CharacterSelect_OnEvent(this, event)
  if event == "CHARACTER_CREATE_SUCCESS" then
    LoginUI_ShowScreen("charselect")
  elseif event == "UPDATE_CHARACTER_PARALLEZONE" then
    CharacterSelect_Zone = arg1 or CharacterSelect_Zone
    CharacterSelect_ShowZone()
  elseif event == "LOGIN_LOCK_CHARACTER" then
    local name = GetCharacterInfo(GetSelectedItem()) or ""
    LoginDialog_Open("OKAY", string.format(CHARACTER_SELECT_LOCKED, name, arg1 or 0))
  elseif event == "LOGINRENAME_SHOW" then
    local name = GetCharacterInfo(GetSelectedItem()) or ""
    CharacterSelectRenameText:SetText(string.format(CHARACTER_SELECT_RENAME, name))
    CharacterSelectRenameName:SetText("")
    CharacterSelectRename:Show()
    CharacterSelectRenameName:SetFocus()
  elseif event == "LOGINRENAME_SUCCESS" then
    CharacterSelectRename:Hide()
    CharacterSelect_Update()
  elseif event == "LOGINRENAME_FAILED" then
    CharacterSelectRenameName:SetFocus()
  else
    CharacterSelect_Update()
  end
end

function CharacterSelect_OnShow()
  OpenCharacterSelect()
  CharacterSelect_Update()
  CharacterSelect_ShowZone()
end

-- The zone that Enter World takes the character to, with how full it is.
function CharacterSelect_ShowZone()
  local count = GetNumParalleZones()
  if count < 1 then
    CharacterSelectZoneButton:SetText("")
    CharacterSelectZoneButton:Disable()
    return
  end
  CharacterSelect_Zone = math.max(1, math.min(CharacterSelect_Zone, count))
  local label, load = GetParalleZonesInfo(CharacterSelect_Zone)
  CharacterSelectZoneButton:SetText(label .. "  -  " .. (CHARACTER_SELECT_LOADS[load] or ""))
  if count > 1 then
    CharacterSelectZoneButton:Enable()
  else
    CharacterSelectZoneButton:Disable()
  end
end

function CharacterSelect_NextZone()
  CharacterSelect_Zone = CharacterSelect_Zone % math.max(GetNumParalleZones(), 1) + 1
  CharacterSelect_ShowZone()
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
  local deleting = select(8, GetCharacterInfo(selected))
  if deleting then
    CharacterSelectRecoverButton:Enable()
  else
    CharacterSelectRecoverButton:Disable()
  end
  local most = GetMaxCharacterCreate()
  CharacterSelectCount:SetText(count .. " of " .. most .. " characters")
  if count < most then
    CharacterSelectCreateButton:Enable()
  else
    CharacterSelectCreateButton:Disable()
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
    EnterWorld(CharacterSelect_Zone)
  end
end

function CharacterSelect_Recover()
  local index = GetSelectedItem()
  if index > 0 and select(8, GetCharacterInfo(index)) then
    RecoverDeleteCharacter(index)
  end
end

function CharacterSelect_TurnAround()
  SetCharacterSelectFacing((GetCharacterSelectFacing() + 180) % 360)
end

-- The camera glides towards the figure or away from it, looking at the same place; the figure keeps its place.
-- Reset puts it back at once where it stood before the first of these moves.
function CharacterSelect_MoveCamera(step)
  local x, y, z, pitch, yaw, roll, distance = GetCameraLayout()
  if not x then return end
  CharacterSelect_FirstView = CharacterSelect_FirstView or {x, y, z, pitch, yaw, roll, distance}
  distance = math.max(CHARACTER_SELECT_CAMERA_NEAREST, math.min(CHARACTER_SELECT_CAMERA_FARTHEST, distance + step))
  AddControlCamera(x, y, z, pitch, yaw, roll, distance, CHARACTER_SELECT_CAMERA_TIME)
end

function CharacterSelect_ResetCamera()
  local view = CharacterSelect_FirstView
  if view then
    SetCameraLayout(view[1], view[2], view[3], view[4], view[5], view[6], view[7], 0)
  end
end

function CharacterSelect_Rename()
  local name = CharacterSelectRenameName:GetText()
  if name == "" then
    CharacterSelectRenameName:SetFocus()
    return
  end
  if SetCharacterName(name) == -11 then
    CharacterSelectRename:Hide()
    LoginDialog_Open("OKAY", CHARACTER_SELECT_NO_RENAME)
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
