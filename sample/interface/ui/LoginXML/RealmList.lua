-- The realm list: the servers that the account may play on, with their load, to pick one from.

REALM_ROWS = 5
RealmList_Chosen = nil
RealmList_Names = {}
-- Why the client will not play on a realm.
REALM_LIST_TOO_YOUNG = "%s is closed to players of your age."
REALM_LIST_OFFLINE = "%s is offline."
REALM_LIST_NO_NEW_CHARACTERS = "%s takes no new characters."

function RealmList_OnLoad(this)
  this:RegisterEvent("OPEN_SERVER_LIST")
  this:RegisterEvent("SERVER_LIST_UPDATE")
end

function RealmList_OnEvent(this, event)
  if event == "OPEN_SERVER_LIST" then
    -- The realm played last comes chosen.
    local last = GetCurrentServerList()
    RealmList_Chosen = (last ~= "" and last) or nil
    RealmListFrameProblem:SetText("")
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
      if RealmList_TooYoung(row) then
        note = note .. "   |cffff6060Not for your age|r"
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

-- Where the region keeps ages, whether the account's holder is younger than the realm allows.
function RealmList_TooYoung(row)
  local tooYoung = select(12, GetServerListInfo(row))
  return tooYoung and GetAccountAge() > 0
end

function RealmList_Choose(button)
  RealmList_Chosen = RealmList_Names[button:GetID()]
  RealmListFrameProblem:SetText("")
  RealmList_Update()
end

-- Why the realm was refused, from what the list says of it.
local function Refusal(name)
  for row = 1, GetNumServerList() do
    local _, realm, _, _, _, _, online, _, _, _, closed = GetServerListInfo(row)
    if realm == name then
      if RealmList_TooYoung(row) then
        return REALM_LIST_TOO_YOUNG
      elseif not online then
        return REALM_LIST_OFFLINE
      elseif closed then
        return REALM_LIST_NO_NEW_CHARACTERS
      end
    end
  end
  return REALM_LIST_OFFLINE
end

-- Plays on the realm; one that the client refuses leaves the list open, saying why.
local function Play(name, choose)
  choose(name)
  if GetCurrentServerList() == name then
    RealmListFrameProblem:SetText("")
    RealmListFrame:Hide()
  else
    RealmListFrameProblem:SetText(string.format(Refusal(name), name))
  end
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
    Play(RealmList_Chosen, ChangeServerList)
  end
end

-- A double click plays on the realm at once.
function RealmList_Play(button)
  RealmList_Chosen = RealmList_Names[button:GetID()]
  if RealmList_Chosen then
    RealmList_Update()
    Play(RealmList_Chosen, ChangeRealm)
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
