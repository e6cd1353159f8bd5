-- The friends list (O): the roles of the player's friends list with whether each is on line, as the social data
-- and the friends' notes give it, those pinned to the top first. A right click on a row pins it or lets it go; a
-- left click chooses it, Remove takes it off the list once the player says so, and Card shows what the friend's
-- client tells of it. Group, at the top, shows one group of the list or all. "/friend NAME" adds a player.
-- The box below the list holds the player's own introduction, which "About me" keeps.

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
    FriendsFrame_Note = nil
    FriendsFrameAbout:SetText(GetRoleIntroduce() or "")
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
  local shown = GetShownSocialGroup()
  for i = 1, GetFriendCount(FRIENDS_LIST) or 0 do
    local name, isOnline, top, group, _, place, role = GetFriendInfo(FRIENDS_LIST, i)
    if name and (shown == nil or group == shown) then
      local entry = {name = name, online = isOnline, top = top, place = place, role = role}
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

-- The name of the chosen role; it stays chosen while it is on the list.
FriendsFrame_Chosen = nil

function FriendsFrame_Choose(row)
  local entry = FriendsFrame_Shown[row]
  if entry then
    FriendsFrame_Chosen = entry.name
    FriendsFrame_Update()
  end
end

function FriendsFrame_AskRemove()
  local name = FriendsFrame_Chosen
  if not name then
    return
  end
  ConfirmDialog_Ask("Remove " .. name .. " from your friends list?", "Remove", function()
    -- The list may have moved while the question was open: the role is looked up again by its name.
    for _, entry in ipairs(Entries()) do
      if entry.name == name then
        DeleteFriend(FRIENDS_LIST, entry.place)
        break
      end
    end
    FriendsFrame_Chosen = nil
    FriendsFrame_Update()
  end)
end

-- The chosen friend's card.
function FriendsFrame_OpenCard()
  for _, entry in ipairs(Entries()) do
    if entry.name == FriendsFrame_Chosen then
      FriendCardFrame_Open(entry.name, entry.place, entry.role)
      return
    end
  end
end

-- The group button shows every group, then each group that has a name in turn; the zone keeps the choice.
function FriendsFrame_NextGroup()
  local shown = GetShownSocialGroup()
  local from = shown and shown + 1 or 0
  local next = nil
  for group = from, FRIEND_CARD_GROUPS - 1 do
    if GetSocialGroupName(group) then
      next = group
      break
    end
  end
  SetShownSocialGroup(next)
  FriendsFrame_Update()
end

-- What the status line says in place of the count, after the introduction was kept.
FriendsFrame_Note = nil

function FriendsFrame_SaveAbout()
  SetRoleIntroduce(FriendsFrameAbout:GetText() or "")
  FriendsFrameAbout:ClearFocus()
  FriendsFrame_Note = "Your introduction is kept."
  FriendsFrame_Update()
end

function FriendsFrame_Update()
  local entries = Entries()
  local count = #entries
  local online = 0
  local chosenListed = false
  FriendsFrame_Shown = {}
  for i = 1, FRIENDS_ROWS do
    local row = getglobal("FriendsFrameRow" .. i)
    local entry = entries[i]
    if entry then
      FriendsFrame_Shown[i] = entry
      local nameText = getglobal(row:GetName() .. "Name")
      local stateText = getglobal(row:GetName() .. "State")
      local pin = entry.top and "pinned, " or ""
      local color = entry.online and "|cff66ff66" or "|cff9a9a9a"
      if entry.online then
        online = online + 1
      end
      -- The chosen role's name is in gold.
      local chosen = entry.name == FriendsFrame_Chosen
      chosenListed = chosenListed or chosen
      nameText:SetText((chosen and "|cffffd200" or color) .. entry.name .. "|r")
      stateText:SetText(color .. pin .. (entry.online and "on line" or "off line") .. "|r")
      row:Show()
    else
      row:Hide()
    end
  end
  if not chosenListed then
    FriendsFrame_Chosen = nil
  end
  if FriendsFrame_Chosen then
    FriendsFrameRemove:Enable()
    FriendsFrameCard:Enable()
  else
    FriendsFrameRemove:Disable()
    FriendsFrameCard:Disable()
  end
  local shown = GetShownSocialGroup()
  local group = shown and ((GetSocialGroupName(shown) or "?") .. ": ") or ""
  if FriendsFrame_Note then
    FriendsFrameStatus:SetText(FriendsFrame_Note)
  elseif count == 0 then
    FriendsFrameStatus:SetText(group .. (shown and "nobody in this group." or "Nobody on your list yet."))
  else
    FriendsFrameStatus:SetText(group .. online .. " of " .. count .. " on line")
  end
end
