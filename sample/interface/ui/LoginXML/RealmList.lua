-- The realm list: the servers that the account may play on, with their load, to pick one from.

REALM_ROWS = 5
RealmList_Chosen = nil
RealmList_Names = {}

function RealmList_OnLoad(this)
  this:RegisterEvent("OPEN_SERVER_LIST")
  this:RegisterEvent("SERVER_LIST_UPDATE")
end

function RealmList_OnEvent(this, event)
  if event == "OPEN_SERVER_LIST" then
    -- The realm played last comes chosen.
    local last = GetCurrentServerList()
    RealmList_Chosen = (last ~= "" and last) or nil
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

-- How many copies of its zone a realm runs, as the login knows of its realms.
local function ZoneCount(name)
  for index = 1, GetNumRealms() do
    local realm, zones = GetRealmInfo(index)
    if realm == name then
      return zones
    end
  end
  return 0
end

function RealmList_ShowAccount()
  local text = "Account: " .. GetAccountName()
  local age, limit = GetAccountAge(), GetServerLimitAge()
  if age and age >= 0 then
    text = text .. "   age " .. age
  end
  if limit and limit > 0 then
    text = text .. "   realm from " .. limit
  end
  local last = GetServerName()
  if last then
    text = text .. "   last played: " .. last
  end
  RealmListFrameAccount:SetText(text)
end

function RealmList_Update()
  RealmList_ShowAccount()
  local count = GetNumServerList()
  for row = 1, REALM_ROWS do
    local button = getglobal("RealmListRow" .. row)
    if row <= count then
      local location, name, pvp, characters, load, busy, online = GetServerListInfo(row)
      getglobal("RealmListRow" .. row .. "Name"):SetText(name)
      local note = LoadText(load, online, busy) .. "   " .. (pvp and "PvP" or "Normal")
      local zones = ZoneCount(name)
      if zones > 1 then
        note = note .. "   " .. zones .. " zones"
      end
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

-- A click on a column's button sorts by it; a second click turns the order round.
function RealmList_Sort(key)
  SortServerList(key)
end

function RealmList_Refresh()
  RefreshServerList()
end

function RealmList_Accept()
  if RealmList_Chosen then
    RealmListFrame:Hide()
    ChangeServerList(RealmList_Chosen)
  end
end

-- A double click plays on the realm at once.
function RealmList_Play(button)
  RealmList_Chosen = RealmList_Names[button:GetID()]
  if RealmList_Chosen then
    RealmListFrame:Hide()
    ChangeRealm(RealmList_Chosen)
  end
end

function RealmList_Cancel()
  RealmListFrame:Hide()
  CloseServerList()
  DisconnectFromServer()
end

function RealmList_OnShow(this)
  this:Locked()
  LoginAgreement_AskForVoice()
end

function RealmList_OnHide(this)
  this:Unlocked()
end
