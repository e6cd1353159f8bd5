-- The minimap: set up once the world's interface stands, zoomed by its buttons and by the keys of the zoom.

MINIMAP_ICONS = 24
Minimap_ZoomLevel = 1

function Minimap_OnEvent(event)
  if event == "VARIABLES_LOADED" or event == "PLAYER_ENTERING_WORLD" then
    InitializeMiniMap("MinimapFrame", "interface\\sample\\minimapmask", "MinimapArrow", "MinimapCircle",
      "MinimapIcon", MINIMAP_ICONS)
    SetMiniMapZoomValue(Minimap_ZoomLevel)
  end
  -- Where there is no map the minimap shows no ground, until a place with a map is reached.
  if event == "MAP_DISABLE" or event == "MAP_ENABLE" then
    Minimap_NoMap = event == "MAP_DISABLE"
    Minimap_ShowGround()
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
  ChannelMenuFrame:Hide()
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

-- Folding hides the ground and the icons and leaves the zone's name and the buttons; so does a place without a map.
Minimap_Folded = false
Minimap_NoMap = false

function Minimap_ShowGround()
  local shown = not Minimap_Folded and not Minimap_NoMap
  SetMiniMapVisible(shown and 1 or 0)
  if shown then
    MinimapFrameBack:Show()
  else
    MinimapFrameBack:Hide()
  end
end

function Minimap_Fold()
  Minimap_Folded = not Minimap_Folded
  MinimapFoldButton:SetText(Minimap_Folded and "+" or "-")
  Minimap_ShowGround()
  WorldMap_PlacePing()
end

-- A click on the ground pings the place, for the party to see.
function Minimap_OnClick(frame, key)
  if key ~= "LBUTTON" or Minimap_Folded or Minimap_NoMap then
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
  if fresh and not Minimap_Folded and not Minimap_NoMap then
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

-- The zone's channels. The button at the minimap's foot names the one the player stands in and opens the list of
-- them all; a move into another waits in a dialog that counts the seconds down and lets the player stay.
CHANNEL_MENU_ROWS = 5
ChannelMove_Left = 0
-- The channel that the player asked to go into, which the dialog names.
ChannelMove_To = nil
-- The channel that the player stands in, as the dialog was told it.
ChannelMove_From = nil

function ChannelButton_Refresh()
  MinimapChannelButton:SetText("Ch " .. (GetCurrentParallelID() or 1))
end

function ChannelMenu_Toggle()
  if ChannelMenuFrame:IsVisible() then
    ChannelMenuFrame:Hide()
    return
  end
  MinimapOptionsFrame:Hide()
  local current = GetCurrentParallelID() or 1
  local count = math.min(math.max(GetNumZoneChannels() or 0, current), CHANNEL_MENU_ROWS)
  for i = 1, CHANNEL_MENU_ROWS do
    local button = getglobal("ChannelMenuButton" .. i)
    if i <= count then
      button:SetText(i == current and string.format("Channel %d (here)", i) or string.format("Channel %d", i))
      -- While a move counts down, the list is only shown: Stay calls that move off first.
      if i ~= current and IsZoneChannelOnLine(i) and not ChannelMoveFrame:IsVisible() then
        button:Enable()
      else
        button:Disable()
      end
      button:Show()
    else
      button:Hide()
    end
  end
  ChannelMenuFrame:SetHeight(32 + count * 26 + 8)
  ChannelMenuFrame:Show()
end

-- Into another channel, from the list or after the party's leader: the zone says whether there is room.
function Channel_Move(number)
  ChannelMenuFrame:Hide()
  -- A second ask would be refused while the first move waits, and the refusal would leave Stay nothing to call off.
  if ChannelMoveFrame:IsVisible() then return end
  ChannelMove_To = number
  ChangeParallelID(number)
end

local function ChannelMove_Show()
  local seconds = math.ceil(ChannelMove_Left)
  if ChannelMove_To then
    ChannelMoveFrameText:SetText(string.format("Moving to channel %d in %d seconds", ChannelMove_To, seconds))
  else
    ChannelMoveFrameText:SetText(string.format("Leaving channel %d in %d seconds", ChannelMove_From or 1, seconds))
  end
end

function ChannelMove_OnEvent(event)
  if event == "FORCE_DIALOG_SHOW" and arg1 == "PARALLEL" then
    ChannelMove_Left = tonumber(arg2) or 0
    ChannelMove_From = tonumber(arg3)
    ChannelMove_Show()
    ChannelMoveFrame:Show()
  elseif event == "FORCE_DIALOG_HIDE" then
    ChannelMoveFrame:Hide()
    ChannelMove_To = nil
  elseif event == "UPDATE_PARALLEL" or event == "PLAYER_ENTERING_WORLD" then
    -- The player stands in the new channel: the move is over.
    if event == "UPDATE_PARALLEL" then
      ChannelMoveFrame:Hide()
      ChannelMove_To = nil
    end
    ChannelButton_Refresh()
  end
end

function ChannelMove_OnUpdate(elapsed)
  ChannelMove_Left = math.max(ChannelMove_Left - (elapsed or 0), 0)
  ChannelMove_Show()
end
