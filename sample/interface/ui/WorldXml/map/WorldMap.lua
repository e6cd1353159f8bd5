-- The world map and the area map. Each opens on the player's current map and asks for the quest givers, who show a
-- second later; an icon with an NPC behind it walks the player there when clicked.

local function WorldMap_Open(frame, setMap)
  local mapId = GetCurrentWorldMapID()
  setMap(mapId)
  getglobal(frame:GetName() .. "Title"):SetText(GetZoneLocalName(mapId) or "")
  WorldMap_SearchQuestNpc(false, true, true, true, true)
  frame:Show()
end

function WorldMap_Toggle()
  if WorldMapFrame:IsVisible() then
    WorldMapFrame:Hide()
  else
    WorldMap_Open(WorldMapFrame, SetWorldMapID)
  end
end

function AreaMap_Toggle()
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
  elseif event == "WORLDMAP_ICONCLICK" then
    WorldMap_AutoMoveByNpcID(NpcID)
  end
end

-- Where the player stands on the open map, as percentages across and down.
function WorldMap_OnUpdate()
  for _, frame in ipairs({WorldMapFrame, AreaMapFrame}) do
    if frame:IsVisible() then
      local x, y = GetPlayerWorldMapPos()
      local text = ""
      if x then
        text = string.format("%.1f, %.1f", x * 100, y * 100)
      end
      getglobal(frame:GetName() .. "Position"):SetText(text)
    end
  end
end
