-- The friends list (O): the roles of the player's friends list with whether each is on line, as the social data
-- and the friends' notes give it. "/friend NAME" adds a player.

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

function FriendsFrame_Update()
  local count = GetFriendCount(FRIENDS_LIST) or 0
  local online = 0
  for i = 1, FRIENDS_ROWS do
    local row = getglobal("FriendsFrameRow" .. i)
    local name, isOnline = GetFriendInfo(FRIENDS_LIST, i)
    if name then
      local nameText = getglobal(row:GetName() .. "Name")
      local stateText = getglobal(row:GetName() .. "State")
      if isOnline then
        online = online + 1
        nameText:SetText("|cff66ff66" .. name .. "|r")
        stateText:SetText("|cff66ff66on line|r")
      else
        nameText:SetText("|cff9a9a9a" .. name .. "|r")
        stateText:SetText("|cff9a9a9aoff line|r")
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
