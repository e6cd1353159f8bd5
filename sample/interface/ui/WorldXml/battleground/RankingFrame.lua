-- The rankings ("/ranking"): the first page of the ranking board as the server answers it, the player's own row in
-- gold.

RANKING_ROWS = 3

function RankingFrame_OnLoad(frame)
  frame:RegisterEvent("BILLBOARD_UPDATE")
end

function RankingFrame_Toggle()
  if RankingFrame:IsVisible() then
    RankingFrame:Hide()
  else
    RankingFrame:Show()
  end
end

-- Showing the window asks the server for the first page.
function RankingFrame_OnShow()
  for i = 1, RANKING_ROWS do
    getglobal("RankingFrameRow" .. i):Hide()
  end
  RankingFrameStatus:SetText("Asking the board...")
  LuaFunc_BillboardFrameOnShow()
end

function RankingFrame_OnEvent(event)
  if RankingFrame:IsVisible() then
    RankingFrame_Update()
  end
end

function RankingFrame_Update()
  local answered, _, first, last, pages = LuaFunc_BillboardReadBaseInfo()
  for i = 1, RANKING_ROWS do
    local row = getglobal("RankingFrameRow" .. i)
    local own, name, rank, score, class, _, level = LuaFunc_BillboardReadItemList(i)
    if answered and name then
      local colour = own and "|cffffd700" or "|cffe6ebf5"
      getglobal(row:GetName() .. "Name"):SetText(colour .. rank .. ". " .. name .. "|r")
      getglobal(row:GetName() .. "Score"):SetText(colour .. class .. " " .. level .. ", " .. score .. "|r")
      row:Show()
    else
      row:Hide()
    end
  end
  if answered then
    RankingFrameStatus:SetText("Ranks " .. first .. " to " .. last .. ", page 1 of " .. pages)
  else
    RankingFrameStatus:SetText("The board has nothing to show.")
  end
end
