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

-- The kinds of the minimap's icons that its options turn on and off: the givers of quests, the people that a quest
-- in the log asks for, and those to whom a finished quest goes back.
local MINIMAP_OPTIONS = {{kind = 1, label = "Quests offered"}, {kind = 2, label = "Quests under way"},
  {kind = 3, label = "Quests to hand in"}}

function Minimap_ToggleOptions()
  if MinimapOptionsFrame:IsVisible() then
    MinimapOptionsFrame:Hide()
    return
  end
  for i, option in ipairs(MINIMAP_OPTIONS) do
    local box = getglobal("MinimapOption" .. i)
    getglobal(box:GetName() .. "Label"):SetText(option.label)
    box:SetChecked(GetMinimapShowOption(option.kind) == 1)
  end
  MinimapOptionsFrame:Show()
end

function Minimap_OnOption(box)
  local option = MINIMAP_OPTIONS[box:GetID()]
  if option then
    SetMinimapShowOption(option.kind, box:IsChecked() and 1 or 0)
  end
end

-- Folding hides the ground and the icons and leaves the zone's name and the buttons.
Minimap_Folded = false

function Minimap_Fold()
  Minimap_Folded = not Minimap_Folded
  SetMiniMapVisible(Minimap_Folded and 0 or 1)
  if Minimap_Folded then
    MinimapFrameBack:Hide()
    MinimapFoldButton:SetText("+")
  else
    MinimapFrameBack:Show()
    MinimapFoldButton:SetText("-")
  end
  WorldMap_PlacePing()
end

-- A click on the ground pings the place, for the party to see.
function Minimap_OnClick(frame, key)
  if key ~= "LBUTTON" or Minimap_Folded then
    return
  end
  local x, y = GetCursorPos()
  if x then
    SetMinimapPingPosition(x - (frame:GetLeft() + frame:GetRight()) / 2, y - (frame:GetTop() + frame:GetBottom()) / 2)
  end
end

-- The ring of the last ping where it lies round the player, while it is fresh and inside the minimap's round.
function Minimap_PlacePing(fresh)
  local x, y
  if fresh and not Minimap_Folded then
    x, y = GetMinimapPingPosition()
  end
  local radius = MinimapFrame:GetWidth() / 2
  if x and x * x + y * y <= radius * radius then
    MinimapPing:ClearAllAnchors()
    MinimapPing:SetAnchor("CENTER", "CENTER", MinimapFrame, x, y)
    MinimapPing:Show()
  else
    MinimapPing:Hide()
  end
end

-- The game's clock below the minimap: its time in hours, minutes and seconds.
function Minimap_OnUpdate()
  local seconds = GetCurrentGameTime() or 0
  MinimapClock:SetText(string.format("%d:%02d:%02d", math.floor(seconds / 3600), math.floor(seconds / 60) % 60,
    seconds % 60))
end
