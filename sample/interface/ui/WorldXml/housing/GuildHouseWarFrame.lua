-- The guild house war: its window, opened from the guild window's wars, shows the war's state and one of four lists
-- (the guilds registered with their opponents, the ladder, the guild's history, its war report); its buttons register
-- the guild and cancel, enter the war and leave it. The score frame shows the war that the player fights in.

GUILDHOUSEWAR_ROWS = 6
GuildHouseWar_Tab = 1
-- The lists hear of no change by event: the shown one is read again this often, in seconds.
GUILDHOUSEWAR_REREAD = 0.5
local Waited = 0

GUILDHOUSEWAR_STATES = {
  Appointment = "Registering", Prepare = "Preparing", Failed = "Waiting for an opponent", Fight = "Fighting",
  FightEnd_Even = "Ended even", FightEnd_Win = "Won", FightEnd_Lost = "Lost", None = "None", Disable = "Switched off",
}
GUILDHOUSEWAR_RESULTS = {[0] = "won", [1] = "lost", [2] = "even"}

local function StateText(name)
  return GUILDHOUSEWAR_STATES[name] or name or ""
end

local function Clock(seconds)
  seconds = math.max(0, math.floor(seconds))
  return string.format("%d:%02d", math.floor(seconds / 60), seconds % 60)
end

function GuildHouseWarFrame_OnLoad(frame)
  for _, event in ipairs({"GUILDHOUSEWAR_STATE_CHANGE", "GUILDHOUSEWAR_LADDERHISTORY_UPDATE", "GUILDWARREPORT_UPDATE",
                          "GUILDHOUSEWARENTERRESULT", "GUILDHOUSEWARBEGINWAR", "GUILDHOUSEWARENDWAR"}) do
    frame:RegisterEvent(event)
  end
end

function GuildHouseWarFrame_OnShow()
  GuildHouseWarFrameNote:SetText("")
  GuildHouseWar_Tab = 1
  GuildHousesWar_RequestInfo()
  GuildHouseWarFrame_Update()
end

function GuildHouseWarFrame_OnEvent(event)
  if event == "GUILDHOUSEWAR_STATE_CHANGE" then
    GuildHousesWar_RequestInfo()
  elseif event == "GUILDHOUSEWARENTERRESULT" then
    GuildHouseWarFrameNote:SetText("You are in the war: every foe felled scores for your guild.")
  elseif event == "GUILDHOUSEWAR_LADDERHISTORY_UPDATE" then
    GuildHouseWar_Tab = 3
  elseif event == "GUILDWARREPORT_UPDATE" then
    GuildHouseWar_Tab = 4
  end
  if GuildHouseWarFrame:IsVisible() then
    GuildHouseWarFrame_Update()
  end
end

function GuildHouseWarFrame_OnUpdate(elapsed)
  Waited = Waited + elapsed
  if Waited >= GUILDHOUSEWAR_REREAD then
    Waited = 0
    GuildHouseWarFrame_Update()
  end
end

-- Each tab asks the server for its list; the list shows once it has come.
function GuildHouseWarFrame_ShowTab(index)
  GuildHouseWar_Tab = index
  if index == 1 then
    GuildHousesWar_RequestInfo()
  elseif index == 2 then
    GuildHousesWar_OpenLadder()
  elseif index == 3 then
    GuildHousesWar_OpenLadderHistory()
  else
    GuildHouses_WarReportRequest()
  end
  GuildHouseWarFrame_Update()
end

-- The name of a guild by its key, from the registrations or the ladder.
local function GuildName(key)
  for i = 1, GuildHousesWar_GetRegisterCount() do
    local guildKey, name = GuildHousesWar_GetRegisterInfo(i)
    if guildKey == key then
      return name
    end
  end
  for i = 1, GuildHousesWar_GetLadderCount() do
    local guildKey, name = GuildHousesWar_GetLadderInfo(i)
    if guildKey == key then
      return name
    end
  end
  return "guild " .. key
end

-- Whether the player's guild is among the registered ones.
function GuildHouseWarFrame_Registered()
  local own = GetGuildInfo()
  for i = 1, GuildHousesWar_GetRegisterCount() do
    local _, name = GuildHousesWar_GetRegisterInfo(i)
    if own and name == own then
      return true
    end
  end
  return false
end

local function Lines()
  local lines = {}
  if GuildHouseWar_Tab == 1 then
    for i = 1, GuildHousesWar_GetRegisterCount() do
      local _, name, _, listed, enemyKey, enemy, _, _, _, state = GuildHousesWar_GetRegisterInfo(i)
      local against = enemyKey > 0 and ("against " .. enemy) or "no opponent yet"
      table.insert(lines, string.format("%s (%d points), %s: %s", name, listed, against, StateText(state)))
    end
    if #lines == 0 then
      lines[1] = "No guild is registered."
    end
  elseif GuildHouseWar_Tab == 2 then
    for i = 1, GuildHousesWar_GetLadderCount() do
      local _, name, world, points, won, lost, even = GuildHousesWar_GetLadderInfo(i)
      table.insert(lines, string.format("%s (%s): %d points, %d won, %d lost, %d even", name, world, points, won,
                                        lost, even))
    end
  elseif GuildHouseWar_Tab == 3 then
    for i = 1, GuildHousesWar_GetLadderHistoryCount() do
      local _, _, _, _, enemy, _, date, result, value, enemyValue = GuildHousesWar_GetLadderHistoryInfo(i)
      table.insert(lines, string.format("%s  against %s: %d - %d, %s", date, enemy, value, enemyValue,
                                        StateText(result)))
    end
  else
    for i = 1, GuildHouses_GetWarReportCount() do
      local enemyKey, own, enemy, result, felled = GuildHouses_GetWarReportInfo(i)
      table.insert(lines, string.format("Against %s: %d - %d, %s; you felled %d", GuildName(enemyKey), own, enemy,
                                        GUILDHOUSEWAR_RESULTS[result] or "?", felled))
    end
  end
  return lines
end

function GuildHouseWarFrame_Update()
  local state, seconds = GuildHousesWar_GetWarState()
  local text = "War: " .. StateText(state)
  if seconds and seconds > 0 and (state == "Prepare" or state == "Fight") then
    text = text .. ", " .. Clock(seconds) .. " left"
  end
  GuildHouseWarFrameState:SetText(text)
  local lines = Lines()
  for row = 1, GUILDHOUSEWAR_ROWS do
    getglobal("GuildHouseWarFrameRow" .. row):SetText(lines[row] or "")
  end
  local registered = GuildHouseWarFrame_Registered()
  if registered then
    GuildHouseWarFrameRegister:Disable()
    GuildHouseWarFrameCancel:Enable()
  else
    GuildHouseWarFrameRegister:Enable()
    GuildHouseWarFrameCancel:Disable()
  end
end

function GuildHouseWarFrame_Register()
  GuildHouseWarFrameNote:SetText("")
  GuildHousesWar_Register()
end

function GuildHouseWarFrame_Cancel()
  GuildHouseWarFrameNote:SetText("")
  GuildHousesWar_CancelRegister()
end

-- Only a registered guild's members enter; the server says whether the war has begun.
function GuildHouseWarFrame_Enter()
  if not GuildHouseWarFrame_Registered() then
    GuildHouseWarFrameNote:SetText("Your guild is not registered for the war.")
    return
  end
  GuildHouseWarFrameNote:SetText("")
  GuildHousesWar_EnterWar()
end

function GuildHouseWarFrame_Leave()
  GuildHouseWarFrameNote:SetText("")
  GuildHousesWar_LeaveWar()
end

-- The score frame: the seconds left as the last score told them.
local ScoreLeft = 0

function GuildWarScoreFrame_OnLoad(frame)
  for _, event in ipairs({"GUILDWARSCORE", "GUILDHOUSEWARSCORE", "GUILDHOUSEWARENTERRESULT", "GUILDHOUSEWARENDWAR"}) do
    frame:RegisterEvent(event)
  end
end

function GuildWarScoreFrame_OnEvent(event)
  if event == "GUILDHOUSEWARENDWAR" then
    local result, side = GuildHousesWar_GetStatus()
    if result == 0 then
      -- The player left the war.
      GuildWarScoreFrame:Hide()
      return
    end
    ScoreLeft = 0
    if result == 3 then
      GuildWarScoreFrameResult:SetText("The war ended even.")
    elseif result == side then
      GuildWarScoreFrameResult:SetText("Your guild won the war!")
    else
      GuildWarScoreFrameResult:SetText("Your guild lost the war.")
    end
  elseif event == "GUILDHOUSEWARENTERRESULT" then
    GuildWarScoreFrameResult:SetText("")
  end
  GuildWarScoreFrame_Update()
  GuildWarScoreFrame:Show()
end

function GuildWarScoreFrame_Update()
  local name1, score1, felled1, name2, score2, felled2, left = GuildWarScore_GetInfo()
  if not name1 then
    GuildWarScoreFrameScore:SetText("Guild house war")
    GuildWarScoreFrameDetail:SetText("")
    return
  end
  if GuildWarScoreFrameResult:GetText() == "" then
    ScoreLeft = left
  end
  GuildWarScoreFrameScore:SetText(string.format("%s  %d : %d  %s", name1, score1, score2, name2))
  local _, _, fighters1, fighters2 = GuildHousesWar_GetStatus()
  GuildWarScoreFrame_ShowDetail(felled1, felled2, fighters1, fighters2)
end

local Detail = {}

function GuildWarScoreFrame_ShowDetail(felled1, felled2, fighters1, fighters2)
  Detail = {felled1, felled2, fighters1, fighters2}
  local text = string.format("Felled %d : %d, fighters %d : %d", felled1, felled2, fighters1, fighters2)
  if ScoreLeft > 0 then
    text = text .. ", " .. Clock(ScoreLeft) .. " left"
  end
  GuildWarScoreFrameDetail:SetText(text)
end

-- The fighters are counted after the score that names their sides, and tell no event: the line is written again
-- each second, with the time left.
function GuildWarScoreFrame_OnUpdate(elapsed)
  if #Detail == 0 then
    return
  end
  local before = math.floor(ScoreLeft)
  ScoreLeft = math.max(0, ScoreLeft - elapsed)
  if math.floor(ScoreLeft) ~= before or ScoreLeft == 0 then
    local _, _, fighters1, fighters2 = GuildHousesWar_GetStatus()
    GuildWarScoreFrame_ShowDetail(Detail[1], Detail[2], fighters1, fighters2)
  end
end
