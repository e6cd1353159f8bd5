-- The macro window, and how a macro's lines run: "/cast" casts a skill by its name, "/e" performs an emote by its
-- word, a command of the chat line does what it does there, and anything else is said. A line is never run as a
-- script.

MACRO_SLOTS = 8
MACRO_ICONS = 6
MacroFrame_Selected = 1
MacroFrame_Icon = -1

function MacroFrame_Toggle()
  ToggleFrame(MacroFrame)
end

local function ShowIcon(button, path)
  local icon = getglobal(button:GetName() .. "Icon")
  if path and path ~= "" then
    icon:SetTexture(path)
    icon:Show()
  else
    icon:Hide()
  end
end

function MacroFrame_Update()
  local used = 0
  for i = 1, MACRO_SLOTS do
    if HasMacro(i) then used = used + 1 end
  end
  MacroFrameUsed:SetText(string.format("%d of %d macros written", used, MACRO_SLOTS))
  for i = 1, MACRO_SLOTS do
    local button = getglobal("MacroButton" .. i)
    local icon, name = GetMacroInfo(i)
    ShowIcon(button, icon and GetMacroIconInfo(icon))
    getglobal(button:GetName() .. "Count"):SetText(name and string.sub(name, 1, 5) or "")
    if i == MacroFrame_Selected then button:LockHighlight() else button:UnlockHighlight() end
  end
  for i = 1, MACRO_ICONS do
    local button = getglobal("MacroIcon" .. i)
    if i <= (GetNumMacroIcons() or 0) then
      ShowIcon(button, GetMacroIconInfo(i - 1))
      button:Show()
    else
      button:Hide()
    end
    if i - 1 == MacroFrame_Icon then button:LockHighlight() else button:UnlockHighlight() end
  end
end

function MacroFrame_Select(number)
  MacroFrame_Selected = number
  local icon, name, text = GetMacroInfo(number)
  MacroFrame_Icon = icon or -1
  MacroNameEdit:SetText(name or "")
  MacroTextEdit:SetText(text or "")
  MacroFrame_Update()
end

function MacroFrame_ChooseIcon(index)
  MacroFrame_Icon = index - 1
  MacroFrame_Update()
end

function MacroFrame_Save()
  MacroNameEdit:ClearFocus()
  MacroTextEdit:ClearFocus()
  local icon = MacroFrame_Icon
  if icon < 0 then
    icon = 0
  end
  EditMacro(MacroFrame_Selected, MacroNameEdit:GetText(), icon, MacroTextEdit:GetText())
end

function ExecuteMacroLine(line)
  local command, rest = string.match(line, "^/(%a+)%s*(.-)%s*$")
  if command then
    command = string.lower(command)
    if command == "cast" then
      CastSpellByName(rest)
      return
    elseif CHAT_COMMANDS[command] then
      CHAT_COMMANDS[command](rest)
      return
    end
  end
  SendChatMessage(line)
end
