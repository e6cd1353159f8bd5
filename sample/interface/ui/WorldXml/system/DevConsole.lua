-- The console for whoever works on the interface: a line of Lua to run, a name to look at, and the script errors
-- of the interface as they come. The lines run are kept between sessions, the last ten of them.

DEVCONSOLE_LINES = 11
DEVCONSOLE_FIRST_LINE = 78
DEVCONSOLE_LINE_STEP = 16
DEVCONSOLE_KEPT = 10
DevConsole_History = {}
DevConsole_Output = {}

local function Line(index)
  return getglobal("DevConsoleLine" .. index)
end

local function Show()
  local first = math.max(#DevConsole_Output - DEVCONSOLE_LINES, 0)
  for index = 1, DEVCONSOLE_LINES do
    local entry = DevConsole_Output[first + index]
    if entry then
      local line = Line(index)
      line:SetText(entry)
      line:Show()
    else
      Line(index):Hide()
    end
  end
end

-- A text takes as many output lines as it needs, up to a few: each line ends after the last word that fits, or
-- within a word longer than a line, never inside a letter of several bytes.
local MOST_LINES_OF_A_TEXT = 4

local function Fits(text)
  DevConsoleMeasure:SetText(text)
  return DevConsoleMeasure:GetDisplayWidth() <= DevConsoleMeasure:GetWidth()
end

local function Pieces(text)
  local pieces = {}
  local rest = text
  while rest ~= "" and #pieces < MOST_LINES_OF_A_TEXT do
    local length = #rest
    if not Fits(rest) then
      local low, high = 1, #rest
      while low < high do
        local middle = math.floor((low + high + 1) / 2)
        if Fits(string.sub(rest, 1, middle)) then low = middle else high = middle - 1 end
      end
      length = low
      while length > 1 and string.find(string.sub(rest, length + 1, length + 1), "^[\128-\191]") do
        length = length - 1
      end
      local space = string.find(string.sub(rest, 1, length), " [^ ]*$")
      if space and space > length / 2 then
        length = space
      end
    end
    table.insert(pieces, string.sub(rest, 1, length))
    rest = string.sub(rest, length + 1)
  end
  return pieces
end

function DevConsole_Print(text, colour)
  for _, piece in ipairs(Pieces(tostring(text))) do
    table.insert(DevConsole_Output, (colour or "|cffe0e0e0") .. piece .. "|r")
  end
  while #DevConsole_Output > 100 do
    table.remove(DevConsole_Output, 1)
  end
  if DevConsoleFrame:IsVisible() then
    Show()
  end
end

-- The output lines, one under the other between the box and the buttons, in the frame's artwork layer.
local ARTWORK = 3

function DevConsole_OnLoad(this)
  for index = 1, DEVCONSOLE_LINES do
    local line = CreateUIComponent("FontString", "DevConsoleLine" .. index, this:GetName(), "DevConsoleLineTemplate",
      ARTWORK)
    -- A new line stands at the frame's corner until it is anchored where it belongs.
    line:ClearAllAnchors()
    line:SetAnchor("TOPLEFT", "TOPLEFT", this, 16, DEVCONSOLE_FIRST_LINE + (index - 1) * DEVCONSOLE_LINE_STEP)
    line:Hide()
  end
  -- Measures where a long text is broken into lines; it is never shown.
  CreateUIComponent("FontString", "DevConsoleMeasure", this:GetName(), "DevConsoleLineTemplate", ARTWORK)
  DevConsoleMeasure:Hide()
  this:RegisterEvent("SCRIPT_RUNTIME_ERROR")
  this:RegisterEvent("SAVE_VARIABLES")
  this:RegisterEvent("VARIABLES_LOADED")
  this:RegisterEvent("SCREEN_RESIZE")
  SaveVariables("DevConsole_History")
end

function DevConsole_OnEvent(this, event)
  if event == "SCRIPT_RUNTIME_ERROR" then
    DevConsole_Print(arg1, "|cffff5a4a")
  elseif event == "SAVE_VARIABLES" then
    -- Only the newest lines are worth keeping.
    while #DevConsole_History > DEVCONSOLE_KEPT do
      table.remove(DevConsole_History, 1)
    end
  elseif event == "VARIABLES_LOADED" then
    if type(DevConsole_History) ~= "table" then
      DevConsole_History = {}
    end
    if #DevConsole_History > 0 then
      DevConsole_Print("Kept from before: " .. #DevConsole_History .. " lines, the last: " ..
        DevConsole_History[#DevConsole_History], "|cff8cc8ff")
    end
  elseif event == "SCREEN_RESIZE" then
    DevConsole_Print(string.format("The screen is now %d by %d.", GetScreenWidth(), GetScreenHeight()), "|cff8cc8ff")
  end
end

function DevConsole_OnShow()
  local language = GetDefaultLanguage()
  DevConsoleFrameLanguage:SetText("Default language: " .. (language or "the installation's"))
  Show()
  DevConsoleInput:SetFocus()
end

function DevConsole_Run()
  local text = DevConsoleInput:GetText()
  if text == "" then
    return
  end
  DevConsoleInput:SetText("")
  table.insert(DevConsole_History, text)
  DevConsole_Print("> " .. text, "|cffffffff")
  RunScript(text)
end

-- The line typed back into the box.
function DevConsole_Last()
  local last = DevConsole_History[#DevConsole_History]
  if last then
    DevConsoleInput:SetText(last)
  end
end

-- What a global name holds: a widget and its kind, a whole number, a text or anything else. The checks raise their
-- error for what is not of their kind.
function DevConsole_Look()
  local name = DevConsoleInput:GetText()
  local value = getglobal(name)
  if value == nil then
    err_output("Nothing is named " .. name .. ".")
    return
  end
  local kind = type(value)
  if kind == "table" and pcall(Debug, value) then
    -- A widget of any kind passes the button's and the text's checks alike; a plain table fails them all.
    local shown = pcall(DebugGetButton, value) and pcall(DebugGetFont, value) and value:IsVisible()
    kind = "the widget " .. value:GetName() .. (shown and ", shown" or ", hidden")
  elseif kind == "number" then
    kind = pcall(DebugGetNumber, value) and "a whole number" or "a number"
  elseif kind == "string" and pcall(DebugGetString, value) then
    kind = "a text"
  end
  DevConsole_Print(name .. " is " .. kind .. ": " .. tostring(value), "|cff8cc8ff")
end

function DevConsole_Clear()
  DevConsole_Output = {}
  Show()
end

-- The pane of packet lines goes with the console: it opens under it and closes with it.
function DevConsole_ToggleLines()
  if DebugMessagePanel:IsVisible() then
    DebugMessagePanel:Hide()
  else
    DebugMessagePanel:Show()
  end
end
