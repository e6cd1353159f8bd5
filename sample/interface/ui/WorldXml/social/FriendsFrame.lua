-- The friends list (O): the roles of the player's friends list with whether each is on line, as the social data
-- and the friends' notes give it, those pinned to the top first. A right click on a row pins it or lets it go;
-- "/friend NAME" adds a player.

FRIENDS_ROWS = 6
FRIENDS_LIST = 0
FRIENDS_PERIOD = 0.5
FriendsFrame_Waited = 0

function FriendsFrame_OnLoad(frame)
  frame:RegisterEvent("RESET_FRIEND")
end

function FriendsFrame_Toggle()
  if FriendsFrame:IsVisible() then
    FriendsFrame:Hide()
  else
    FriendsFrame:Show()
    FriendsFrame_Update()
  end
end

function FriendsFrame_OnEvent(event)
  if FriendsFrame:IsVisible() then
    FriendsFrame_Update()
  end
end

-- A friend's note comes with no event for the window: the open list looks again now and then.
function FriendsFrame_OnUpdate(elapsed)
  FriendsFrame_Waited = FriendsFrame_Waited + (elapsed or 0)
  if FriendsFrame_Waited < FRIENDS_PERIOD then
    return
  end
  FriendsFrame_Waited = 0
  FriendsFrame_Update()
end

-- The list's roles, the pinned first, each with its place in the list as SetFriendTop takes it.
local function Entries()
  local pinned, others = {}, {}
  for i = 1, GetFriendCount(FRIENDS_LIST) or 0 do
    local name, isOnline, top, _, _, place = GetFriendInfo(FRIENDS_LIST, i)
    if name then
      local entry = {name = name, online = isOnline, top = top, place = place}
      table.insert(top and pinned or others, entry)
    end
  end
  for _, entry in ipairs(others) do
    table.insert(pinned, entry)
  end
  return pinned
end

FriendsFrame_Shown = {}

function FriendsFrame_TogglePin(row)
  local entry = FriendsFrame_Shown[row]
  if entry then
    SetFriendTop(FRIENDS_LIST, entry.place, not entry.top)
    FriendsFrame_Update()
  end
end

function FriendsFrame_Update()
  local entries = Entries()
  local count = #entries
  local online = 0
  FriendsFrame_Shown = {}
  for i = 1, FRIENDS_ROWS do
    local row = getglobal("FriendsFrameRow" .. i)
    local entry = entries[i]
    if entry then
      FriendsFrame_Shown[i] = entry
      local nameText = getglobal(row:GetName() .. "Name")
      local stateText = getglobal(row:GetName() .. "State")
      local pin = entry.top and "pinned, " or ""
      if entry.online then
        online = online + 1
        nameText:SetText("|cff66ff66" .. entry.name .. "|r")
        stateText:SetText("|cff66ff66" .. pin .. "on line|r")
      else
        nameText:SetText("|cff9a9a9a" .. entry.name .. "|r")
        stateText:SetText("|cff9a9a9a" .. pin .. "off line|r")
      end
      row:Show()
    else
      row:Hide()
    end
  end
  if count == 0 then
    FriendsFrameStatus:SetText("Nobody on your list yet.")
  else
    FriendsFrameStatus:SetText(online .. " of " .. count .. " on line")
  end
end
