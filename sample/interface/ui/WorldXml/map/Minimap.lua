-- The minimap: set up once the world's interface stands, zoomed by its buttons and by the keys of the zoom.

MINIMAP_ICONS = 24
Minimap_ZoomLevel = 1

function Minimap_OnEvent(event)
  if event == "VARIABLES_LOADED" or event == "PLAYER_ENTERING_WORLD" then
    InitializeMiniMap("MinimapFrame", "interface\\sample\\minimapmask", "MinimapArrow", "MinimapCircle",
      "MinimapIcon", MINIMAP_ICONS)
    SetMiniMapZoomValue(Minimap_ZoomLevel)
  end
  -- A zone change names the place, which a house names itself.
  if event == "ZONE_CHANGED" and arg1 and arg1 ~= "" then
    MinimapZoneText:SetText(arg1)
  else
    MinimapZoneText:SetText(GetZoneName() or "")
  end
end

-- Each step halves or doubles what the minimap shows, between a quarter and four times its first reach.
function Minimap_Zoom(step)
  local level = Minimap_ZoomLevel * (step > 0 and 2 or 0.5)
  if level > 4 or level < 0.25 then
    return
  end
  Minimap_ZoomLevel = level
  SetMiniMapZoomValue(level)
end

function Minimap_ShowIconText(icon)
  local text = GetMinimapIconText(icon:GetID())
  if text and text ~= "" then
    GameTooltip:SetOwner(icon, "ANCHOR_LEFT")
    GameTooltip:SetText(text)
    GameTooltip:Show()
  end
end
