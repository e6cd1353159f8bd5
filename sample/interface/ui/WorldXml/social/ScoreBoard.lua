-- The score board ("/scores"): the rows of the first board as the zone sends them, the player's own in gold, and the
-- player's own standing below them. A board that came within the day is shown without asking again. The box below
-- the rows holds the note of the player's own row, which Note keeps.

SCORE_BOARD = 1
SCORE_BOARD_ROWS = 3

function ScoreBoardFrame_OnLoad(frame)
  frame:RegisterEvent("SSB_SORTTYPE_UPDATE")
end

function ScoreBoardFrame_Toggle()
  ToggleFrame(ScoreBoardFrame)
end

-- The two windows stand in one place.
function ScoreBoardFrame_OnShow()
  if RankingFrame:IsVisible() then
    RankingFrame:Hide()
  end
  ScoreBoardFrame_Update()
  local _, _, _, note = SSB_GetScoreMyInfo(SCORE_BOARD)
  ScoreBoardFrameNote:SetText(note or "")
  if SSB_GetBoardCount(SCORE_BOARD) == 0 then
    ScoreBoardFrameStatus:SetText("Asking the board...")
  end
  SSB_GetScoreItemBoard(SCORE_BOARD)
end

function ScoreBoardFrame_OnEvent(event)
  if ScoreBoardFrame:IsVisible() and arg1 == SCORE_BOARD then
    ScoreBoardFrame_Update()
  end
end

function ScoreBoardFrame_SaveNote()
  SSB_SetMyNote(SCORE_BOARD, ScoreBoardFrameNote:GetText() or "")
  ScoreBoardFrameNote:ClearFocus()
  ScoreBoardFrame_Update()
end

function ScoreBoardFrame_Update()
  local count = SSB_GetBoardCount(SCORE_BOARD)
  local player = UnitName("player") or ""
  for i = 1, SCORE_BOARD_ROWS do
    local row = getglobal("ScoreBoardFrameRow" .. i)
    local rank, _, name, guild, value = SSB_GetScoreItemInfo(SCORE_BOARD, i)
    if i <= count and name ~= "" then
      local colour = name == player and "|cffffd700" or "|cffe6ebf5"
      local label = rank .. ". " .. name
      if guild ~= "" then
        label = label .. " |cff8fd18f" .. guild
      end
      getglobal(row:GetName() .. "Name"):SetText(colour .. label .. "|r")
      getglobal(row:GetName() .. "Value"):SetText("|cff80c8ff" .. value .. "|r")
      row:Show()
    else
      row:Hide()
    end
  end
  local rank, _, value, note = SSB_GetScoreMyInfo(SCORE_BOARD)
  if count == 0 then
    ScoreBoardFrameStatus:SetText("The board has nothing to show.")
  elseif rank > 0 then
    local line = "You: rank " .. rank .. " with " .. value
    if note ~= "" then
      line = line .. ", \"" .. note .. "\""
    end
    ScoreBoardFrameStatus:SetText(line)
  else
    ScoreBoardFrameStatus:SetText("You are not on the board.")
  end
end
