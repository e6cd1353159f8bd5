-- The keys window: the game's actions with their two keys, eleven to a page, with the line that asks for a key below
-- the last row. It opens beside the options, on the side where the screen has room for it; with room on neither, it
-- takes the options' place until it closes.

KEY_BINDING_ROWS = 11
local KEYS_GAP = 8
local OptionsSteppedAside = false
KeyBindings_Page = 0
-- The action whose key is being typed, by its name.
KeyBindings_Chosen = nil

-- What each action is called in the window; the bindings know them by their internal names.
KEY_BINDING_NAMES = {
  MOVEFORWARD = "Move forward", MOVEBACKWARD = "Move backward", TURNLEFT = "Turn left", TURNRIGHT = "Turn right",
  STRAFELEFT = "Step left", STRAFERIGHT = "Step right", JUMP = "Jump", TOGGLEAUTORUN = "Run on by itself",
  TOGGLERUN = "Run or walk", SITORSTAND = "Sit or stand", TOGGLESHEATH = "Draw or sheathe",
  TARGETNEARESTENEMY = "Target the nearest enemy", TARGETNEARESTFRIEND = "Target the nearest friend",
  TARGETSELF = "Target yourself", OPENCHAT = "Open the chat line", TOGGLEGAMEMENU = "Game menu",
  TOGGLEBACKPACK = "Bag", TOGGLECHARACTER0 = "Character", TOGGLESPELLBOOK = "Skill book",
  TOGGLECRAFTFRAME = "Crafting", TOGGLEDRAWOUTRUNE = "Draw out a rune", TOGGLEITEMMALL = "Item mall",
  TOGGLEPETFRAME = "Pets", TOGGLEPHANTOMFRAME = "Phantoms", TOGGLEBEAUTYSTUDIO = "Body shop",
  TOGGLECARDBOOK = "Card book", LOGINBONUS = "Login rewards", HOUSESFRAME = "Houses", TOGGLEQUESTBOOK = "Quest log",
  TOGGLELOOTRULES = "Loot rules", TOGGLECHARACTER4 = "Battleground", TOGGLESOCIALFRAME = "Friends",
  TOGGLECHARACTER3 = "Party board", TOGGLEGUILD = "Guild", TOGGLESEARCHGROUP = "Raid", TOGGLECHARACTER2 = "Chat rooms",
  TOGGLEBLACKLISTFRAME = "Word filter", TOGGLEWORLDMAP = "World map", TOGGLEAREAMAP = "Area map",
  TOGGLEBULLETINBOARD = "Notice board", TOGGLENPCTRACK = "NPC search", MINIMAPZOOMIN = "Minimap closer",
  MINIMAPZOOMOUT = "Minimap farther", SCREENSHOT = "Screenshot",
}

-- The name of an action as the window shows it; the numbered buttons of the bars by their number.
function KeyBindings_ActionName(action)
  if not action then
    return nil
  end
  local named = KEY_BINDING_NAMES[action]
  if named then
    return named
  end
  local mark = string.match(action, "^RAIDTARGET(%d+)$")
  if mark then
    return "Raid mark " .. mark
  end
  local button = string.match(action, "^ACTIONBAR1BUTTON(%d+)$")
  if button then
    return "Action button " .. button
  end
  button = string.match(action, "^PETACTIONBARBUTTON(%d+)$")
  if button then
    return "Pet button " .. button
  end
  button = string.match(action, "^EXTRAACTIONBUTTON(%d+)$")
  if button then
    return "Extra button " .. button
  end
  local words = string.lower(action)
  return string.upper(string.sub(words, 1, 1)) .. string.sub(words, 2)
end

function KeyBindingsFrame_Toggle()
  ToggleFrame(KeyBindingsFrame)
end

function KeyBindingsFrame_Place()
  local parent = KeyBindingsFrame:GetParent() or UIParent
  local scale = KeyBindingsFrame:GetRealScale()
  local width = (KeyBindingsFrame:GetWidth() + KEYS_GAP) * scale
  KeyBindingsFrame:ClearAllAnchors()
  if OptionsFrame:IsVisible() and OptionsFrame:GetRight() + width <= parent:GetRight() then
    KeyBindingsFrame:SetAnchor("TOPLEFT", "TOPRIGHT", OptionsFrame, KEYS_GAP, 0)
  elseif OptionsFrame:IsVisible() and OptionsFrame:GetLeft() - width >= parent:GetLeft() then
    KeyBindingsFrame:SetAnchor("TOPRIGHT", "TOPLEFT", OptionsFrame, -KEYS_GAP, 0)
  else
    if OptionsFrame:IsVisible() then
      OptionsFrame:Hide()
      OptionsSteppedAside = true
    end
    KeyBindingsFrame:SetAnchor("CENTER", "CENTER", parent, 0, 0)
  end
end

function KeyBindingsFrame_GiveBackOptions()
  if OptionsSteppedAside then
    OptionsSteppedAside = false
    OptionsFrame:Show()
  end
end

local function PageCount()
  return math.max(1, math.ceil((GetNumBindings() or 0) / KEY_BINDING_ROWS))
end

function KeyBindings_Refresh()
  if not KeyBindingsFrame:IsVisible() then
    return
  end
  local pages = PageCount()
  KeyBindings_Page = math.min(KeyBindings_Page, pages - 1)
  for row = 1, KEY_BINDING_ROWS do
    local button = getglobal("KeyBindingsFrameRow" .. row)
    local header, name, first, second = GetBindings(KeyBindings_Page * KEY_BINDING_ROWS + row)
    if name then
      getglobal(button:GetName() .. "Name"):SetText(KeyBindings_ActionName(name))
      local keys = first or "-"
      if second then
        keys = keys .. ", " .. second
      end
      getglobal(button:GetName() .. "Keys"):SetText(keys)
      button:Show()
    else
      button:Hide()
    end
  end
  KeyBindingsFramePage:SetText(string.format("Page %d of %d", KeyBindings_Page + 1, pages))
end

function KeyBindings_Turn(step)
  KeyBindings_Page = math.max(0, math.min(PageCount() - 1, KeyBindings_Page + step))
  KeyBindings_Choose(nil)
end

-- A click on a row asks for the key of its action; nil asks for none.
function KeyBindings_Choose(row)
  KeyBindings_Chosen = nil
  if row then
    local _, name = GetBindings(KeyBindings_Page * KEY_BINDING_ROWS + row)
    KeyBindings_Chosen = name
  end
  if KeyBindings_Chosen then
    KeyBindingsFramePrompt:SetText("Key for " .. KeyBindings_ActionName(KeyBindings_Chosen) .. ":")
    KeyBindingsFrameKey:SetText("")
    KeyBindingsFrameKey:Show()
    KeyBindingsFrameKey:SetFocus()
  else
    KeyBindingsFramePrompt:SetText("")
    KeyBindingsFrameKey:ClearFocus()
    KeyBindingsFrameKey:Hide()
  end
  KeyBindings_Refresh()
end

function KeyBindings_Bind(key)
  if KeyBindings_Chosen and key and key ~= "" then
    SetBindingKey(KeyBindings_Chosen, key)
  end
  KeyBindings_Choose(nil)
end

function KeyBindings_Defaults()
  DefaultBindingKey()
  KeyBindings_Choose(nil)
  KeyBindingsFramePrompt:SetText("Every key is back as it was.")
end

function KeyBindings_Save()
  SaveBindingKey()
  KeyBindings_Choose(nil)
  KeyBindingsFramePrompt:SetText("Kept for the next start.")
end
