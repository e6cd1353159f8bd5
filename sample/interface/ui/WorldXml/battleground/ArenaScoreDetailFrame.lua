-- One kind of arena in the player's record, opened by its Details: the matches, wins and losses of the week or of all
-- seasons (the button between them), and the team that fought them with each member's matches and wins. A name that
-- the client does not know yet shows once the server has named it.

ARENA_DETAIL_MEMBERS = 6

local detailKind = 1

function ArenaScoreDetailFrame_OnLoad(frame)
  frame:RegisterEvent("OPEN_CHAR_AREA_SCORE_DETAIL_FRAME")
  frame:RegisterEvent("UPDATE_CHAR_ARENA_SCORE_DETAIL_FRAME")
end

function ArenaScoreDetailFrame_Select(row)
  detailKind = row
end

function ArenaScoreDetailFrame_OnEvent(event)
  if event == "OPEN_CHAR_AREA_SCORE_DETAIL_FRAME" then
    ArenaScoreDetailFrame:Show()
    ArenaScoreDetailFrame_Update()
  elseif ArenaScoreDetailFrame:IsVisible() then
    ArenaScoreDetailFrame_Update()
  end
end

function ArenaScoreDetailFrame_SwitchTime()
  SwitchArenaInfoTimeUint()
  ArenaScoreDetailFrame_Update()
end

function ArenaScoreDetailFrame_Update()
  local _, _, _, _, _, weekMatches, weekWins, weekLosses, _, allMatches, allWins, allLosses = GetDetailArenaInfo()
  ArenaScoreDetailFrameTitle:SetText((ARENA_KINDS[detailKind] or "") .. " arena")
  local line
  if GetArenaInfoTimeUint() == 1 then
    line = string.format("All seasons: %d played, %d won, %d lost", allMatches or 0, allWins or 0, allLosses or 0)
    ArenaScoreDetailFrameTime:SetText("This week")
  else
    line = string.format("This week: %d played, %d won, %d lost", weekMatches or 0, weekWins or 0, weekLosses or 0)
    ArenaScoreDetailFrameTime:SetText("All seasons")
  end
  ArenaScoreDetailFrameRecord:SetText(line)
  local count = GetArenaMemberNum() or 0
  if count == 0 then
    ArenaScoreDetailFrameTeam:SetText("No team has fought here yet.")
  else
    ArenaScoreDetailFrameTeam:SetText("The team")
  end
  for i = 1, ARENA_DETAIL_MEMBERS do
    local row = getglobal("ArenaScoreDetailFrameMember" .. i)
    if i <= count then
      local name, played, won = GetArenaMemberInfo(i)
      if not name or name == "" then
        name = "..."
      end
      row:SetText(string.format("%s: %d played, %d won", name, played or 0, won or 0))
    else
      row:SetText("")
    end
  end
end
