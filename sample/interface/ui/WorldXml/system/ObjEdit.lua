-- The object editor's own parts: the questions before a deletion, the lists of a waypoint, the scrolled path and the
-- switch between the NPCs and the map's flags. Other windows' popups are not the sample's.

local confirms = {
  GM_OBJEDIT_DELETE_NPC = "GM_ObjEdit_OnDeleteConfirm",
  GM_OBJEDIT_DELETE_WAYPOINT = "GM_ObjEdit_OnDeleteWaypointConfirm",
  GM_OBJEDIT_MGE_DELETE = "GM_ObjEdit_MGE_OnDeleteConfirm",
  GM_OBJEDIT_ME_DELETE = "GM_ObjEdit_ME_OnDeleteConfirm",
}
local questions = {
  GM_OBJEDIT_DELETE_NPC = "Delete this NPC from the zone?",
  GM_OBJEDIT_DELETE_WAYPOINT = "Delete this waypoint?",
  GM_OBJEDIT_MGE_DELETE = "Delete this flag group and its flags?",
  GM_OBJEDIT_ME_DELETE = "Delete this flag?",
}
local asked = nil

function StaticPopup_Show(which)
  if confirms[which] then
    asked = which
    GM_ObjEdit_PopupText:SetText(questions[which])
    GM_ObjEdit_Popup:Show()
  end
end

function GM_ObjEdit_PopupAnswer(yes)
  GM_ObjEdit_Popup:Hide()
  if yes and asked then
    getglobal(confirms[asked])()
  end
  asked = nil
end

-- A row's number is the end of its name.
function GM_ObjEdit_RowNumber(row)
  return tonumber(string.match(row:GetName(), "(%d+)$"))
end

function GM_ObjEdit_NumberRow(row)
  getglobal(row:GetName() .. "Index"):SetText(GM_ObjEdit_RowNumber(row))
end

function GM_ObjEdit_LabelBoxes()
  GM_ObjEdit_ViewFrameRadioButtonLabel:SetText("View")
  GM_ObjEdit_ObjectFrameRadioButtonLabel:SetText("Object")
  GM_ObjEdit_Orient_SnapToNormalLabel:SetText("Lie on the ground")
  GM_ObjEdit_Orient_SnapToTerrainLabel:SetText("Stay on the ground")
  for i = 1, 32 do
    getglobal(string.format("GM_ObjEdit_Role_Mode_%02dLabel", i)):SetText(i)
  end
end

-- A waypoint's move type and facing mode travel as numbers; their buttons show the number and step through four.
function GM_ObjEdit_Template_WaypointButton_MoveType_Show(button)
  button:SetText("Move " .. (UIDropDownMenu_GetSelectedID(button) - 1))
end

function GM_ObjEdit_Template_WaypointButton_DirMode_Show(button)
  button:SetText("Facing " .. (UIDropDownMenu_GetSelectedID(button) - 1))
end

function GM_ObjEdit_NextEntry(button, count)
  UIDropDownMenu_SetSelectedID(button, math.fmod(UIDropDownMenu_GetSelectedID(button), count) + 1)
  GM_ObjEdit_OnValueChanged()
end

-- The path shows five rows at a time.
local kRowHeight = 28
local kRowsShown = 5
local pathScroll = 0

function GM_ObjEdit_ScrollPath(rows)
  local shown = 0
  for n = 1, 64 do
    if getglobal("GM_ObjEdit_WaypointEditor_ScrollFrame_Child_Waypoint_" .. n):IsVisible() then
      shown = n
    end
  end
  local last = math.max(0, shown - kRowsShown) * kRowHeight
  pathScroll = math.max(0, math.min(last, pathScroll + rows * kRowHeight))
  GM_ObjEdit_WaypointEditor_ScrollFrame:SetVerticalScroll(pathScroll)
end

-- The editor starts with the NPCs; the mode button switches to the flags, which it loads from the zone.
local flags = false

function GM_ObjEdit_ToggleMode()
  GM_ObjEdit_OnToggleModeClick()
  flags = not flags
  if flags then
    GM_ObjEdit_PaletteTitle:SetText("Flag editor")
    GM_ObjEdit_ModeButton:SetText("NPCs")
    GM_ObjEdit_MGE_OnReloadClick()
  else
    GM_ObjEdit_PaletteTitle:SetText("Object editor")
    GM_ObjEdit_ModeButton:SetText("Flags")
  end
end

-- The palette and the path stand over the other windows, so they are windows of their own that come and go with the
-- editor; the path only while the editor works on NPCs.
function GM_ObjEdit_ShowParts(shown)
  if shown then
    GM_ObjEdit_Palette:Show()
    if not flags then
      GM_ObjEdit_WaypointEditor:Show()
    end
  else
    GM_ObjEdit_Palette:Hide()
    GM_ObjEdit_WaypointEditor:Hide()
    GM_ObjEdit_Popup:Hide()
  end
end
