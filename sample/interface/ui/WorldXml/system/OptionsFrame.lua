-- The game options: each box shows its option when the window opens and changes it when clicked; the slider sets
-- how far the health bars reach; the teaching tips come one after the other.

local kOptions = {
  {GC_GetMouseMoveEnable, GC_SetMouseMoveEnable, "Move with the mouse"},
  {GC_GetCameraFollowEnable, GC_SetCameraFollowEnable, "The camera follows"},
  {GC_GetPlayerTitleVisible, GC_SetPlayerTitleVisible, "Names of players"},
  {GC_GetNPCTitleVisible, GC_SetNPCTitleVisible, "Names of NPCs"},
  {GC_GetSelfCastEnable, GC_SetSelfCastEnable, "Cast on yourself"},
  {GC_GetBloodBar, GC_SetBloodBar, "Health bars"},
  {GetDisableTitleHide, SetDisableTitleHide, "Titles always shown"},
}

OptionsFrame_Tip = 0

local function ShowTip()
  local count = TeachingFrame_GetTeachCount() or 0
  if count == 0 then
    OptionsFrameTipTitle:SetText("")
    OptionsFrameTipText:SetText("")
    return
  end
  local _, _, _, title, text = GetTeachInfo(OptionsFrame_Tip % count + 1)
  OptionsFrameTipTitle:SetText(title or "")
  OptionsFrameTipText:SetText(text or "")
end

function OptionsFrame_OnShow()
  for i, option in ipairs(kOptions) do
    local box = getglobal("OptionsFrameOption" .. i)
    getglobal("OptionsFrameOption" .. i .. "Label"):SetText(option[3])
    box:SetChecked(option[1]())
  end
  OptionsFrameDistanceLabel:SetText("Health bar range")
  OptionsFrameDistance:SetValue(GC_GetBloodBarDistance())
  OptionsFrameDistanceValue:SetText(tostring(GC_GetBloodBarDistance()))
  ShowTip()
  OptionsFrameKept:SetText("")
end

-- Reset chat numbers the chat's channels afresh, and the chat windows show what they are now.
function OptionsFrame_ResetChat()
  ResetUI()
  OptionsFrameKept:SetText("The chat windows are reset.")
end

-- Save keeps the options for the next start; Load takes back what was changed since they were kept.
function OptionsFrame_Save()
  GC_Save()
  OptionsFrameKept:SetText("Kept for the next start.")
end

function OptionsFrame_Load()
  GC_Load()
  for i, option in ipairs(kOptions) do
    getglobal("OptionsFrameOption" .. i):SetChecked(option[1]())
  end
  OptionsFrameDistance:SetValue(GC_GetBloodBarDistance())
  OptionsFrameDistanceValue:SetText(tostring(GC_GetBloodBarDistance()))
  OptionsFrameKept:SetText("Back to the kept options.")
end

function OptionsFrame_Toggle(i)
  local option = kOptions[i]
  if option then
    option[2](not option[1]())
    getglobal("OptionsFrameOption" .. i):SetChecked(option[1]())
  end
end

function OptionsFrame_Distance(value)
  -- The slider takes its first value as it is made, before the window has shown the setting.
  if not OptionsFrame:IsVisible() then
    return
  end
  GC_SetBloodBarDistance(value)
  OptionsFrameDistanceValue:SetText(tostring(GC_GetBloodBarDistance()))
end

-- The pointer on Folders tells where the settings are kept: those of every character, this character's, and the
-- folder that the interface is read from.
-- How many letters a line of the folders' tooltip holds.
OPTIONS_FOLDER_LINE = 36

-- A folder as a player reads it: with "/" between its parts, and broken into lines after a "/" or at a space, so
-- that no name is cut in two; the lines after the first are indented.
function OptionsFrame_AddFolder(label, path)
  path = string.gsub(path, "\\", "/")
  local line = label .. " "
  for piece in string.gmatch(path, "[^/ ]*[/ ]?") do
    if piece ~= "" then
      if line ~= "  " and #line + #piece > OPTIONS_FOLDER_LINE then
        GameTooltip:AddLine(line, 1, 1, 1)
        line = "  "
      end
      line = line .. piece
    end
  end
  GameTooltip:AddLine(line, 1, 1, 1)
end

function OptionsFrame_ShowFolders()
  GameTooltip:SetOwner(OptionsFrame, "ANCHOR_RIGHT")
  GameTooltip:SetText("Folders", 1, 0.85, 0.3)
  OptionsFrame_AddFolder("Settings:", GC_GetGlobalPath("") or "")
  OptionsFrame_AddFolder("This character:", GC_GetLocalPath("") or "")
  -- An empty root is the folder that the program runs in.
  local interface = GC_GetAddOnsPath("") or ""
  OptionsFrame_AddFolder("Interface:", interface ~= "" and interface or "the program's own folder")
  GameTooltip:Show()
end

function OptionsFrame_NextTip()
  OptionsFrame_Tip = OptionsFrame_Tip + 1
  ShowTip()
end
