-- The guild house: the visit dialog that a keeper offers; its panel, shown once the house has loaded, with its
-- buildings, the guild's bank and the way out; and the bank's window, which shows one page at a time.

GUILDBANK_ROWS = 5
GUILDBANK_PLACES = 100
GuildBankPage = 1
-- The window shows either the page's items or the page's log.
GuildBankShowLog = false
GUILDBANK_LOG_KINDS = {[0] = "Put in", [1] = "Took out", [2] = "Moved"}

function GuildHousesFrame_OnLoad(frame)
  for _, event in ipairs({"GUILDHOUSES_BUILDINGINFO_CHANGED", "GUILDHOUSESFRAME_HIDE", "GUILD_HOUSES_CLOSE_VISIT_HOUSE",
                          "GUILDBANK_PAGE_UPDATE", "GUILDBANK_FIX_ITEM", "GUILDBANK_PAGE_LOG_UPDATE"}) do
    frame:RegisterEvent(event)
  end
end

function GuildHousesFrame_OnEvent(event)
  if event == "GUILDHOUSES_BUILDINGINFO_CHANGED" then
    GuildHousesFrame_Update()
    GuildHousesFrame:Show()
  elseif event == "GUILDBANK_PAGE_UPDATE" then
    GuildBankPage = arg1
    GuildBankShowLog = false
    GuildBankFrame_Update()
  elseif event == "GUILDBANK_PAGE_LOG_UPDATE" then
    if arg1 == GuildBankPage then
      GuildBankShowLog = true
      GuildBankFrame_Update()
    end
  elseif event == "GUILDBANK_FIX_ITEM" then
    if GuildBankFrame:IsVisible() and arg1 == GuildBankPage and not GuildBankShowLog then
      GuildBankFrame_Update()
    end
  else
    GuildHousesFrame:Hide()
    GuildBankFrame:Hide()
    GuildBuildingsFrame:Hide()
  end
end

function GuildHousesFrame_Update()
  local names = {}
  for i = 1, GuildHouses_GetBuildingCount() do
    local _, kind = GuildHouses_GetBuildingInfo(i)
    if kind then
      table.insert(names, GetObjName(kind))
    end
  end
  GuildHousesFrameBuildings:SetText("Buildings: " .. (#names > 0 and table.concat(names, ", ") or "none"))
end

-- The bank opens on its first page, which is asked for the first time only.
function GuildBankFrame_Toggle()
  if GuildBankFrame:IsVisible() then
    GuildBankFrame:Hide()
  else
    GuildBuildingsFrame:Hide()
    GuildBank_PageRequest(1)
  end
end

function GuildBankFrame_Turn(step)
  local page = GuildBankPage + step
  if page >= 1 and page <= GuildBank_GetPageCount() then
    GuildBank_PageRequest(page)
  end
end

-- The log of the shown page, or back to its items.
function GuildBankFrame_ToggleLog()
  if GuildBankShowLog then
    GuildBankShowLog = false
    GuildBankFrame_Update()
  else
    GuildBank_ItemLogRequest(GuildBankPage)
  end
end

-- The guild buys the page after its last; the new page shows once it has come.
function GuildBankFrame_BuyPage()
  GuildBank_BuyPage()
end

-- The latest entries of the shown page's log, the oldest of them first.
function GuildBankFrame_ShowLog()
  local count = GuildBank_GetLogCount(GuildBankPage)
  local first = math.max(1, count - GUILDBANK_ROWS + 1)
  for row = 1, GUILDBANK_ROWS do
    local text = ""
    local _, kind, _, id, itemCount, from, to = GuildBank_GetLogInfo(GuildBankPage, first + row - 1)
    if kind then
      text = (GUILDBANK_LOG_KINDS[kind] or "?") .. ": " .. GetObjName(id) .. " x" .. itemCount
      if kind == 2 then
        text = text .. " (" .. from .. " to " .. to .. ")"
      end
    end
    getglobal("GuildBankFrameRow" .. row):SetText(text)
  end
end

-- The shown page's items in the order of their places, or its log.
function GuildBankFrame_Update()
  local pages = GuildBank_GetPageCount()
  GuildBankFramePage:SetText("Page " .. GuildBankPage .. " of " .. pages .. (GuildBankShowLog and ", its log" or ""))
  GuildBankFrameLog:SetText(GuildBankShowLog and "Items" or "Log")
  if pages < 10 then
    GuildBankFrameBuy:Enable()
  else
    GuildBankFrameBuy:Disable()
  end
  if GuildBankShowLog then
    GuildBankFrame_ShowLog()
  else
    GuildBankFrame_ShowItems()
  end
  if GuildBankPage > 1 then
    GuildBankFramePrevious:Enable()
  else
    GuildBankFramePrevious:Disable()
  end
  if GuildBankPage < pages then
    GuildBankFrameNext:Enable()
  else
    GuildBankFrameNext:Disable()
  end
  GuildBuildingsFrame:Hide()
  GuildBankFrame:Show()
end

function GuildBankFrame_ShowItems()
  local row = 1
  for place = 1, GUILDBANK_PLACES do
    if row > GUILDBANK_ROWS then
      break
    end
    local id, name, count = GuildBank_GetItemInfo(GuildBankPage, place)
    if id then
      getglobal("GuildBankFrameRow" .. row):SetText(name .. " x" .. count)
      row = row + 1
    end
  end
  for i = row, GUILDBANK_ROWS do
    getglobal("GuildBankFrameRow" .. i):SetText("")
  end
end

function GuildHouseVisitFrame_OnLoad(frame)
  for _, event in ipairs({"GUILD_HOUSES_OPEN_VISIT_HOUSE", "GUILD_HOUSES_CLOSE_VISIT_HOUSE", "GUILDHOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function GuildHouseVisitFrame_OnEvent(event)
  if event == "GUILD_HOUSES_OPEN_VISIT_HOUSE" then
    GuildHouseVisitFrameGuild:SetText("")
    GuildHouseVisitFrame:Show()
  else
    GuildHouseVisitFrame:Hide()
  end
end

-- A number is the guild's, anything else its name.
function GuildHouseVisitFrame_Visit()
  local guild = GuildHouseVisitFrameGuild:GetText() or ""
  if guild ~= "" then
    GuildHouses_VisitHouseRequest(tonumber(guild) or guild)
    GuildHouseVisitFrame:Hide()
  end
end
