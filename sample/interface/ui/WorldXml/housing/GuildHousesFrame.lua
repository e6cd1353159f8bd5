-- The guild house: the visit dialog that a keeper offers; its panel, shown once the house has loaded, with its
-- buildings, the guild's bank and the way out; and the bank's window, which shows one page at a time.

GUILDBANK_ROWS = 5
GUILDBANK_PLACES = 100
GuildBankPage = 1
-- The window shows either the page's items or the page's log.
GuildBankShowLog = false
GUILDBANK_LOG_KINDS = {[0] = "Put in", [1] = "Took out", [2] = "Moved"}
-- The place of the item shown in each row, and the item taken up to be moved: its page, place and name.
GuildBankRowPlaces = {}
GuildBankMoving = nil
-- How many of the shown items, or log entries, lie above the first row.
GuildBankScroll = 0

function GuildHousesFrame_OnLoad(frame)
  for _, event in ipairs({"GUILDHOUSES_BUILDINGINFO_CHANGED", "GUILDHOUSESFRAME_HIDE", "GUILD_HOUSES_CLOSE_VISIT_HOUSE",
                          "GUILDBANK_PAGE_UPDATE", "GUILDBANK_FIX_ITEM", "GUILDBANK_PAGE_LOG_UPDATE"}) do
    frame:RegisterEvent(event)
  end
end

-- Whether the player is in a guild house: its buildings have come, and it has not been left since.
InGuildHouse = false

function GuildHousesFrame_OnEvent(event)
  if event == "GUILDHOUSES_BUILDINGINFO_CHANGED" then
    InGuildHouse = true
    GuildHousesFrame_Update()
    GuildHousesFrame:Show()
  elseif event == "GUILDBANK_PAGE_UPDATE" then
    if arg1 ~= GuildBankPage or GuildBankShowLog then
      GuildBankScroll = 0
    end
    GuildBankPage = arg1
    GuildBankShowLog = false
    GuildBankFrame_Update()
  elseif event == "GUILDBANK_PAGE_LOG_UPDATE" then
    if arg1 == GuildBankPage then
      -- The log opens on its newest entries.
      GuildBankScroll = math.max(0, GuildBank_GetLogCount(GuildBankPage) - GUILDBANK_ROWS)
      GuildBankShowLog = true
      GuildBankFrame_Update()
    end
  elseif event == "GUILDBANK_FIX_ITEM" then
    if GuildBankFrame:IsVisible() and arg1 == GuildBankPage and not GuildBankShowLog then
      GuildBankFrame_Update()
    end
  else
    InGuildHouse = false
    GuildHousesFrame_Close()
  end
end

-- The panel goes with the windows beside it; while the player stays in the house, the panel's key brings it back.
function GuildHousesFrame_Close()
  GuildBankMoving = nil
  GuildHousesFrame:Hide()
  for _, name in ipairs(GUILD_SIDE_FRAMES) do
    getglobal(name):Hide()
  end
end

function GuildHousesFrame_Toggle()
  if GuildHousesFrame:IsVisible() then
    GuildHousesFrame_Close()
  elseif InGuildHouse then
    GuildHousesFrame_Update()
    GuildHousesFrame:Show()
  end
end

-- The buttons that change the house or open its bank, which only its own guild's members have.
GUILD_HOUSE_MEMBER_BUTTONS = {"GuildHousesFrameBank", "GuildHousesFrameBuild", "GuildHousesFrameFurniture",
                              "GuildHousesFrameStyle"}

function GuildHousesFrame_Update()
  local names = {}
  for i = 1, GuildHouses_GetBuildingCount() do
    local _, kind = GuildHouses_GetBuildingInfo(i)
    if kind then
      table.insert(names, GetObjName(kind))
    end
  end
  GuildHousesFrameBuildings:SetText("Buildings: " .. (#names > 0 and table.concat(names, ", ") or "none"))
  -- In another guild's house the player is a guest, who looks round but changes nothing.
  local _, guildName, own = GuildHouses_GetHouseGuild()
  local guest = own == false
  if guest then
    GuildHousesFrameTitle:SetText((guildName ~= "" and guildName or "Another guild") .. "'s Guild House")
    GuildHousesFrameGuest:SetText("You are a guest in this house.")
    for _, name in ipairs(GUILD_SIDE_FRAMES) do
      getglobal(name):Hide()
    end
  else
    GuildHousesFrameTitle:SetText("Guild House")
    GuildHousesFrameGuest:SetText("")
  end
  for _, name in ipairs(GUILD_HOUSE_MEMBER_BUTTONS) do
    if guest then
      getglobal(name):Disable()
    else
      getglobal(name):Enable()
    end
  end
end

-- The windows beside the guild house's panel take the same place: one shows at a time.
GUILD_SIDE_FRAMES = {"GuildBankFrame", "GuildBuildingsFrame", "GuildFurnitureFrame", "GuildStyleFrame",
                     "GuildBankRightsFrame"}

function GuildSide_Show(frame)
  ShowOneOf(GUILD_SIDE_FRAMES, frame)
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
    GuildBankScroll = 0
    GuildBankFrame_Update()
  else
    GuildBank_ItemLogRequest(GuildBankPage)
  end
end

-- The guild buys the page after its last; the new page shows once it has come.
function GuildBankFrame_BuyPage()
  GuildBank_BuyPage()
end

-- The shown page's log, the oldest entry first; it opens on the latest entries.
function GuildBankFrame_ShowLog()
  local count = GuildBank_GetLogCount(GuildBankPage)
  local first = GuildBankFrame_ShowRange(count) + 1
  for row = 1, GUILDBANK_ROWS do
    local text = ""
    local _, kind, _, link, itemCount, from, to = GuildBank_GetItemLog(GuildBankPage, first + row - 1)
    if kind then
      text = (GUILDBANK_LOG_KINDS[kind] or "?") .. ": " .. (link ~= "" and link or "?") .. " x" .. itemCount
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
  local heading = "Page " .. GuildBankPage .. " of " .. pages .. (GuildBankShowLog and ", its log" or "")
  if GuildBankMoving then
    heading = heading .. ", moving " .. GuildBankMoving.name
  end
  GuildBankFramePage:SetText(heading)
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
  GuildSide_Show(GuildBankFrame)
end

-- The places of the shown page that hold an item, in order.
function GuildBankFrame_Filled()
  local filled = {}
  for place = 1, GUILDBANK_PLACES do
    if GuildBank_GetItemInfo(GuildBankPage, place) then
      table.insert(filled, place)
    end
  end
  return filled
end

-- Keeps the scroll within the list of the given length, tells which of it the rows show and whether more lies above
-- or below, and returns how many lie above the first row.
function GuildBankFrame_ShowRange(total)
  local most = math.max(0, total - GUILDBANK_ROWS)
  GuildBankScroll = math.max(0, math.min(GuildBankScroll, most))
  if total > GUILDBANK_ROWS then
    GuildBankFrameShown:SetText((GuildBankScroll + 1) .. "-" .. math.min(total, GuildBankScroll + GUILDBANK_ROWS) ..
                                " of " .. total)
  else
    GuildBankFrameShown:SetText("")
  end
  if GuildBankScroll > 0 then
    GuildBankFrameUp:Enable()
  else
    GuildBankFrameUp:Disable()
  end
  if GuildBankScroll < most then
    GuildBankFrameDown:Enable()
  else
    GuildBankFrameDown:Disable()
  end
  return GuildBankScroll
end

-- Moves the rows by the given number of entries, down the list if it is positive.
function GuildBankFrame_Scroll(step)
  if GuildBankFrame:IsVisible() then
    GuildBankScroll = GuildBankScroll + step
    GuildBankFrame_Update()
  end
end

function GuildBankFrame_ShowItems()
  GuildBankRowPlaces = {}
  local filled = GuildBankFrame_Filled()
  local first = GuildBankFrame_ShowRange(#filled)
  for row = 1, GUILDBANK_ROWS do
    local place = filled[first + row]
    local text = ""
    if place then
      local _, name, count = GuildBank_GetItemInfo(GuildBankPage, place)
      local marker = ""
      if GuildBankMoving and GuildBankMoving.page == GuildBankPage and GuildBankMoving.place == place then
        marker = "> "
      end
      text = marker .. name .. " x" .. count
      GuildBankRowPlaces[row] = place
    end
    getglobal("GuildBankFrameRow" .. row):SetText(text)
  end
end

-- The first empty place of the shown page, if it has one.
function GuildBankFrame_FirstEmpty()
  for free = 1, GUILDBANK_PLACES do
    if not GuildBank_GetItemInfo(GuildBankPage, free) then
      return free
    end
  end
end

-- The first row takes up its item; the next click puts it down on the item of another row, which it changes places
-- with, or on an empty row, that is the first empty place of the shown page; on itself it is put back. A bag item
-- held on the pointer goes into the row's place, or an empty row's; a right click puts the row's item on the pointer,
-- for a bag place to take.
function GuildBankFrame_Pick(row, key)
  if GuildBankShowLog then
    return
  end
  local place = GuildBankRowPlaces[row]
  -- A shift click puts the item's link into the chat's open input line.
  if place and IsShiftKeyDown() and BagFrame_LinkToChat(GetGuildBankItemLink(GuildBankPage, place)) then
    return
  end
  if CursorHasItem() then
    local into = place or GuildBankFrame_FirstEmpty()
    if into then
      GuildBank_PickupItem(GuildBankPage, into)
    end
    return
  end
  if key == "RBUTTON" or key == "RightButton" then
    if place then
      GuildBankMoving = nil
      GuildBank_PickupItem(GuildBankPage, place)
      GuildBankFrame_Update()
    end
    return
  end
  if not GuildBankMoving then
    if place then
      local _, name = GuildBank_GetItemInfo(GuildBankPage, place)
      GuildBankMoving = {page = GuildBankPage, place = place, name = name}
      GuildBankFrame_Update()
    end
    return
  end
  place = place or GuildBankFrame_FirstEmpty()
  local moving = GuildBankMoving
  GuildBankMoving = nil
  if place and (moving.page ~= GuildBankPage or moving.place ~= place) then
    GuildBank_MoveItem(moving.page, moving.place, GuildBankPage, place)
  end
  GuildBankFrame_Update()
end

function GuildHouseVisitFrame_OnLoad(frame)
  for _, event in ipairs({"GUILD_HOUSES_OPEN_VISIT_HOUSE", "GUILD_HOUSES_CLOSE_VISIT_HOUSE", "GUILDHOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function GuildHouseVisitFrame_OnEvent(event)
  if event == "GUILD_HOUSES_OPEN_VISIT_HOUSE" then
    GuildHouseVisitFrame_Open()
  else
    GuildHouseVisitFrame:Hide()
  end
end

-- The guild window's way to another guild's house: the dialog asks which.
function GuildHouseVisitFrame_Open()
  GuildHouseVisitFrameGuild:SetText("")
  GuildHouseVisitFrame:Show()
end

-- A number is the guild's, anything else its name.
function GuildHouseVisitFrame_Visit()
  local guild = GuildHouseVisitFrameGuild:GetText() or ""
  if guild ~= "" then
    GuildHouses_VisitHouseRequest(tonumber(guild) or guild)
    GuildHouseVisitFrame:Hide()
  end
end
