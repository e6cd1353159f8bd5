-- The chat rooms (Y or "/rooms"). A room is a channel behind a password: Create makes one with
-- the name and password typed below (the player owns it), Join enters one, Leave leaves the chosen one, and Lock
-- lets nobody more join it. The right side lists the chosen room's members, or, under "Invite list", the friends,
-- guild and party members who are not in it, ticked with a click and invited with Invite; the buttons below tick
-- every one of a kind at once. Invite beside Leave invites the player named in the box instead. The room's last lines
-- show under the rooms in its own size (A- and A+), and Say says the text of the line at the foot in it. A click on a
-- member chooses it, and its owner may hand the room over to it with "Make owner".

CHAT_ROOMS = 10
CHAT_ROOM_SIDE_ROWS = 8
CHAT_ROOM_LINES = 3
CHAT_ROOM_LINE_LENGTH = 38
local MEMBER_COLOR = {0.9, 0.9, 0.9}
local OWNER_COLOR = {1, 0.85, 0.3}
local TICKED_COLOR = {0.5, 1, 0.5}
local UNTICKED_COLOR = {0.6, 0.6, 0.6}
local KIND_NAMES = {"friend", "family", "guild", "party"}

ChatRoom_Chosen = nil
-- The member chosen in the list, by name.
ChatRoom_ChosenMember = nil
local CHOSEN_COLOR = {0.5, 0.85, 1}
ChatRoom_Candidates = false
ChatRoom_Note = nil
ChatRoom_Options = {}
ChatRoom_Invitation = nil
ChatRoom_ShownSize = nil
-- The last lines of each room, by the room's name: the chat numbers its channels afresh when it is reset.
ChatRoom_Lines = {}
local Waited = 0

function ChatRoomFrame_Toggle()
  if ChatRoomFrame:IsVisible() then
    ChatRoomFrame:Hide()
  else
    ChatRoom_Note = nil
    ChatRoomFrame:Show()
  end
end

function ChatRoom_OnLoad(frame)
  for _, event in ipairs({"CHAT_MSG_CHANNEL", "CHAT_MSG_CHANNEL_CREATE", "CHAT_MSG_CHANNEL_JOIN", "CRG_UPDATE_LIST",
                          "INVITE_TO_CHANNEL", "CHAT_MSG_SYSTEM", "UPDATE_CHAT_FRAMES"}) do
    frame:RegisterEvent(event)
  end
end

local function RoomName(room)
  return CRG_GetChannelName(room)
end

function ChatRoom_OnEvent(event)
  if event == "CHAT_MSG_CHANNEL" then
    local room = ChatFrame_RoomOfNumber(arg3)
    if room then
      local lines = ChatRoom_Lines[room] or {}
      local sender = arg4 or ""
      table.insert(lines, (sender ~= "" and (sender .. ": ") or "") .. (arg1 or ""))
      while #lines > CHAT_ROOM_LINES do
        table.remove(lines, 1)
      end
      ChatRoom_Lines[room] = lines
    end
  elseif event == "CHAT_MSG_CHANNEL_CREATE" or event == "CHAT_MSG_CHANNEL_JOIN" then
    -- The room just made or joined is chosen, and who is in it asked for.
    for room = 1, CHAT_ROOMS do
      if GetChatRoomNumber(room) == arg1 then
        ChatRoom_Chosen = room
        ChatRoom_Candidates = false
        ListChatRoomMembers(room)
      end
    end
  elseif event == "INVITE_TO_CHANNEL" then
    ChatRoom_Invitation = {channel = arg1, password = arg2}
    ChatRoomInviteFrameText:SetText(string.format("%s invites you into the room %s.", arg3 or "", arg1 or ""))
    ChatRoomInviteFrame:Show()
  elseif event == "CHAT_MSG_SYSTEM" then
    ChatRoom_Note = nil
  end
  ChatRoom_Refresh()
end

function ChatRoomInvite_Answer(join)
  ChatRoomInviteFrame:Hide()
  if join and ChatRoom_Invitation then
    JoinChatRoom(ChatRoom_Invitation.channel, ChatRoom_Invitation.password)
  end
  ChatRoom_Invitation = nil
end

-- Members come and go with no event of their own: the open window looks again now and then.
function ChatRoom_OnUpdate(elapsed)
  Waited = Waited + (elapsed or 0)
  if Waited >= 0.5 then
    Waited = 0
    ChatRoom_Refresh()
  end
end

local function Row(prefix, index)
  local row = getglobal("ChatRoomFrame" .. prefix .. index)
  return row, getglobal(row:GetName() .. "Name")
end

local function Shorten(text)
  if string.len(text) > CHAT_ROOM_LINE_LENGTH then
    return string.sub(text, 1, CHAT_ROOM_LINE_LENGTH - 3) .. "..."
  end
  return text
end

local function ShowRooms()
  for room = 1, CHAT_ROOMS do
    local row, label = Row("Room", room)
    local name = RoomName(room)
    if name then
      -- The number of the room's channel, as the chat's lines show it.
      label:SetText((GetChatRoomNumber(room) or room) .. ". " .. name .. " (" .. (CRG_MemberGetCount(room) or 0) .. ")")
      if room == ChatRoom_Chosen then row:LockHighlight() else row:UnlockHighlight() end
      row:Show()
    else
      row:Hide()
    end
  end
end

local function ShowMembers(room)
  local owner = CRG_GetChannelOwner(room) or ""
  ChatRoomFrameSideTitle:SetText("Members")
  for index = 1, CHAT_ROOM_SIDE_ROWS do
    local row, label = Row("Side", index)
    local name = CRG_MemberGetName(room, index)
    if name then
      local color = name == owner and OWNER_COLOR or (name == ChatRoom_ChosenMember and CHOSEN_COLOR or MEMBER_COLOR)
      label:SetText(name .. (name == owner and "  (owner)" or ""))
      label:SetColor(color[1], color[2], color[3])
      row:Show()
    else
      row:Hide()
    end
  end
end

local function ShowCandidates()
  local count = CRG_ListGetCount() or 0
  ChatRoomFrameSideTitle:SetText(count > 0 and "Tick whom to invite" or "Nobody to invite")
  for index = 1, CHAT_ROOM_SIDE_ROWS do
    local row, label = Row("Side", index)
    local kind, _, name, ticked, online = CRG_ListGetInfo(index)
    if index <= count and kind and kind > 0 then
      local color = ticked and TICKED_COLOR or UNTICKED_COLOR
      label:SetText((ticked and "[x] " or "[ ] ") .. name .. " (" .. (KIND_NAMES[kind] or "") ..
        (online == 1 and "" or ", off line") .. ")")
      label:SetColor(color[1], color[2], color[3])
      row:Show()
    else
      row:Hide()
    end
  end
end

local function ShowOption(button, option, text)
  getglobal(button:GetName() .. "Text"):SetText((ChatRoom_Options[option] and "[x] " or "[ ] ") .. text)
end

function ChatRoom_Refresh()
  if not ChatRoomFrame:IsVisible() then
    return
  end
  if ChatRoom_Chosen and not RoomName(ChatRoom_Chosen) then
    ChatRoom_Chosen = nil
    ChatRoom_Candidates = false
  end
  ShowRooms()
  local room = ChatRoom_Chosen
  if room then
    if ChatRoom_Candidates then ShowCandidates() else ShowMembers(room) end
    local password = CRG_GetChannelPass(room) or ""
    ChatRoomFrameOwner:SetText("Owner: " .. (CRG_GetChannelOwner(room) or "") ..
      "   Password: " .. string.rep("*", string.len(password)))
  else
    ChatRoomFrameSideTitle:SetText("Choose a room")
    for index = 1, CHAT_ROOM_SIDE_ROWS do
      Row("Side", index):Hide()
    end
    ChatRoomFrameOwner:SetText("")
  end
  local lines = room and ChatRoom_Lines[RoomName(room)] or {}
  local size = room and CRG_GetMsnFontSize(room) or 10
  for index = 1, CHAT_ROOM_LINES do
    local line = getglobal("ChatRoomFrameLine" .. index)
    if ChatRoom_ShownSize ~= size then
      line:SetFontSize(size)
    end
    line:SetText(Shorten(lines[index] or ""))
  end
  ChatRoom_ShownSize = size
  for _, name in ipairs({"Leave", "Lock", "Invite", "Say", "Members", "Candidates", "InviteTicked", "Smaller",
                         "Larger", "MakeOwner"}) do
    local button = getglobal("ChatRoomFrame" .. name)
    if room then button:Enable() else button:Disable() end
  end
  ShowOption(ChatRoomFrameTickFriends, 1, "Friends")
  ShowOption(ChatRoomFrameTickGuild, 3, "Guild")
  ShowOption(ChatRoomFrameTickParty, 4, "Party")
  ShowOption(ChatRoomFrameTickOffline, 6, "Off line")
  ChatRoomFrameStatus:SetText(ChatRoom_Note or (room and ("Room " .. RoomName(room) .. ", size " .. size) or
    "Type a room's name and password to make or join it."))
end

function ChatRoom_Choose(room)
  ChatRoom_Chosen = RoomName(room) and room or nil
  ChatRoom_ChosenMember = nil
  ChatRoom_Candidates = false
  ChatRoom_Note = nil
  if ChatRoom_Chosen then
    ListChatRoomMembers(room)
  end
  ChatRoom_Refresh()
end

function ChatRoom_ShowMembers()
  ChatRoom_Candidates = false
  if ChatRoom_Chosen then ListChatRoomMembers(ChatRoom_Chosen) end
  ChatRoom_Refresh()
end

function ChatRoom_ShowCandidates()
  if ChatRoom_Chosen then
    ChatRoom_Candidates = true
    CRG_ListReflash(ChatRoom_Chosen)
  end
  ChatRoom_Refresh()
end

function ChatRoom_SideClick(index)
  if ChatRoom_Candidates then
    CRG_ListSetToggle(index)
  elseif ChatRoom_Chosen then
    ChatRoom_ChosenMember = CRG_MemberGetName(ChatRoom_Chosen, index)
  end
  ChatRoom_Refresh()
end

-- The room's owner hands it over to the chosen member; the room's new owner shows once the server has it.
local MANAGER_REFUSALS = {
  [-1] = "Choose a member of a room first.",
  [-2] = "Only the room's owner can hand it over.",
  [-3] = "You own the room already.",
}

function ChatRoom_MakeOwner()
  local room = ChatRoom_Chosen
  if not room or ChatRoom_Candidates or not ChatRoom_ChosenMember then
    ChatRoom_Note = MANAGER_REFUSALS[-1]
  else
    local result = CRG_SetChannelManager(room, ChatRoom_ChosenMember)
    ChatRoom_Note = MANAGER_REFUSALS[result] or ("The room is handed over to " .. ChatRoom_ChosenMember .. ".")
  end
  ChatRoom_Refresh()
end

function ChatRoom_InviteTicked()
  if ChatRoom_Candidates then
    CRG_InviteListOK()
    ChatRoom_Note = "The ticked players are invited."
    CRG_ListReflash(ChatRoom_Chosen)
  end
  ChatRoom_Refresh()
end

-- Each option ticks a kind of player in the invite list from now on.
function ChatRoom_ToggleOption(option)
  ChatRoom_Options[option] = not ChatRoom_Options[option]
  CRG_SetAutoCheck(option, ChatRoom_Options[option] and true or false)
  if ChatRoom_Candidates and ChatRoom_Chosen then
    CRG_ListReflash(ChatRoom_Chosen)
  end
  ChatRoom_Refresh()
end

function ChatRoom_FontSize(step)
  local room = ChatRoom_Chosen
  if room then
    local size = math.max(8, math.min(20, (CRG_GetMsnFontSize(room) or 10) + step))
    CRG_SetMsnFontSize(room, size)
  end
  ChatRoom_Refresh()
end

local function Typed()
  return ChatRoomFrameName:GetText() or "", ChatRoomFramePassword:GetText() or ""
end

function ChatRoom_Create()
  local name, password = Typed()
  if not CreateChatRoom(name, password) then
    ChatRoom_Note = "A room needs a name and a password."
  end
  ChatRoom_Refresh()
end

function ChatRoom_Join()
  local name, password = Typed()
  if not JoinChatRoom(name, password) then
    ChatRoom_Note = "Type the room's name and its password."
  end
  ChatRoom_Refresh()
end

function ChatRoom_Leave()
  if ChatRoom_Chosen then LeaveChatRoom(ChatRoom_Chosen) end
end

ChatRoom_Locked = {}

function ChatRoom_Lock()
  local room = ChatRoom_Chosen
  if room then
    local name = RoomName(room)
    ChatRoom_Locked[name] = not ChatRoom_Locked[name]
    LockChatRoom(room, ChatRoom_Locked[name])
  end
end

-- Invites the player named in the room box into the chosen room.
function ChatRoom_Invite()
  local name = Typed()
  if ChatRoom_Chosen and name ~= "" then
    CRG_InviteChannel(ChatRoom_Chosen, name)
    ChatRoom_Note = name .. " is invited into " .. RoomName(ChatRoom_Chosen) .. "."
    ChatRoomFrameName:SetText("")
  end
  ChatRoom_Refresh()
end

function ChatRoom_Say()
  local text = ChatRoomFrameText:GetText() or ""
  if ChatRoom_Chosen and text ~= "" then
    SayInChatRoom(ChatRoom_Chosen, text)
    ChatRoomFrameText:SetText("")
  end
  ChatRoomFrameText:ClearFocus()
end
