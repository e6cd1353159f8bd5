-- The world battle (the battleground panel's "World battle"): the influence that the player's side holds in the
-- world's battle, the player's own points against the most that count, and when the battle ends and its prizes are
-- given. Showing the window asks the world for its values at once; they come again every half minute.

local endSeconds = nil
local prizeSeconds = nil

function WorldBattleFrame_OnLoad(frame)
  frame:RegisterEvent("WBG_FRAME_END_TIMEUPDATE")
  frame:RegisterEvent("WBG_FRAME_INFLUENCE_SCOREUPDATE")
  frame:RegisterEvent("WBG_FRAME__PRIZE_TIMEUPDATE")
end

function WorldBattleFrame_Toggle()
  ToggleFrame(WorldBattleFrame)
end

function WorldBattleFrame_OnShow()
  WBG_Open()
  WorldBattleFrame_Update()
end

function WorldBattleFrame_OnEvent(event)
  if event == "WBG_FRAME_END_TIMEUPDATE" then
    endSeconds = arg1
  elseif event == "WBG_FRAME__PRIZE_TIMEUPDATE" then
    prizeSeconds = arg1
  end
  if WorldBattleFrame:IsVisible() then
    WorldBattleFrame_Update()
  end
end

local function Minutes(seconds)
  if not seconds then
    return "..."
  end
  return string.format("%d min", math.floor(seconds / 60))
end

function WorldBattleFrame_Update()
  WorldBattleFrameInfluence:SetText(string.format("Influence of your side: %d", WBG_GetRate() or 0))
  local points, most = WBG_GetScore()
  WorldBattleFramePoints:SetText(string.format("Your points: %d of %d", points or 0, most or 0))
  if endSeconds or prizeSeconds then
    WorldBattleFrameTimes:SetText("Ends in " .. Minutes(endSeconds) .. ", prizes in " .. Minutes(prizeSeconds))
  else
    WorldBattleFrameTimes:SetText("|cff8c8c8cAsking the world...|r")
  end
end
