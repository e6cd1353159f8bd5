-- The menu bar along the bottom edge: a button for each main window, labelled with the key that opens it, which
-- does what the key does. It also keeps the order in which the windows were opened: a window that opens comes to
-- the front of the others of its kind, as does one that is clicked, and Escape closes the one in front.

local function ToggleGameMenu()
  ToggleFrame(GameMenuFrame)
end

MenuBar_Entries = {
  {label = "Char", key = "C", action = "TOGGLECHARACTER0", open = function() ToggleCharacter() end},
  {label = "Bag", key = "B", action = "TOGGLEBACKPACK", open = function() ToggleBackpack() end},
  {label = "Skills", key = "K", action = "TOGGLESPELLBOOK", open = function() SkillBook_Toggle() end},
  {label = "Quests", key = "L", action = "TOGGLEQUESTBOOK", open = function() ToggleQuestBook() end},
  {label = "Map", key = "M", action = "TOGGLEWORLDMAP", open = function() WorldMap_Toggle() end},
  {label = "Friends", key = "O", action = "TOGGLESOCIALFRAME", open = function() FriendsFrame_Toggle() end},
  {label = "Guild", key = "G", action = "TOGGLEGUILD", open = function() GuildRoster_Toggle() end},
  {label = "Craft", key = "J", action = "TOGGLECRAFTFRAME", open = function() CraftFrame_Toggle() end},
  {label = "Pets", key = "P", action = "TOGGLEPETFRAME", open = function() PetFrame_Toggle() end},
  {label = "Menu", key = "Esc", action = "TOGGLEGAMEMENU", open = ToggleGameMenu},
}

-- The windows that come to the front when they open and that Escape closes, the one in front first. Dialogs that
-- wait for an answer are not among them: they are answered with their buttons.
local Closable = {
  "CharacterFrame", "CardBookFrame", "PetFrame", "PetCareFrame", "PhantomFrame", "InspectFrame", "AppearanceFrame", "BodyShopFrame", "MountColorFrame",
  "BagFrame", "JunkFrame", "MagicBoxFrame", "MergeFrame", "GambleFrame", "RentFrame", "BankFrame", "AccountBagFrame", "GiveItemFrame", "LootFrame",
  "TradeFrame",
  "LootRulesFrame", "LootAssignFrame",
  "StoreFrame", "MailFrame", "AuctionFrame", "CraftFrame", "RecipeStoreFrame", "ItemMallFrame", "WebShopFrame",
  "LotteryBuyFrame", "LotteryExchangeFrame", "RuneExchangeFrame", "FusionStoneFrame", "ClearAttribFrame",
  "DrawRuneFrame", "SkillBookFrame", "MacroFrame", "ActionBarOptionsFrame", "ExchangeClassFrame", "SuitSkillFrame",
  "SkillPlateFrame", "EmoteFrame", "WorldMapFrame", "AreaMapFrame", "NpcTrackFrame",
  "TeleportBookFrame", "WeekInstanceFrame", "BulletinBoardFrame", "QuestBookFrame", "QuestDetailFrame", "SpeakFrame",
  "ScriptBorderFrame", "NoviceGuideFrame", "FriendsFrame", "FriendCardFrame", "PartyBoardFrame", "GuildRosterFrame", "GuildFoundFrame", "GuildGiftFrame", "ScoreBoardFrame", "BattleGroundFrame",
  "BattleGroundScoreBoard", "ArenaScoreFrame", "ArenaScoreDetailFrame", "WorldBattleFrame", "HorseRacingFrame", "RankingFrame", "LoginBonusFrame", "HousesFrame", "GuildHousesFrame", "GuildBankFrame",
  "GuildBuildingsFrame", "GuildHouseWarFrame", "GuildFurnitureFrame", "GuildStyleFrame", "GuildBankRightsFrame",
  "HouseHireFrame", "HouseStorageFrame", "HouseFriendsFrame", "HouseUpkeepFrame", "HouseTypeFrame", "HousePotFrame", "HouseFurnitureFrame",
  "HouseServantFrame", "OptionsFrame", "DisplaySettingsFrame", "SoundSettingsFrame", "MinimapOptionsFrame",
  "MaintainInterface", "TargetThreatFrame", "KeyBindingsFrame", "RaidFrame", "PartyMenuFrame", "ChatRoomFrame", "WordFilterFrame", "TalkWindowFrame",
  "GM_Config_Frame", "DevConsoleFrame", "GmReportFrame",
}

-- The windows open now, the last opened at the end.
local Opened = {}
-- The level all these windows share, above the bars and frames of the screen. Among equals the frame put in place
-- last is drawn in front, and a press anywhere on a window puts it there again: so the window opened or clicked last
-- is whole in front of the others, and a click on a bar never brings the bar over a window. The dialogs that wait
-- for an answer (confirmations, invitations, the game menu) stand one level higher, so one that turns up while a
-- window of their strata is open is whole in front of it.
local kWindowLevel = 1

function MenuBar_OnLoad(this)
  for index, entry in ipairs(MenuBar_Entries) do
    local button = getglobal("MenuBarButton" .. index)
    if button then
      getglobal(button:GetName() .. "Label"):SetText(entry.label)
      getglobal(button:GetName() .. "Key"):SetText(entry.key)
      button:Show()
    end
  end
  this:RegisterEvent("VARIABLES_LOADED")
  this:RegisterEvent("UPDATE_BINDINGS")
  this:RegisterEvent("SYS_WINDOWS_RESIZE")
  this:RegisterEvent("SCREEN_RESIZE")
end

-- The bar and the chat log above it share the bottom left with the action bar at the bottom right. A screen too
-- narrow for the whole row beside the action bar gets the buttons in as many rows as they need, and a chat log as
-- wide as the room left, above them.
local BUTTON_STEP_X, BUTTON_STEP_Y = 44, 34
local LEFT, GAP = 16, 8
local CHAT_WIDTH = 440

-- Each button names the key that its action is bound to now, or the one it starts with.
local KEY_SHORT = {ESCAPE = "Esc"}

function MenuBar_ShowKeys()
  for index, entry in ipairs(MenuBar_Entries) do
    local key = getglobal("MenuBarButton" .. index .. "Key")
    if key then
      local bound = entry.action and GetBindingKey(entry.action)
      if bound then
        bound = KEY_SHORT[bound] or bound
        bound = string.gsub(string.gsub(string.gsub(bound, "SHIFT%+", "S-"), "CTRL%+", "C-"), "ALT%+", "A-")
      end
      bound = bound or entry.key
      key:SetText(bound)
    end
  end
end

function MenuBar_Fit()
  MenuBar_ShowKeys()
  if not (MainActionBar and ChatPanel) then
    return
  end
  local room = MainActionBar:GetLeft() - LEFT - GAP
  local count = #MenuBar_Entries
  local columns = math.max(1, math.min(count, math.floor((room + 2) / BUTTON_STEP_X)))
  local rows = math.ceil(count / columns)
  for index = 1, count do
    local button = getglobal("MenuBarButton" .. index)
    if button then
      button:ClearAllAnchors()
      button:SetAnchor("TOPLEFT", "TOPLEFT", MenuBarFrame, math.fmod(index - 1, columns) * BUTTON_STEP_X,
        math.floor((index - 1) / columns) * BUTTON_STEP_Y)
    end
  end
  local barWidth = columns * BUTTON_STEP_X - 2
  MenuBarFrame:SetSize(barWidth, rows * BUTTON_STEP_Y - 2)
  ChatPanel:ClearAllAnchors()
  ChatPanel:SetAnchor("BOTTOMLEFT", "TOPLEFT", MenuBarFrame, 0, -GAP)
  ChatPanel:SetWidth(math.max(barWidth, math.min(CHAT_WIDTH, room)))
end

function MenuBar_OnClick(this)
  local entry = MenuBar_Entries[this:GetID()]
  if entry then
    entry.open()
  end
end

local function IsOpen(name)
  for _, open in ipairs(Opened) do
    if open == name then
      return true
    end
  end
  return false
end

-- The main windows that the layout puts in a row at the top left, below the player's frame: the character, the pets,
-- the quest book, the NPCs' windows, and those that open from them, such as a quest's detail. Each opens at its own
-- place in the row when that leaves every other window of the row in sight; otherwise it goes beside the rightmost
-- of them. When the screen has no room there either, it opens over the start of the row, one title bar lower than
-- the last one that did, so that the title bar and the close button of every window stay in sight.
local kLeftX, kRowY, kBesideGap, kCascadeStep = 16, 88, 8, 28
-- The x of each window's own place in the row, or false for a window that is not of the row.
local RowPlace = {}
-- How many title bars down each window that opened over the row stands.
local CascadeStep = {}

local function PlaceInRow(frame)
  local name = frame:GetName()
  if RowPlace[name] == nil then
    local point, relativePoint, relativeTo, x, y = frame:GetAnchor(0)
    local fromParent = relativeTo == nil or relativeTo == frame:GetParent()
    local inRow = point == "TOPLEFT" and relativePoint == "TOPLEFT" and fromParent and y == kRowY
    RowPlace[name] = inRow and x or false
  end
  return RowPlace[name]
end

local function PlaceOpened(frame)
  local place = PlaceInRow(frame)
  if not place then
    return
  end
  -- A window at the top of the tree has no parent of its own to name: the screen's frame stands where it is.
  local parent = frame:GetParent() or UIParent
  local scale = frame:GetRealScale()
  if not parent or scale <= 0 then
    return
  end
  local name = frame:GetName()
  local width = frame:GetWidth()
  local origin = parent:GetLeft()
  local right, step, covers = nil, 0, false
  for _, openName in ipairs(Opened) do
    local other = getglobal(openName)
    if other ~= frame and FrameShows(other) and PlaceInRow(other) then
      local left, otherRight = (other:GetLeft() - origin) / scale, (other:GetRight() - origin) / scale
      covers = covers or (left < place + width and otherRight > place)
      -- A window that cascaded reaches to the right too: one placed beside the row must clear its close button.
      right = math.max(right or 0, otherRight)
      if CascadeStep[openName] then
        step = math.max(step, CascadeStep[openName])
      end
    end
  end
  local x, y = place, kRowY
  CascadeStep[name] = nil
  if covers then
    local beside = right and right + kBesideGap
    if beside and origin + (beside + width) * scale <= parent:GetRight() then
      x = beside
    else
      step = step + 1
      if (kRowY + step * kCascadeStep + frame:GetHeight()) * scale > parent:GetBottom() - parent:GetTop() then
        step = 1
      end
      x, y = kLeftX, kRowY + step * kCascadeStep
      CascadeStep[name] = step
    end
  end
  -- At a large interface scale a window whose place would take it past the screen's right or lower edge moves in
  -- just far enough to be whole on the screen, as far as it fits.
  local screenWidth = (parent:GetRight() - origin) / scale
  local screenHeight = (parent:GetBottom() - parent:GetTop()) / scale
  x = math.max(0, math.min(x, screenWidth - width))
  y = math.max(0, math.min(y, screenHeight - frame:GetHeight()))
  frame:ClearAllAnchors()
  frame:SetAnchor("TOPLEFT", "TOPLEFT", parent, x, y)
end

-- Each frame: a window that has just opened goes to the end of the order and in front of the others, and one that
-- has closed leaves the order.
function MenuBar_OnUpdate()
  for index = #Opened, 1, -1 do
    if not FrameShows(getglobal(Opened[index])) then
      table.remove(Opened, index)
    end
  end
  for _, name in ipairs(Closable) do
    local frame = getglobal(name)
    if FrameShows(frame) and not IsOpen(name) then
      PlaceOpened(frame)
      table.insert(Opened, name)
      frame:SetFrameLevel(kWindowLevel)
      frame:ResetFrameOrder()
    end
  end
end

-- Closes the open window that is drawn in front of the others, whichever was opened last; false when none is open.
function MenuBar_CloseFront()
  MenuBar_OnUpdate()
  local front, place
  for index, name in ipairs(Opened) do
    local frame = getglobal(name)
    if not front or frame:IsInFrontOf(front) then
      front, place = frame, index
    end
  end
  if not front then
    return false
  end
  table.remove(Opened, place)
  front:Hide()
  return true
end
