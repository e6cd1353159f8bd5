-- A friend's card (Card on the friends list): asks the friend's client for its player's record and figure and shows
-- them as they come; Teach asks to become the friend's teacher and Court to become its lover, the answer a line of
-- the chat; Group moves the friend into the next group of the list.

FRIEND_CARD_TEACHER = 5
FRIEND_CARD_LOVER = 8
FRIEND_CARD_GROUPS = 10

-- The friend on the card: its name, its place in the list and its role id.
FriendCard_Name = nil
FriendCard_Place = nil
FriendCard_Role = nil

function FriendCardFrame_OnLoad(frame)
  frame:RegisterEvent("RESET_FRIEND")
  frame:RegisterEvent("PLAYER_MODEL_INFO_READY")
end

function FriendCardFrame_Open(name, place, role)
  FriendCard_Name, FriendCard_Place, FriendCard_Role = name, place, role
  FriendCardFrameTitle:SetText(name)
  FriendCardFrameClass:SetText("|cff9a9a9aAsking " .. name .. "...|r")
  FriendCardFrameGuild:SetText("")
  FriendCardFrameNote:SetText("")
  FriendCardFrameModel:Hide()
  FriendCardFrame:Show()
  FriendCardFrame_Update()
  AskPlayerSocialInfo(name)
  AskPlayerModel(name)
end

function FriendCardFrame_OnEvent(event)
  if not FriendCardFrame:IsVisible() then
    return
  end
  if event == "PLAYER_MODEL_INFO_READY" then
    if FriendCard_Role and FriendCardFrameModel:SetPlayerModel(FriendCard_Role) then
      FriendCardFrameModel:Show()
    end
  else
    FriendCardFrame_Update()
  end
end

-- The friend's group, as its entry of the list holds it.
local function FriendGroup()
  for i = 1, GetFriendCount(FRIENDS_LIST) or 0 do
    local name, _, _, group, _, place = GetFriendInfo(FRIENDS_LIST, i)
    if place == FriendCard_Place and name == FriendCard_Name then
      return group
    end
  end
  return nil
end

function FriendCardFrame_Update()
  local name = FriendCard_Name
  if not name then
    return
  end
  local class, level, subClass, subLevel, guild, note = GetPlayerSocialInfo(name)
  if class then
    local line = class .. " " .. level
    if subClass ~= "" then
      line = line .. " / " .. subClass .. " " .. subLevel
    end
    FriendCardFrameClass:SetText("|cffe6ebf5" .. line .. "|r")
    FriendCardFrameGuild:SetText(guild ~= "" and ("|cff8fd18f<" .. guild .. ">|r") or "|cff9a9a9aNo guild|r")
    FriendCardFrameNote:SetText(note ~= "" and ("\"" .. note .. "\"") or "|cff9a9a9aNo introduction|r")
  end
  local group = FriendGroup()
  local groupName = group and GetSocialGroupName(group)
  FriendCardFrameGroup:SetText("Group: " .. (groupName or "none"))
end

function FriendCardFrame_Ask(relation)
  if FriendCard_Name then
    RequestRelation(FriendCard_Name, relation)
  end
end

-- The next group that has a name, after the friend's own; the friends list follows.
function FriendCardFrame_NextGroup()
  local group = FriendGroup()
  if not group then
    return
  end
  for step = 1, FRIEND_CARD_GROUPS - 1 do
    local next = (group + step) % FRIEND_CARD_GROUPS
    if GetSocialGroupName(next) then
      SetFriendGroup(FRIENDS_LIST, FriendCard_Place, next)
      break
    end
  end
  FriendCardFrame_Update()
  if FriendsFrame:IsVisible() then
    FriendsFrame_Update()
  end
end
