-- The guild house's furnishing, in the bank's place beside the guild house's panel: its furniture, moved between the
-- house's places and its storage, set down where the player stands, turned and taken up; the house's style, bought
-- from the guild's coffers; and the rights of the guild's ranks on the shown page of the bank.

-- The sample house's places, counted from 1: four in the house and two in its storage.
GUILD_FURNITURE_PLACES = {1, 2, 3, 4, 101, 102}
GUILD_FURNITURE_STORAGE = 101
GUILD_FURNITURE_TURN = 45
GUILD_STYLE_ROWS = 3
GUILD_RANKS = 10
-- The place of the piece taken up to be moved, while one is.
GuildFurnitureChosen = nil
-- The rights being edited, rank by rank, and the rank shown.
GuildRights = {}
GuildRightsKnown = false
GuildRightsRank = 1

function GuildFurnishing_OnLoad(frame)
  for _, event in ipairs({"GUILDHOUSESFRAME_HIDE", "GUILDHOUSESTYLE_UPDATE"}) do
    frame:RegisterEvent(event)
  end
end

function GuildFurnishing_OnEvent(event)
  if event == "GUILDHOUSESTYLE_UPDATE" then
    if GuildStyleFrame:IsVisible() then
      GuildStyleFrame_Update()
    end
  else
    GuildFurnitureChosen = nil
    GuildFurnitureFrame:Hide()
    GuildStyleFrame:Hide()
    GuildBankRightsFrame:Hide()
  end
end

-- The furniture

-- The piece at a place counted from 1: its name and whether it stands; nil for an empty place.
function GuildFurniture_At(place)
  for i = 1, GuildHouses_GetFurnitureCount() do
    local pos, _, name, placed = GuildHouses_GetFurnitureInfo(i)
    if pos == place then
      return name, placed
    end
  end
  return nil
end

function GuildFurnitureFrame_Toggle()
  if GuildFurnitureFrame:IsVisible() then
    GuildFurnitureFrame:Hide()
  else
    GuildFurnitureChosen = nil
    GuildSide_Show(GuildFurnitureFrame)
    GuildFurnitureFrame_Update()
  end
end

function GuildFurnitureFrame_Update()
  for row, place in ipairs(GUILD_FURNITURE_PLACES) do
    local stored = place >= GUILD_FURNITURE_STORAGE
    local label = stored and ("Storage " .. (place - GUILD_FURNITURE_STORAGE + 1)) or ("Hall " .. place)
    local name, placed = GuildFurniture_At(place)
    local text = label .. ": " .. (name or "empty")
    if name and not stored then
      text = text .. (placed and ", standing" or ", not set down")
    end
    -- The piece taken up shows in gold.
    if GuildFurnitureChosen == place then
      text = "|cffffd94d" .. text .. "|r"
    end
    getglobal("GuildFurnitureFrameRow" .. row):SetText(text)
  end
  local chosen = GuildFurnitureChosen and GuildFurniture_At(GuildFurnitureChosen)
  if chosen then
    GuildFurnitureFrameChosen:SetText("Moving " .. chosen .. ": click its new place")
  elseif CursorItemType() == "guildfurniture" then
    GuildFurnitureFrameChosen:SetText("Drop it on a place or in the bag")
  else
    GuildFurnitureChosen = nil
    GuildFurnitureFrameChosen:SetText("Click a piece, then a place or a button")
  end
end

-- Kept up to date while it shows: the pieces come back from the house one by one.
function GuildFurnitureFrame_OnUpdate(elapsed)
  GuildFurnitureElapsed = (GuildFurnitureElapsed or 0) + (elapsed or 0)
  if GuildFurnitureElapsed >= 0.25 then
    GuildFurnitureElapsed = 0
    GuildFurnitureFrame_Update()
  end
end

-- The first click takes up a piece; the next puts it down on another place, or back on its own. What the pointer
-- holds, a bag item or a piece, goes into the place; a right click puts the place's piece on the pointer, for a bag
-- place to take.
function GuildFurnitureFrame_Pick(row, key)
  local place = GUILD_FURNITURE_PLACES[row]
  if CursorHasItem() then
    GuildFurnitureChosen = nil
    GuildHouses_PickupFurniture(place)
  elseif key == "RBUTTON" or key == "RightButton" then
    GuildFurnitureFrame_Hold(row)
  elseif not GuildFurnitureChosen then
    if GuildFurniture_At(place) then
      GuildFurnitureChosen = place
    end
  else
    if place ~= GuildFurnitureChosen then
      GuildHouses_MoveFurniture(GuildFurnitureChosen, place)
    end
    GuildFurnitureChosen = nil
  end
  GuildFurnitureFrame_Update()
end

-- A piece dragged off its row goes onto the pointer.
function GuildFurnitureFrame_Hold(row)
  local place = GUILD_FURNITURE_PLACES[row]
  GuildFurnitureChosen = nil
  if not CursorHasItem() and GuildFurniture_At(place) then
    GuildHouses_PickupFurniture(place)
  end
  GuildFurnitureFrame_Update()
end

-- The buttons act on the piece taken up, else on the first piece of the hall.
function GuildFurnitureFrame_Target()
  if GuildFurnitureChosen then
    return GuildFurnitureChosen
  end
  for _, place in ipairs(GUILD_FURNITURE_PLACES) do
    if place < GUILD_FURNITURE_STORAGE and GuildFurniture_At(place) then
      return place
    end
  end
  return nil
end

function GuildFurnitureFrame_Act(action)
  local place = GuildFurnitureFrame_Target()
  if not place then
    return
  end
  if action == "set" then
    GuildHouses_PlaceFurniture(place)
  elseif action == "left" then
    GuildHouses_TurnFurniture(place, GUILD_FURNITURE_TURN)
  elseif action == "right" then
    GuildHouses_TurnFurniture(place, -GUILD_FURNITURE_TURN)
  elseif action == "up" then
    GuildHouses_TakeUpFurniture(place)
  elseif action == "back" then
    GuildHouses_FurnitureSendBack(place)
  end
  GuildFurnitureChosen = nil
  GuildFurnitureFrame_Update()
end

-- The style

function GuildStyleFrame_Toggle()
  if GuildStyleFrame:IsVisible() then
    GuildStyleFrame:Hide()
  else
    GuildSide_Show(GuildStyleFrame)
    GuildStyleFrame_Update()
  end
end

function GuildStyleFrame_Update()
  local current = GuildHouses_GetCurrentStyle()
  local _, now = GuildHouses_GetStyleInfo(current)
  GuildStyleFrameNow:SetText("The house is a " .. (now or "house of no known style"))
  local count = GuildHouses_GetStyleCount()
  for row = 1, GUILD_STYLE_ROWS do
    local button = getglobal("GuildStyleFrameRow" .. row)
    local id, name, cost = GuildHouses_GetStyleInfo(row)
    if id and row <= count then
      local text = name .. ": " .. (cost > 0 and (cost .. " gold") or "free")
      if row == current then
        text = text .. " (now)"
      end
      button:SetText(text)
      button:Show()
    else
      button:Hide()
    end
  end
end

-- A style is bought at once: its row says what it costs.
function GuildStyleFrame_Apply(row)
  if row ~= GuildHouses_GetCurrentStyle() then
    GuildHouses_ApplyStyle(row)
  end
end

-- The bank's rights

function GuildBankRightsFrame_Toggle()
  if GuildBankRightsFrame:IsVisible() then
    GuildSide_Show(GuildBankFrame)
    return
  end
  GuildRights = {}
  GuildRightsKnown = true
  for rank = 1, GUILD_RANKS do
    local put, take, limit = GuildBank_GetStoreConfig(GuildBankPage, rank)
    GuildRightsKnown = GuildRightsKnown and put ~= nil
    GuildRights[rank] = {put = put or false, take = take or false, limit = limit or 0}
  end
  GuildRightsRank = 1
  -- Rights that have not come are not sent back as none.
  GuildBankRightsFrameStatus:SetText(GuildRightsKnown and "" or "The page's rights have not come yet.")
  GuildSide_Show(GuildBankRightsFrame)
  GuildBankRightsFrame_Update()
end

function GuildBankRightsFrame_Update()
  local rights = GuildRights[GuildRightsRank]
  GuildBankRightsFramePage:SetText("Page " .. GuildBankPage .. " of the bank")
  GuildBankRightsFrameRank:SetText("Rank " .. GuildRightsRank)
  GuildBankRightsFramePut:SetChecked(rights.put)
  GuildBankRightsFrameTake:SetChecked(rights.take)
  GuildBankRightsFrameLimit:SetText(rights.limit > 0 and tostring(rights.limit) or "")
end

-- What the boxes say is kept for the shown rank before another shows or the rights are saved.
function GuildBankRightsFrame_Keep()
  local rights = GuildRights[GuildRightsRank]
  rights.put = GuildBankRightsFramePut:IsChecked() and true or false
  rights.take = GuildBankRightsFrameTake:IsChecked() and true or false
  rights.limit = tonumber(GuildBankRightsFrameLimit:GetText() or "") or 0
end

function GuildBankRightsFrame_Turn(step)
  GuildBankRightsFrame_Keep()
  GuildRightsRank = (GuildRightsRank - 1 + step) % GUILD_RANKS + 1
  GuildBankRightsFrame_Update()
end

-- Every rank's rights on the page go to the house at once; whether they may be set is the house's to say.
function GuildBankRightsFrame_Save()
  if not GuildRightsKnown then
    return
  end
  GuildBankRightsFrame_Keep()
  GuildBankRightsFrameLimit:ClearFocus()
  GuildBank_SetStoreConfigBegin(GuildBankPage)
  for rank = 1, GUILD_RANKS do
    local rights = GuildRights[rank]
    GuildBank_SetStoreConfig(rank, rights.put and 1 or 0, rights.take and 1 or 0, rights.limit)
  end
  GuildBank_SetStoreConfigEnd()
  GuildBankRightsFrameStatus:SetText("Sent to the guild house.")
end
