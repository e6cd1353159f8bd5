-- The world map and the area map. Each opens on the player's current map and asks for the quest givers, who show a
-- second later; an icon with an NPC behind it walks the player there when clicked.

-- How long a ping's ring stays on the maps, and when the one shown was made.
local PING_SHOWN_MS = 6000
WorldMap_PingTick = nil

local function WorldMap_Open(frame, setMap)
  local mapId = GetCurrentWorldMapID()
  setMap(mapId)
  getglobal(frame:GetName() .. "Title"):SetText(GetZoneLocalName(mapId) or "")
  WorldMap_SearchQuestNpc(false, true, true, true, true)
  frame:Show()
end

-- A place without a map of its own or of a zone round it: the maps close and don't open until the player stands
-- where there is one again.
WorldMap_Disabled = false
local NO_MAP_TEXT = "There is no map of this place."

local function WorldMap_Refused()
  if WorldMap_Disabled then
    MessageLines_Show(NO_MAP_TEXT, MESSAGE_LINE_COLORS.WARNING_MESSAGE)
  end
  return WorldMap_Disabled
end

-- The map stands a little below the screen's top, and higher where a large interface scale leaves less room, so that
-- its foot stays on the screen.
local MAP_TOP = 60

function WorldMap_Fit(frame)
  local parent = frame:GetParent() or UIParent
  local room = parent:GetHeight() - frame:GetHeight()
  frame:ClearAllAnchors()
  frame:SetAnchor("TOP", "TOP", parent, 0, math.max(0, math.min(MAP_TOP, room)))
end

function WorldMap_Toggle()
  if WorldMap_Refused() then
    return
  end
  if WorldMapFrame:IsVisible() then
    WorldMapFrame:Hide()
  else
    WorldMap_Open(WorldMapFrame, SetWorldMapID)
    WorldMap_ShowCurrent()
  end
end

function AreaMap_Toggle()
  if WorldMap_Refused() then
    return
  end
  if AreaMapFrame:IsVisible() then
    AreaMapFrame:Hide()
  else
    WorldMap_Open(AreaMapFrame, SetAreaMapID)
  end
end

function WorldMap_OnEvent(event)
  if event == "VARIABLES_LOADED" or event == "PLAYER_ENTERING_WORLD" then
    InitializeWorldMap("WorldMapView", "WorldMapViewArrow")
    InitializeAreaMap("AreaMapView", "AreaMapViewArrow")
    WorldMap_SetUpPanel()
  elseif event == "WORLDMAP_ICONCLICK" then
    WorldMap_OnIconClick()
  elseif event == "MAP_PING" then
    WorldMap_OnPing()
  elseif event == "MAP_DISABLE" then
    WorldMap_Disabled = true
    WorldMapFrame:Hide()
    AreaMapFrame:Hide()
  elseif event == "MAP_ENABLE" then
    WorldMap_Disabled = false
  elseif event == "MAP_CHANGED" then
    -- A map left open turns to the map of the place the player has come to.
    if WorldMapFrame:IsVisible() then
      WorldMap_Open(WorldMapFrame, SetWorldMapID)
      WorldMap_ShowCurrent()
    end
    if AreaMapFrame:IsVisible() then
      WorldMap_Open(AreaMapFrame, SetAreaMapID)
    end
  end
end

-- Where the player stands on the open map, as percentages across and down; a ping fades after a while.
function WorldMap_OnUpdate()
  if WorldMap_PingTick and GetTickCount() - WorldMap_PingTick >= PING_SHOWN_MS then
    WorldMap_PingTick = nil
    WorldMap_PlacePing()
  end
  for _, frame in ipairs({WorldMapFrame, AreaMapFrame}) do
    if frame:IsVisible() then
      local x, y = GetPlayerWorldMapPos()
      local text = ""
      -- On a map of another world the player stands nowhere.
      local arrow = getglobal(frame:GetName() == "WorldMapFrame" and "WorldMapViewArrow" or "AreaMapViewArrow")
      if x and arrow:IsVisible() then
        text = string.format("%.1f, %.1f", x * 100, y * 100)
      end
      getglobal(frame:GetName() .. "Position"):SetText(text)
    end
  end
end

-- The world map's worlds and their maps. The world shown and its map are indexes into what the game data offers:
-- each world's own map first, then its maps by kind.
local MAP_KINDS = {"zone", "city", "instance", "worldinstance", "businessinstance", "battleground", "other"}
WorldMap_World = 1
WorldMap_Maps = {}
WorldMap_MapIndex = 1
WorldMap_ShownId = 0

local function MapsOfWorld(world)
  local maps = {}
  local name, id = WorldMap_GetWorld(world)
  if id then
    table.insert(maps, {name = name, id = id})
  end
  for _, kind in ipairs(MAP_KINDS) do
    for i = 1, WorldMap_GetMapCount(world, kind) or 0 do
      local mapName, mapId = WorldMap_GetMap(world, kind, i)
      if mapId then
        table.insert(maps, {name = mapName, id = mapId})
      end
    end
  end
  return maps
end

-- Shows a map of the list: its picture, chosen by the map's English name, its name and its icons.
local function ShowMapAt(index)
  local entry = WorldMap_Maps[index]
  if not entry then
    return
  end
  WorldMap_MapIndex = index
  WorldMap_ShownId = entry.id
  SetWorldMapID(entry.id)
  WorldMapViewLand:SetTexture("Interface\\Sample\\Map_" .. (GetZoneEnglishName(entry.id) or ""))
  WorldMapFrameTitle:SetText(GetZoneLocalName(entry.id) or entry.name)
  WorldMapFrameMapName:SetText(entry.name .. " (" .. index .. "/" .. #WorldMap_Maps .. ")")
  WorldMap_PlacePing()
end

local function ShowWorld(world, mapId)
  WorldMap_World = world
  WorldMap_Maps = MapsOfWorld(world)
  local name = WorldMap_GetWorld(world)
  WorldMapFrameWorldName:SetText((name or "") .. " (" .. world .. "/" .. (WorldMap_GetWorldCount() or 0) .. ")")
  local index = 1
  for i, entry in ipairs(WorldMap_Maps) do
    if entry.id == mapId then
      index = i
    end
  end
  ShowMapAt(index)
end

-- Opens on the world and the map where the player is, or on another map of the game's.
function WorldMap_ShowCurrent(mapId)
  local current = mapId or GetCurrentWorldMapID()
  for world = 1, WorldMap_GetWorldCount() or 0 do
    for _, entry in ipairs(MapsOfWorld(world)) do
      if entry.id == current then
        ShowWorld(world, current)
        return
      end
    end
  end
  ShowWorld(1, current)
end

function WorldMap_TurnWorld(step)
  local count = WorldMap_GetWorldCount() or 0
  if count > 0 then
    ShowWorld((WorldMap_World - 1 + step) % count + 1, nil)
  end
end

function WorldMap_TurnMap(step)
  local count = #WorldMap_Maps
  if count > 0 then
    ShowMapAt((WorldMap_MapIndex - 1 + step) % count + 1)
  end
end

-- The check boxes under the map: party members, quest givers and the NPCs being tracked.
local SHOW_OPTIONS = {
  {label = "Party", set = function(on) WorldMap_SetShowParty("WorldMap", on) end},
  {label = "Quest givers", set = function(on)
    WorldMap_SetShowQuestNpc("WorldMap", on)
    if on then
      WorldMap_SearchQuestNpc(false, true, true, true, true)
    else
      WorldMap_ClearQuestNpc()
    end
  end},
  {label = "Tracked", set = function(on) WorldMap_SetShowTrackNpc("WorldMap", on) end},
}
local SHOW_BOXES = {"WorldMapShowParty", "WorldMapShowQuests", "WorldMapShowTracked"}

function WorldMap_OnShowOption(box)
  local option = SHOW_OPTIONS[box:GetID()]
  if option then
    option.set(box:IsChecked() and true or false)
  end
end

-- The legend: the icons of the map's kinds, from the icon strip, and the ping's ring.
local LEGEND = {{kind = 1, label = "Quest offered"}, {kind = 3, label = "Quest done"},
  {kind = 52, label = "Tracked NPC"}, {label = "Ping"}}

function WorldMap_SetUpPanel()
  for i, name in ipairs(SHOW_BOXES) do
    local box = getglobal(name)
    getglobal(name .. "Label"):SetText(SHOW_OPTIONS[i].label)
    box:SetChecked(true)
  end
  for i, entry in ipairs(LEGEND) do
    local icon = getglobal("WorldMapLegend" .. i .. "Icon")
    getglobal("WorldMapLegend" .. i .. "Label"):SetText(entry.label)
    if entry.kind then
      local file, left, top, right, bottom = GetIconTextureRect(entry.kind)
      icon:SetTexture(file)
      icon:SetTexCoord(left, right, top, bottom)
    else
      icon:SetTexture("Interface\\Sample\\MapPing")
    end
  end
end

-- Where the cursor is over a view, as parts of its width and height; nothing outside it.
local function CursorOn(view)
  local x, y = GetCursorPos()
  local left, top, right, bottom = view:GetLeft(), view:GetTop(), view:GetRight(), view:GetBottom()
  if not x or right <= left or bottom <= top then
    return nil
  end
  local h, v = (x - left) / (right - left), (y - top) / (bottom - top)
  if h < 0 or h > 1 or v < 0 or v > 1 then
    return nil
  end
  return h, v
end

-- The colour and the icon of a mark that the player puts on the map.
local MARK_KIND = 5

-- A click walks the player to the place; with Shift it pings the place for the party to see. A right click marks
-- the place, and "Clear marks" takes the marks away.
function WorldMap_OnViewClick(view, key)
  if key ~= "LBUTTON" and key ~= "RBUTTON" then
    return
  end
  local h, v = CursorOn(view)
  if not h then
    return
  end
  if key == "RBUTTON" then
    local world, x, z = WorldMap_GetWorldPoint(WorldMap_ShownId, h, v)
    if world then
      WorldMap_AddIcon(world, x, z, 1, 0.3, 0.3, MARK_KIND)
    end
  elseif IsShiftKeyDown() then
    SetWorldMapPingPosition(WorldMap_ShownId, h, v)
  else
    WorldMap_AutoMove(WorldMap_ShownId, h, v)
  end
end

-- A mark takes the click from the map under it, and the marks cover much of the ground round the village and the
-- place of arrival: on the world map a click on a mark does what a click beside it would. The area map takes no
-- clicks of its own, and there a mark of an NPC walks the player up to the NPC.
function WorldMap_OnIconClick()
  if WorldMapFrame:IsVisible() and CursorOn(WorldMapView) then
    WorldMap_OnViewClick(WorldMapView, "LBUTTON")
  else
    WorldMap_AutoMoveByNpcID(NpcID)
  end
end

-- The ring of the last ping on the world map and on the minimap, for a few seconds.
function WorldMap_PlacePing()
  local ring = WorldMapViewPing
  local fresh = WorldMap_PingTick and GetTickCount() - WorldMap_PingTick < PING_SHOWN_MS
  local h, v
  if fresh then
    h, v = GetWorldMapPingPosition(WorldMap_ShownId)
  end
  if h then
    ring:ClearAllAnchors()
    ring:SetAnchor("CENTER", "TOPLEFT", WorldMapView, h * WorldMapView:GetWidth(), v * WorldMapView:GetHeight())
    ring:Show()
  else
    ring:Hide()
  end
  Minimap_PlacePing(fresh)
end

-- A ping on a map of another world than the one open turns the world map to the pinged map.
function WorldMap_OnPing()
  WorldMap_PingTick = GetTickCount()
  if WorldMapFrame:IsVisible() and not GetWorldMapPingPosition(WorldMap_ShownId) then
    WorldMap_ShowCurrent(GetWorldMapPingMapID())
  end
  WorldMap_PlacePing()
  if PingerName then
    ChatFrame1:AddMessage(string.format("%s pings %s at %.0f, %.0f.", PingerName, PingZone or "",
      (PingZoneX or 0) * 100, (PingZoneY or 0) * 100), 0.4, 0.95, 0.95)
  end
end
