-- The house's friends: they are added by name and removed with their row's button; the owner's greeting, which a
-- visitor reads on opening a storage; and the latest of what the friends put into or took from the house.

HOUSE_FRIEND_ROWS = 3
HOUSE_FRIEND_LOG_ROWS = 4

function HouseFriendsFrame_OnLoad(frame)
  for _, event in ipairs({"HOUSES_FRIEND_CHANGED", "HOUSES_FRIEND_ITEM_LOG_CHANGED", "HOUSESFRAME_SHOW", "HOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function HouseFriendsFrame_OnEvent(event)
  if event == "HOUSESFRAME_HIDE" then
    HouseFriendsFrame:Hide()
  elseif HouseFriendsFrame:IsVisible() then
    HouseFriendsFrame_Update()
  end
end

function HouseFriendsFrame_OnShow()
  HouseFriendsFrame_Update()
end

function HouseFriendsFrame_Update()
  local count = Houses_GetFriendCount()
  for row = 1, HOUSE_FRIEND_ROWS do
    local dbid, name = Houses_GetFriendInfo(row)
    local label = getglobal("HouseFriendsFrameName" .. row)
    local remove = getglobal("HouseFriendsFrameRemove" .. row)
    if dbid then
      label:SetText(name ~= "" and name or "...")
      remove:Show()
    else
      label:SetText("")
      remove:Hide()
    end
  end
  local _, _, greeting = Houses_GetFriendRegard()
  HouseFriendsFrameGreetingLabel:SetText("Greeting: " .. (greeting ~= "" and greeting or "none"))
  if count > 0 then
    HouseFriendsFrameNone:Hide()
  else
    HouseFriendsFrameNone:Show()
  end
  -- The newest entries, the oldest of them first.
  local logged = Houses_GetItemLogCount()
  local first = math.max(1, logged - HOUSE_FRIEND_LOG_ROWS + 1)
  for row = 1, HOUSE_FRIEND_LOG_ROWS do
    local text = ""
    local _, name, link, itemCount = Houses_GetFriendItemLog(first + row - 1)
    if link then
      local verb = itemCount < 0 and " took " or " put in "
      text = (name ~= "" and name or "...") .. verb .. math.abs(itemCount) .. " " .. (link ~= "" and link or "?")
    end
    getglobal("HouseFriendsFrameLog" .. row):SetText(text)
  end
end

function HouseFriendsFrame_Add()
  local name = HouseFriendsFrameNewName:GetText() or ""
  if name ~= "" then
    Houses_AddFriend(name)
    HouseFriendsFrameNewName:SetText("")
    HouseFriendsFrameNewName:ClearFocus()
  end
end

function HouseFriendsFrame_Remove(row)
  local dbid = Houses_GetFriendInfo(row)
  if dbid then
    Houses_DelFriend(dbid)
  end
end

-- Only the greeting is changed; the other two texts go back as they are.
function HouseFriendsFrame_SetGreeting()
  local first, second = Houses_GetFriendRegard()
  local greeting = HouseFriendsFrameGreeting:GetText() or ""
  if greeting ~= "" then
    Houses_SetFriendRegard(first, second, greeting)
    HouseFriendsFrameGreeting:SetText("")
  end
  HouseFriendsFrameGreeting:ClearFocus()
end
