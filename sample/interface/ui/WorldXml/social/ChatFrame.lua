-- The chat log and its input line.

-- The colour of each kind of line, and how a line of that kind starts.
CHAT_KINDS = {
  CHAT_MSG_SAY = { 1, 1, 1, "%s: " },
  CHAT_MSG_YELL = { 1, 0.25, 0.25, "%s yells: " },
  CHAT_MSG_WHISPER = { 1, 0.5, 1, "%s whispers: " },
  CHAT_MSG_WHISPER_INFORM = { 1, 0.5, 1, "To %s: " },
  CHAT_MSG_WHISPER_OFFLINE = { 1, 0.5, 1, "%s whispered while you were away: " },
  CHAT_MSG_ZONE = { 1, 0.75, 0.5, "[Zone] %s: " },
  CHAT_MSG_CHANNEL = { 1, 0.75, 0.75, "%s: " },
  CHAT_MSG_PARTY = { 0.67, 0.67, 1, "[Party] %s: " },
  CHAT_MSG_BG = { 1, 0.5, 0.2, "[Battleground] %s: " },
  CHAT_MSG_GUILD = { 0.25, 1, 0.25, "[Guild] %s: " },
  CHAT_MSG_SYSTEM = { 1, 1, 0, "" },
  CHAT_MSG_SYSTEM_GET = { 0.4, 1, 0.4, "" },
  CHAT_MSG_SYSTEM_VALUE = { 1, 1, 0.6, "" },
  CHAT_MSG_EMOTE = { 1, 0.5, 0.25, "" },
  CHAT_MSG_COMBAT = { 0.95, 0.85, 0.7, "" },
  CHAT_MSG_GM_TALK = { 0.3, 0.9, 1, "" },
}

function ChatFrame_OnLoad(this)
  this:EnableHyperlink(true)
  for event in pairs(CHAT_KINDS) do
    this:RegisterEvent(event)
  end
  this:RegisterEvent("UPDATE_CHAT_FRAMES")
end

-- The name of the chat room whose channel has that number, or nil.
function ChatFrame_RoomOfNumber(number)
  for room = 1, CHAT_ROOMS or 0 do
    if number and GetChatRoomNumber(room) == number then
      return CRG_GetChannelName(room)
    end
  end
  return nil
end

-- The chat's channels are numbered afresh: the log says what each room's number is now.
local function ShowChannelNumbers()
  local rooms = {}
  for room = 1, CHAT_ROOMS or 0 do
    local number = GetChatRoomNumber(room)
    if number then
      table.insert(rooms, {number, CRG_GetChannelName(room)})
    end
  end
  if #rooms == 0 then
    return
  end
  table.sort(rooms, function(a, b) return a[1] < b[1] end)
  for index, room in ipairs(rooms) do
    rooms[index] = room[1] .. ". " .. room[2]
  end
  ChatFrame1:AddMessage("Chat rooms: " .. table.concat(rooms, ", "), 1, 1, 0)
end

-- The last line that each player said, for a spam report from the player's menu.
ChatFrame_LastLines = {}

function ChatFrame_OnEvent(event)
  if event == "UPDATE_CHAT_FRAMES" then
    ShowChannelNumbers()
    return
  end
  local kind = CHAT_KINDS[event]
  if not kind then
    return
  end
  local sender = arg2 or ""
  if sender ~= "" and arg1 then
    ChatFrame_LastLines[sender] = arg1
  end
  local prefix = ""
  if kind[4] ~= "" and sender ~= "" then
    prefix = string.format(kind[4], sender)
  end
  if event == "CHAT_MSG_CHANNEL" then
    local room = ChatFrame_RoomOfNumber(arg3)
    if room then
      prefix = "[" .. arg3 .. ". " .. room .. "] " .. prefix
    end
  end
  ChatFrame1:AddMessage(prefix .. (arg1 or ""), kind[1], kind[2], kind[3])
end

-- A click on a link in the chat: a speaker's name starts a whisper to that player; an item's, a skill's or a quest's
-- link shows what it links to beside the chat, until the pointer leaves the link.
function ChatFrame_OnHyperlinkClick(link)
  local kind, data = ParseHyperlink(link)
  if kind == "player" and data ~= "" then
    ChatInput_Open()
    ChatInput:SetText("/w " .. data .. " ")
  elseif kind == "item" or kind == "skill" or kind == "quest" then
    GameTooltip:SetOwner(ChatPanel, "ANCHOR_RIGHT")
    GameTooltip:SetHyperLink(link)
  end
end

-- The log fills the panel, less the input line's room at its foot while the line is open.
local LOG_INSET, LOG_FOOT = 8, 6
local function FitLog(inputOpen)
  local foot = inputOpen and ChatInputFrame:GetHeight() or LOG_FOOT
  ChatFrame1:ClearAllAnchors()
  ChatFrame1:SetAnchor("TOPLEFT", "TOPLEFT", ChatPanel, LOG_INSET, LOG_INSET)
  ChatFrame1:SetAnchor("BOTTOMRIGHT", "BOTTOMRIGHT", ChatPanel, -LOG_INSET, -foot)
end

function ChatInput_Open()
  FitLog(true)
  ChatInputFrame:Show()
  ChatInput:SetText("")
  ChatInput:SetFocus()
end

function ChatInput_Close()
  ChatInput:SetText("")
  ChatInput:ClearFocus()
  ChatInputFrame:Hide()
  FitLog(false)
end

-- A few commands of the line itself, each given the rest of the line; the client's input line takes the rest, its
-- own commands and the talk.
CHAT_COMMANDS = {
  -- "/logout" camps; "/logout now" leaves at once, through the client's own command.
  logout = function(rest)
    if string.lower(rest) == "now" then SendChatMessage("/logout") else Logout() end
  end,
  quit = function() QuitGame() end,
  duel = function(rest)
    local unit = ChatInput_UnitNamed(rest, "Select a player to duel first.")
    if unit then StartDuelUnit(unit) end
  end,
  trade = function(rest) TradeFrame_AskUnit(rest) end,
  macro = function() MacroFrame_Toggle() end,
  cast = function(rest) CastSpellByName(rest) end,
  use = function(rest) if rest ~= "" then UseItemByName(rest) end end,
  e = function(rest) ChatInput_Emote(rest) end,
  emote = function(rest) ChatInput_Emote(rest) end,
  invite = function(rest) InviteByName(rest) end,
  join = function(rest) if rest ~= "" then SendPartyJoinMsg(rest) end end,
  leave = function() LeaveParty() end,
  rooms = function() ChatRoomFrame_Toggle() end,
  talk = function(rest) TalkWindow_Open(rest) end,
  kick = function(rest) if rest ~= "" then UninviteByName(rest) end end,
  friend = function(rest) if rest ~= "" then AddFriend(rest) end end,
  ranking = function() RankingFrame_Toggle() end,
  scores = function() ScoreBoardFrame_Toggle() end,
  s = function(rest) ChatInput_Talk(rest, "SAY") end,
  say = function(rest) ChatInput_Talk(rest, "SAY") end,
  y = function(rest) ChatInput_Talk(rest, "YELL") end,
  yell = function(rest) ChatInput_Talk(rest, "YELL") end,
  p = function(rest) ChatInput_Talk(rest, "PARTY") end,
  party = function(rest) ChatInput_Talk(rest, "PARTY") end,
  g = function(rest) ChatInput_Talk(rest, "GUILD") end,
  guild = function(rest) ChatInput_Talk(rest, "GUILD") end,
  z = function(rest) ChatInput_Talk(rest, "ZONE") end,
  zone = function(rest) ChatInput_Talk(rest, "ZONE") end,
  w = function(rest) ChatInput_Whisper(rest) end,
  whisper = function(rest) ChatInput_Whisper(rest) end,
  who = function(rest)
    if rest == "" then rest = UnitName("target") or "" end
    if rest ~= "" then AskPlayerInfo(rest) end
  end,
}

-- "/e wave": the emote whose word it is, as the emote table names them; a word of no emote says so.
function ChatInput_Emote(word)
  local wanted = string.lower(word or "")
  for i = 0, (GetEmoteInfoCount() or 0) - 1 do
    local id, _, token = GetEmoteInfo(i)
    if token and string.lower(token) == wanted then
      DoEmote(id)
      return
    end
  end
  ChatFrame1:AddMessage("There is no emote \"" .. (word or "") .. "\".", 1, 1, 0)
end

-- "/p text" and its kin: the text to a channel.
function ChatInput_Talk(text, kind)
  if text ~= "" then SendChatMessage(text, kind) end
end

-- A line of the interface's own in the chat log, in the colour of the system's lines.
function ChatInput_Tell(text)
  ChatFrame1:AddMessage(text, 1, 1, 0)
end

-- The unit that a command names: the target when the command names nobody, else the target, the unit under the
-- pointer or the party member of that name. When there is none, the player is told why, with `unnamed` for a
-- command that named nobody.
function ChatInput_UnitNamed(name, unnamed)
  if name == "" then
    if UnitName("target") then return "target" end
    ChatInput_Tell(unnamed)
    return nil
  end
  local wanted = string.lower(name)
  for _, unit in ipairs({"target", "mouseover", "party1", "party2", "party3", "party4"}) do
    local found = UnitName(unit)
    if found and string.lower(found) == wanted then return unit end
  end
  ChatInput_Tell(string.format("Click %s first to choose them, or take them into your party.", name))
  return nil
end

-- "/w Name text": the text to that player alone.
function ChatInput_Whisper(rest)
  local name, text = string.match(rest, "^(%S+)%s+(.+)$")
  if name then SendChatMessage(text, "WHISPER", name) end
end

function ChatInput_Send()
  local text = ChatInput:GetText()
  ChatInput_Close()
  if text == "" then
    return
  end
  local command, rest = string.match(text, "^/(%a+)%s*(.-)%s*$")
  if command and CHAT_COMMANDS[string.lower(command)] then
    CHAT_COMMANDS[string.lower(command)](rest)
    return
  end
  SendChatMessage(text)
end
