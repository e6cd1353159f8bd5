-- The realm list: the servers that the account may play on, with their load, to pick one from.

REALM_ROWS = 6
RealmList_Chosen = nil
RealmList_Names = {}

function RealmList_OnLoad(this)
  this:RegisterEvent("OPEN_SERVER_LIST")
  this:RegisterEvent("SERVER_LIST_UPDATE")
end

function RealmList_OnEvent(this, event)
  if event == "OPEN_SERVER_LIST" then
    RealmList_Chosen = nil
    this:Show()
  end
  RealmList_Update()
end

local function LoadText(load, online, busy)
  if not online then
    return "|cff8c8c8cOffline|r"
  elseif busy then
    return "|cffff4040Full|r"
  elseif load < 0.4 then
    return "|cff60e060Low|r"
  elseif load < 0.85 then
    return "|cffffd040Medium|r"
  end
  return "|cffff8040High|r"
end

function RealmList_Update()
  local count = GetNumServerList()
  for row = 1, REALM_ROWS do
    local button = getglobal("RealmListRow" .. row)
    if row <= count then
      local location, name, pvp, characters, load, busy, online = GetServerListInfo(row)
      getglobal("RealmListRow" .. row .. "Name"):SetText(name)
      local note = LoadText(load, online, busy) .. "   " .. (pvp and "PvP" or "Normal")
      if characters and characters > 0 then
        note = note .. "   " .. characters .. (characters == 1 and " character" or " characters")
      end
      getglobal("RealmListRow" .. row .. "Note"):SetText(note)
      RealmList_Names[row] = name
      if RealmList_Chosen == nil and online then
        RealmList_Chosen = name
      end
      if name == RealmList_Chosen then
        getglobal("RealmListRow" .. row .. "Mark"):Show()
      else
        getglobal("RealmListRow" .. row .. "Mark"):Hide()
      end
      button:Show()
    else
      button:Hide()
    end
  end
end

function RealmList_Choose(button)
  RealmList_Chosen = RealmList_Names[button:GetID()]
  RealmList_Update()
end

function RealmList_Accept()
  if RealmList_Chosen then
    RealmListFrame:Hide()
    ChangeServerList(RealmList_Chosen)
  end
end

function RealmList_Cancel()
  RealmListFrame:Hide()
  DisconnectFromServer()
end
