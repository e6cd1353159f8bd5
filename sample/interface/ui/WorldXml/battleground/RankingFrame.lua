-- The rankings ("/ranking", or the ranking board by the banker, which closes once the player walks away from it): a page of
-- the ranking board as the server answers it, the player's own row in gold. The kind button goes through the
-- rankings, the arrows through the pages, and the box hides the player's name from others on the boards.

RANKING_ROWS = 3
RANKING_KINDS = {"Level", "Honor"}
RankingFrame_Kind = 0
RankingFrame_Shown = 1

function RankingFrame_OnLoad(frame)
  frame:RegisterEvent("BILLBOARD_UPDATE")
  frame:RegisterEvent("BILLBOARD_OPEN")
  frame:RegisterEvent("BILLBOARD_CLOSE")
end

function RankingFrame_Toggle()
  ToggleFrame(RankingFrame)
end

local function Asking()
  for i = 1, RANKING_ROWS do
    getglobal("RankingFrameRow" .. i):Hide()
  end
  RankingFrameStatus:SetText("Asking the board...")
end

-- Showing the window asks the server for the first page of the first ranking.
function RankingFrame_OnShow()
  RankingFrame_Kind = 0
  RankingFrame_Shown = 1
  RankingFrameKind:SetText(RANKING_KINDS[1])
  RankingFrameAnonymous:SetChecked(LuaFunc_BillboardIsAnonymous())
  getglobal("RankingFrameAnonymousLabel"):SetText("Hide my name")
  Asking()
  LuaFunc_BillboardFrameOnShow()
end

function RankingFrame_OnEvent(event)
  if event == "BILLBOARD_OPEN" then
    if not RankingFrame:IsVisible() then
      RankingFrame:Show()
    end
  elseif event == "BILLBOARD_CLOSE" then
    RankingFrame:Hide()
  elseif RankingFrame:IsVisible() then
    RankingFrame_Update()
  end
end

local function Search(kind, page)
  RankingFrame_Kind = kind
  RankingFrame_Shown = page
  RankingFrameKind:SetText(RANKING_KINDS[kind + 1])
  Asking()
  LuaFunc_BillboardFrameSearch(kind, page)
end

function RankingFrame_NextKind()
  Search((RankingFrame_Kind + 1) % #RANKING_KINDS, 1)
end

function RankingFrame_Page(step)
  local _, _, _, _, pages = LuaFunc_BillboardReadBaseInfo()
  local page = RankingFrame_Shown + step
  if page >= 1 and page <= (pages or 1) then
    Search(RankingFrame_Kind, page)
  end
end

function RankingFrame_SetAnonymous(checked)
  LuaFunc_BillboardFrameAnonymous(checked and true or false)
  RankingFrame_Update()
end

function RankingFrame_Update()
  local answered, _, first, last, pages = LuaFunc_BillboardReadBaseInfo()
  for i = 1, RANKING_ROWS do
    local row = getglobal("RankingFrameRow" .. i)
    local own, name, rank, score, class, _, level = LuaFunc_BillboardReadItemList(i)
    if answered and name then
      local colour = own and "|cffffd700" or "|cffe6ebf5"
      local hidden = own and LuaFunc_BillboardIsAnonymous() and " |cff9a9a9a(hidden)" or ""
      getglobal(row:GetName() .. "Name"):SetText(colour .. rank .. ". " .. name .. "|r" .. hidden)
      getglobal(row:GetName() .. "Score"):SetText(colour .. class .. " " .. level .. ", " .. score .. "|r")
      row:Show()
    else
      row:Hide()
    end
  end
  if answered then
    RankingFrameStatus:SetText("Ranks " .. first .. " to " .. last .. ", page " .. RankingFrame_Shown .. " of " .. pages)
    if RankingFrame_Shown > 1 then RankingFramePrev:Enable() else RankingFramePrev:Disable() end
    if RankingFrame_Shown < pages then RankingFrameNext:Enable() else RankingFrameNext:Disable() end
  else
    RankingFrameStatus:SetText("The board has nothing to show.")
  end
end
