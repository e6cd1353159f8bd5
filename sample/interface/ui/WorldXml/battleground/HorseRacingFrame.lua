-- The horse race's standings, on the right below the minimap: they show on their own once the race reports them, each
-- rider by place with the time of its lane, the player's in gold; at the finish the line below names the player's
-- place.

HORSE_RACING_ROWS = 8

local finalPlace = nil

function HorseRacingFrame_OnLoad(frame)
  frame:RegisterEvent("UPDATE_HORSE_RACING_RANKING")
  frame:RegisterEvent("HORSE_RACING_FINAL_RANKING")
end

function HorseRacingFrame_OnEvent(event)
  if event == "HORSE_RACING_FINAL_RANKING" then
    finalPlace = arg1
  elseif not HorseRacingFrame:IsVisible() then
    finalPlace = nil
    HorseRacingFrame:Show()
  end
  HorseRacingFrame_Update()
end

function HorseRacingFrame_OnHide()
  finalPlace = nil
  ClearHorseRacingPlayersName()
end

local function Place(rank)
  if rank == 1 then
    return "1st"
  elseif rank == 2 then
    return "2nd"
  elseif rank == 3 then
    return "3rd"
  end
  return rank .. "th"
end

function HorseRacingFrame_Update()
  local names = {GetHorseRacingRanking(HORSE_RACING_ROWS)}
  local times = {GetHorseRacingRankingTime(HORSE_RACING_ROWS)}
  local ranks = {GetHorseRacingRankingScore(HORSE_RACING_ROWS)}
  local riding = {GetHorseRacingIsPlayerInGame(HORSE_RACING_ROWS)}
  local own = UnitName("player")
  local row = 1
  -- Lanes that nobody rides have no name and no place.
  for i = 1, #names do
    if names[i] ~= "" and row <= 4 then
      local colour = "|cffe6ebf5"
      if names[i] == own then
        colour = "|cffffd700"
      elseif riding[i] ~= 1 then
        colour = "|cff8c8c8c"
      end
      local place = "-"
      if ranks[i] and ranks[i] < 255 then
        place = Place(ranks[i])
      end
      getglobal("HorseRacingFrameRow" .. row .. "Place"):SetText(colour .. place .. "|r")
      getglobal("HorseRacingFrameRow" .. row .. "Name"):SetText(colour .. names[i] .. "|r")
      getglobal("HorseRacingFrameRow" .. row .. "Time"):SetText(colour .. string.format("%.1f s", (times[i] or 0) / 1000) .. "|r")
      row = row + 1
    end
  end
  for i = row, 4 do
    getglobal("HorseRacingFrameRow" .. i .. "Place"):SetText("")
    getglobal("HorseRacingFrameRow" .. i .. "Name"):SetText("")
    getglobal("HorseRacingFrameRow" .. i .. "Time"):SetText("")
  end
  if finalPlace then
    HorseRacingFrameResult:SetText("The race is over: you came in " .. Place(finalPlace))
  else
    HorseRacingFrameResult:SetText("The race is on")
  end
end
