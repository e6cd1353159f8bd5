-- The battleground (H): joining the arena's queue alone or with the party, the player's place in it and how long it
-- has waited, the dialog that offers to enter when the battle is ready, and in the arena the score window and the way
-- back out. The button beside the minimap stands while the player waits, and flashes while an invitation set aside
-- still stands.

BATTLEGROUND_ARENA = 405
BATTLEGROUND_RACE = 350
BATTLEGROUND_SCORE_ROWS = 5
BATTLEGROUND_STATES = {"Waiting in the queue", "The battle is ready", "Entering", "Set aside"}

local battleGroundElapsed = 0
local enterZone = 0
local enterSlot = 0
-- The battleground whose queue the player waits in, or nil: the queue's button then leaves it.
local queuedZone = nil
-- The queue's last report: the estimated wait and the seconds the offer has left.
local queueWait = 0
local queueLeft = 0
-- The question of the last invitation, which the flashing button asks again.
local enterQuestion = ""
local flashing = false
local flashElapsed = 0

-- The battleground whose end was told while the player is in it; 0 once the player is out.
local overIn = 0
-- The two teams' scores as the battleground last told them, until the player is out.
local campScores = nil

function BattleGround_OnLoad(frame)
  frame:RegisterEvent("ON_BATTLEGROUND_CLOSE")
  frame:RegisterEvent("GOT_BATTLE_GROUND_QUEUE_RESULT")
  frame:RegisterEvent("UPDATE_QUEUE_FRAME_INFO")
  frame:RegisterEvent("CLEAR_ALL_QUEUE_STATUS")
  frame:RegisterEvent("UPDATE_BATTLEGROUND_CAMP_SCORE")
end

function BattleGround_Toggle()
  if BattleGroundFrame:IsVisible() then
    BattleGroundFrame:Hide()
  else
    BattleGroundFrame:Show()
    BattleGround_Update()
  end
end

function BattleGround_OnEvent(event)
  if event == "UPDATE_QUEUE_FRAME_INFO" then
    local zone, _, wait, left = UpdateQueueFrameInfo()
    if zone and zone == queuedZone then
      queueWait = wait or 0
      queueLeft = left or 0
    end
  elseif event == "UPDATE_BATTLEGROUND_CAMP_SCORE" then
    campScores = {arg1 or 0, arg2 or 0}
  elseif event == "ON_BATTLEGROUND_CLOSE" then
    overIn = GetBattleGroundType() or 0
  end
  if BattleGroundFrame:IsVisible() then
    BattleGround_Update()
  end
end

function BattleGround_OnUpdate(elapsed)
  battleGroundElapsed = battleGroundElapsed + (elapsed or 0)
  if battleGroundElapsed < 0.5 then
    return
  end
  battleGroundElapsed = 0
  BattleGround_Update()
end

function BattleGround_Join()
  if queuedZone then
    LeaveBattleGroundWaitQueue(queuedZone)
    queuedZone = nil
    BattleGround_Update()
  else
    JoinBattleGround(BATTLEGROUND_ARENA)
  end
end

function BattleGround_JoinRace()
  if not queuedZone then
    JoinBattleGround(BATTLEGROUND_RACE)
  end
end

-- Only the party's leader can bring the party along; for anyone else the client sends nothing.
function BattleGround_JoinWithTeam()
  if not queuedZone then
    JoinBattleGroundWithTeam(BATTLEGROUND_ARENA)
  end
end

function BattleGround_Leave()
  BattleGroundScoreBoard:Hide()
  BattleGroundEnterFrame:Hide()
  LeaveBattleGround()
end

-- Inside a battleground the panel shows its name with the scores and the way out; outside, the queue.
local function ShowOnly(inside)
  if inside then
    if BattleGroundJoin:IsVisible() then
      BattleGroundJoin:Hide()
      BattleGroundFrameQueue:SetText("")
    end
    if BattleGroundJoinTeam:IsVisible() then
      BattleGroundJoinTeam:Hide()
    end
    if BattleGroundJoinRace:IsVisible() then
      BattleGroundJoinRace:Hide()
    end
    if not BattleGroundScores:IsVisible() then
      BattleGroundScores:Show()
      BattleGroundLeave:Show()
    end
  else
    if BattleGroundScores:IsVisible() then
      BattleGroundScores:Hide()
      BattleGroundLeave:Hide()
    end
    if not BattleGroundJoin:IsVisible() then
      BattleGroundJoin:Show()
    end
  end
end

function BattleGround_Update()
  local inside = GetBattleGroundType()
  if inside and inside ~= 0 then
    local winner = GetBattleGroundWinnerTeam() or 0
    if winner ~= 0 and overIn == inside then
      BattleGroundFrameStatus:SetText(string.format("The battle is over: team %d won", winner))
    else
      BattleGroundFrameStatus:SetText("In " .. (GetBattleGroundName(inside) or ""))
    end
    if campScores then
      BattleGroundFrameCampScore:SetText(string.format("Team 1   %d : %d   Team 2", campScores[1], campScores[2]))
    else
      BattleGroundFrameCampScore:SetText("")
    end
    ShowOnly(true)
    return
  end
  ShowOnly(false)
  overIn = 0
  campScores = nil
  BattleGroundFrameCampScore:SetText("")
  local state, zone = GetBattleGroundQueueStatus(0)
  local queued = state and state ~= 0
  if queued and BattleGroundJoinTeam:IsVisible() then
    BattleGroundJoinTeam:Hide()
    BattleGroundJoinRace:Hide()
  elseif not queued and not BattleGroundJoinTeam:IsVisible() then
    BattleGroundJoinTeam:Show()
    BattleGroundJoinRace:Show()
  end
  -- The party comes along only with its leader, and only where the battleground takes parties. Who leads is
  -- asked live; the last queue result tells whether parties are taken only when it was the arena's.
  local resultZone, teamAllowed = ReturnBattleGroundType()
  if IsPartyLeader() and (resultZone ~= BATTLEGROUND_ARENA or teamAllowed == 1) then
    BattleGroundJoinTeam:Enable()
  else
    BattleGroundJoinTeam:Disable()
  end
  if queued then
    local name = GetBattleGroundName(zone) or ""
    BattleGroundFrameStatus:SetText((BATTLEGROUND_STATES[state] or "Queued") .. ": " .. name)
    queuedZone = zone
    BattleGroundJoin:SetText("Leave the queue")
    local waited = math.floor((GetTimeInBattleGroundQueue(zone) or 0) / 1000)
    local line = string.format("Queues %d, waited %d:%02d", GetBattleGroundQueueStatusNum() or 0,
                               math.floor(waited / 60), waited % 60)
    if state == 1 and queueWait > 0 then
      line = line .. string.format(", about %d s", queueWait)
    elseif state == 2 and queueLeft > 0 then
      line = line .. string.format(", %d s to enter", queueLeft)
    end
    BattleGroundFrameQueue:SetText(line)
  else
    BattleGroundFrameStatus:SetText("In no queue")
    BattleGroundFrameQueue:SetText("")
    queuedZone = nil
    queueWait = 0
    queueLeft = 0
    BattleGroundJoin:SetText("Join the Arena")
  end
end

function BattleGroundEnter_OnLoad(frame)
  frame:RegisterEvent("OPEN_ENTER_BATTLEGROUND_QUERY_DIALOG")
  frame:RegisterEvent("CLOSE_ENTER_BATTLEGROUND_QUERY_DIALOG")
end

function BattleGroundEnter_OnEvent(event)
  if event == "CLOSE_ENTER_BATTLEGROUND_QUERY_DIALOG" then
    if arg1 == enterSlot then
      BattleGroundEnterFrame:Hide()
    end
    return
  end
  enterZone = arg2 or 0
  enterSlot = arg3 or 0
  enterQuestion = arg1 or ""
  BattleGroundEnterFrameText:SetText(enterQuestion)
  if arg5 and arg5 ~= "" then
    BattleGroundEnterAccept:SetText(arg5)
  end
  if arg6 and arg6 ~= "" then
    BattleGroundEnterLater:SetText(arg6)
  end
  BattleGroundEnterFrame:Show()
end

function BattleGroundEnter_Answer(enter)
  BattleGroundEnterFrame:Hide()
  if enter then
    EnterBattleGround(enterZone)
  elseif enterSlot > 0 then
    DlgCancelEnterBattleGround(enterSlot - 1)
  end
end

function BattleGroundOption_OnLoad(frame)
  frame:RegisterEvent("START_FLASH_BG_OPTION_BUTTON")
  frame:RegisterEvent("STOP_FLASH_BG_OPTION_BUTTON")
  frame:RegisterEvent("UPDATE_QUEUE_FRAME_INFO")
  frame:RegisterEvent("CLEAR_ALL_QUEUE_STATUS")
end

local function SetFlashing(on)
  flashing = on
  flashElapsed = 0
  BattleGroundOptionButton:SetTextColor(1, 0.95, 0.82)
end

function BattleGroundOption_OnEvent(event)
  if event == "START_FLASH_BG_OPTION_BUTTON" then
    if not flashing then
      SetFlashing(true)
    end
  elseif event == "STOP_FLASH_BG_OPTION_BUTTON" then
    if flashing then
      SetFlashing(false)
    end
  elseif event == "CLEAR_ALL_QUEUE_STATUS" then
    if BattleGroundOptionButton:IsVisible() then
      BattleGroundOptionButton:Hide()
    end
  elseif not BattleGroundOptionButton:IsVisible() then
    BattleGroundOptionButton:Show()
  end
end

-- A flashing button's label turns gold and back twice a second.
function BattleGroundOption_OnUpdate(elapsed)
  if not flashing then
    return
  end
  flashElapsed = flashElapsed + (elapsed or 0)
  if flashElapsed >= 1 then
    flashElapsed = 0
  end
  if flashElapsed < 0.5 then
    BattleGroundOptionButton:SetTextColor(1, 0.84, 0)
  else
    BattleGroundOptionButton:SetTextColor(0.35, 0.35, 0.35)
  end
end

-- While it flashes, the set-aside invitation is offered again; "Not now" then leaves it standing.
function BattleGroundOption_OnClick()
  if flashing and enterZone ~= 0 then
    enterSlot = 0
    BattleGroundEnterFrameText:SetText(enterQuestion)
    BattleGroundEnterFrame:Show()
  else
    BattleGround_Toggle()
  end
end

function BattleGroundScore_OnLoad(frame)
  frame:RegisterEvent("OPEN_BATTLEGROUND_PLAYER_SCORE_FRAME")
  frame:RegisterEvent("UPDATE_BATTLEGROUND_PLAYER_SCORE")
  frame:RegisterEvent("ON_BATTLEGROUND_CLOSE")
end

function BattleGroundScore_Toggle()
  if BattleGroundScoreBoard:IsVisible() then
    BattleGroundScoreBoard:Hide()
  else
    OpenBattleGroundPlayerScoreFrame()
    BattleGroundScoreBoard:Show()
    BattleGroundScore_Update()
  end
end

function BattleGroundScore_OnEvent(event)
  if event == "OPEN_BATTLEGROUND_PLAYER_SCORE_FRAME" then
    BattleGroundScoreBoard:Show()
  elseif event == "ON_BATTLEGROUND_CLOSE" then
    BattleGroundScoreBoardWinner:SetText("Team " .. (GetBattleGroundWinnerTeam() or 0) .. " wins")
    BattleGroundScoreBoard:Show()
    -- The battle's outcome for the player's arena record.
    GetBattleGroundResultType()
  end
  if BattleGroundScoreBoard:IsVisible() then
    BattleGroundScore_Update()
  end
end

function BattleGroundScoreBoard_SortBy(key)
  BattleGroundStatusFrameSortChange(key)
end

local scoreTeam = 0

function BattleGroundScoreBoard_ShowTeam(team)
  scoreTeam = team
  BattleGroundStatusFrameTabChange(team)
end

-- The tabs count each team's fighters; the one shown is in gold.
local function UpdateScoreTabs()
  local counts = {GetBattleGroundTeamPlayerNum()}
  local all = 0
  for _, count in ipairs(counts) do
    all = all + count
  end
  local tabs = {
    {BattleGroundScoreTabAll, 0, "All (" .. all .. ")"},
    {BattleGroundScoreTab1, 1, "Team 1 (" .. (counts[1] or 0) .. ")"},
    {BattleGroundScoreTab2, 2, "Team 2 (" .. (counts[2] or 0) .. ")"},
  }
  for _, tab in ipairs(tabs) do
    tab[1]:SetText(tab[3])
    if tab[2] == scoreTeam then
      tab[1]:SetTextColor(1, 0.84, 0)
    else
      tab[1]:SetTextColor(1, 0.95, 0.82)
    end
  end
end

local function ScoreColour(self, team)
  if self == 1 then
    return "|cffffd700"
  elseif team == 1 then
    return "|cff80b0ff"
  end
  return "|cffff7060"
end

function BattleGroundScore_Update()
  local count = GetBattleGroundPlayerScoreInfoNum() or 0
  for i = 1, BATTLEGROUND_SCORE_ROWS do
    local row = getglobal("BattleGroundScoreBoardRow" .. i)
    local prefix = row:GetName()
    if i <= count then
      local self, team, class, _, _, _, name, _, s2, _, s1 = GetBattleGroundPlayerScoreInfo(i - 1)
      local colour = ScoreColour(self, team)
      getglobal(prefix .. "Name"):SetText(colour .. (name or "") .. "|r")
      getglobal(prefix .. "Class"):SetText(colour .. (GetBattleGroundPlayerClassName(class or 0) or "") .. "|r")
      getglobal(prefix .. "Kills"):SetText(colour .. (s1 or 0) .. "|r")
      getglobal(prefix .. "Damage"):SetText(colour .. (s2 or 0) .. "|r")
      row:Show()
    else
      row:Hide()
    end
  end
  UpdateScoreTabs()
  if (GetBattleGroundWinnerTeam() or 0) == 0 then
    BattleGroundScoreBoardWinner:SetText("")
  end
end
