-- The player's arena record (the battleground panel's "Arena record"): for each kind of arena the matches of the week,
-- their wins and losses and the rating, with the wins and losses of the whole career below; Details opens a kind's
-- record with its team.

ARENA_KINDS = {"1 vs 1", "2 vs 2", "3 vs 3", "6 vs 6"}
ARENA_RECORD_ROWS = 4

function ArenaScoreFrame_Toggle()
  ToggleFrame(ArenaScoreFrame)
end

function ArenaScoreFrame_Update()
  for i = 1, ARENA_RECORD_ROWS do
    local prefix = "ArenaScoreFrameRow" .. i
    local _, _, matches, wins, losses, _, rating = GetArenaScoreWeekSimple(i)
    getglobal(prefix .. "Kind"):SetText(ARENA_KINDS[i])
    local details = getglobal(prefix .. "Details")
    if matches and matches > 0 then
      local line = string.format("%d played, %d won, %d lost", matches, wins or 0, losses or 0)
      if rating and rating > 0 then
        line = line .. ", rating " .. rating
      end
      getglobal(prefix .. "Text"):SetText(line)
      details:Show()
    else
      getglobal(prefix .. "Text"):SetText("|cff8c8c8cNo matches this week|r")
      details:Hide()
    end
  end
  local wins, losses = GetArenaScoreCareerTotal()
  wins = wins or 0
  losses = losses or 0
  local line = string.format("Career: %d won, %d lost", wins, losses)
  if wins + losses > 0 then
    line = line .. string.format(" (%d%% won)", math.floor(wins * 100 / (wins + losses)))
  end
  ArenaScoreFrameCareer:SetText(line)
end

function ArenaScoreFrame_ShowDetails(row)
  ArenaScoreDetailFrame_Select(row)
  ShowDetailArenaInfo(row)
end
