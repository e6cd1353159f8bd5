-- The object editor's questions before a deletion. Other windows' popups are not the sample's.

local confirms = {
  GM_OBJEDIT_DELETE_NPC = "GM_ObjEdit_OnDeleteConfirm",
  GM_OBJEDIT_DELETE_WAYPOINT = "GM_ObjEdit_OnDeleteWaypointConfirm",
  GM_OBJEDIT_MGE_DELETE = "GM_ObjEdit_MGE_OnDeleteConfirm",
  GM_OBJEDIT_ME_DELETE = "GM_ObjEdit_ME_OnDeleteConfirm",
}
local asked = nil

function StaticPopup_Show(which)
  if confirms[which] then
    asked = which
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
