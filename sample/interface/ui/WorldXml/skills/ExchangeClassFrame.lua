-- The class window, which the scribe opens: the classes that the character has learned, each with its level and
-- experience; the player chooses the main class and a second one, and Change asks for them. It closes with its
-- button, with Escape, or when the player walks away from the scribe.

EXCHANGE_CLASS_ROWS = 6
ExchangeClass_Main = nil
ExchangeClass_Second = nil
ExchangeClass_Chosen = nil
ExchangeClass_Classes = {}

function ExchangeClassFrame_OnEvent(event)
  if event == "EXCHANGECLASS_SHOW" then
    ExchangeClass_Main = nil
    ExchangeClass_Second = nil
    ExchangeClass_Chosen = nil
    ExchangeClassFrame:Show()
    ExchangeClassFrame_Update()
  elseif event == "EXCHANGECLASS_CLOSED" then
    ExchangeClassFrame:Hide()
  elseif ExchangeClassFrame:IsVisible() then
    ExchangeClassFrame_Update()
  end
end

-- The classes learned, by their numbers: the current main class first, then the second, then the rest.
local function LearnedClasses()
  local classes = {}
  for number = 1, GetNumClasses() do
    local name, token, level, exp, needed = GetPlayerClassInfo(number, false)
    if name then
      table.insert(classes, {number = number, name = name, token = token, level = level, exp = exp,
        needed = needed})
    end
  end
  return classes
end

function ExchangeClassFrame_Update()
  local owned, limit = GetPlayerNumClasses()
  ExchangeClassFrameCount:SetText(string.format("%d classes learned, up to %d", owned or 0, limit or 0))
  local _, mainName = GetVocInfo()
  local sub, subName = GetVocSubInfo()
  if sub and sub >= 0 and subName and subName ~= "" then
    ExchangeClassFrameCurrent:SetText(string.format("Now: %s, second class %s", mainName or "", subName))
  else
    ExchangeClassFrameCurrent:SetText(string.format("Now: %s", mainName or ""))
  end
  ExchangeClass_Classes = LearnedClasses()
  -- The same classes by the other count, the learned ones one after another, tell the levels shown.
  for i = 1, EXCHANGE_CLASS_ROWS do
    local row = getglobal("ExchangeClassRow" .. i)
    local class = ExchangeClass_Classes[i]
    if class then
      local name, _, level = GetPlayerClassInfo(i, true)
      getglobal(row:GetName() .. "Name"):SetText(name or class.name)
      getglobal(row:GetName() .. "Level"):SetText(string.format("Level %d   %d / %d exp", level or class.level,
        class.exp or 0, class.needed or 0))
      local mark = ""
      if class.number == ExchangeClass_Main then
        mark = "main"
      elseif class.number == ExchangeClass_Second then
        mark = "second"
      end
      getglobal(row:GetName() .. "Mark"):SetText(mark)
      if class.number == ExchangeClass_Chosen then row:LockHighlight() else row:UnlockHighlight() end
      row:Show()
    else
      row:Hide()
    end
  end
  if ExchangeClass_Main then ExchangeClassFrameChange:Enable() else ExchangeClassFrameChange:Disable() end
end

-- A click chooses a class; "As main" and "As second" give it its part.
function ExchangeClassRow_OnClick(row)
  local class = ExchangeClass_Classes[row:GetID()]
  if class then
    ExchangeClass_Chosen = class.number
    ExchangeClassFrame_Update()
  end
end

function ExchangeClassFrame_SetMain()
  if ExchangeClass_Chosen then
    ExchangeClass_Main = ExchangeClass_Chosen
    if ExchangeClass_Second == ExchangeClass_Main then ExchangeClass_Second = nil end
    ExchangeClassFrame_Update()
  end
end

-- The chosen class as the second one; the second class chosen again plays no second class.
function ExchangeClassFrame_SetSecond()
  if not ExchangeClass_Chosen or ExchangeClass_Chosen == ExchangeClass_Main then
    return
  end
  if ExchangeClass_Second == ExchangeClass_Chosen then
    ExchangeClass_Second = nil
  else
    ExchangeClass_Second = ExchangeClass_Chosen
  end
  ExchangeClassFrame_Update()
end

function ExchangeClassFrame_Change()
  if not ExchangeClass_Main then
    return
  end
  if ExchangeClass_Second then
    ExchangeClass(ExchangeClass_Main, ExchangeClass_Second)
  else
    ExchangeClass(ExchangeClass_Main)
  end
end
