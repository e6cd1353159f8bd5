-- The instances of the week. Opening the window asks the server for the week's plan, which comes with
-- UPDATE_WEEK_INSTANCE_FRAME; a reset of an instance asks for it again. The window lists the instances of the shown
-- day by their groups: whether the day opens them, the level they ask for and the group's credits left this week.
-- Entering one costs a ticket and a credit, and is confirmed before the player is taken in.

WEEKINSTANCE_ROWS = 4
WEEKINSTANCE_GROUPS = 9
WEEKINSTANCE_FULL_CREDIT = 3
local DAY_NAMES = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}
-- The rows shown, each a group and the instance's place in it.
local shownRows = {}

function WeekInstance_OnLoad(frame)
  frame:RegisterEvent("UPDATE_WEEK_INSTANCE_FRAME")
  frame:RegisterEvent("OPEN_WEEK_INSTANCE_FRAME")
  frame:RegisterEvent("CLOSE_WEEK_INSTANCE_FRAME")
  frame:RegisterEvent("INSTANCE_RESET")
  frame:RegisterEvent("PLAYER_MONEY")
end

local function Open()
  WeekInstanceFrame:Show()
  WeekInstanceFrameHeading:SetText("Reading the week's plan...")
  WIRequest()
end

function WeekInstance_Toggle()
  if WeekInstanceFrame:IsVisible() then
    WeekInstanceFrame:Hide()
  else
    Open()
  end
end

function WeekInstance_OnEvent(event)
  if event == "OPEN_WEEK_INSTANCE_FRAME" then
    Open()
  elseif event == "CLOSE_WEEK_INSTANCE_FRAME" then
    WeekInstanceFrame:Hide()
  elseif event == "INSTANCE_RESET" then
    -- A reset changes what the week holds: the plan is read again when the window shows it.
    if WeekInstanceFrame:IsVisible() then
      WIRequest()
    end
  elseif WeekInstanceFrame:IsVisible() then
    WeekInstance_Update()
  end
end

function WeekInstance_ShowDay(day)
  WISetShowDay(day)
  WeekInstance_Update()
end

function WeekInstance_Enter(row)
  local shown = shownRows[row]
  if shown then
    WITeleport(shown.group, shown.index)
  end
end

local function ShowRow(line, group, index, level)
  local row = getglobal("WeekInstanceFrameRow" .. line)
  local open = WIGetInstance(group, index)
  local needed = WIGetInstanceLevel(group, index)
  local credit = WIGetGroupCredit(group)
  getglobal(row:GetName() .. "Name"):SetText(WIGetInstanceName(group, index))
  local levelText = string.format("Lv %d", needed)
  if needed > level then
    levelText = "|cffff6060" .. levelText .. "|r"
  end
  getglobal(row:GetName() .. "Level"):SetText(levelText)
  getglobal(row:GetName() .. "Open"):SetText(open and "|cff66ff66Open|r" or "|cff909090Closed|r")
  getglobal(row:GetName() .. "Credit"):SetText(string.format("Credits %d/%d", credit, WEEKINSTANCE_FULL_CREDIT))
  local enter = getglobal(row:GetName() .. "Enter")
  if open and WIGetShowDay() == WIGetToday() then
    enter:Show()
  else
    enter:Hide()
  end
  row:Show()
end

function WeekInstance_Update()
  local closed = WIDisableTag()
  local today = WIGetToday()
  local day = WIGetShowDay()
  local level = WIGetRoleLevel()
  shownRows = {}
  if closed then
    WeekInstanceFrameNotice:Show()
  else
    WeekInstanceFrameNotice:Hide()
    for group = 1, WEEKINSTANCE_GROUPS do
      for index = 1, WIGetGroupInstanceCount(group) do
        if #shownRows < WEEKINSTANCE_ROWS then
          table.insert(shownRows, {group = group, index = index})
          ShowRow(#shownRows, group, index, level)
        end
      end
    end
  end
  for line = #shownRows + 1, WEEKINSTANCE_ROWS do
    getglobal("WeekInstanceFrameRow" .. line):Hide()
  end
  for button = 1, 7 do
    local name = DAY_NAMES[button]
    local label = string.sub(name, 1, 3)
    if button - 1 == day then
      label = "|cffffd84d" .. label .. "|r"
    end
    getglobal("WeekInstanceFrameDay" .. button):SetText(label)
  end
  local heading = DAY_NAMES[day + 1] or ""
  if day == today then
    heading = heading .. " (today)"
  end
  WeekInstanceFrameHeading:SetText(heading)

  local price, tickets = WIGetTopup(1)
  WeekInstanceFrameTickets:SetText(string.format("Tickets: %d", WIGetTickets()))
  WeekInstanceFrameTopup:SetText(string.format("Buy %d for %d runestones", tickets, price))
  local resets = WIGetResetCount()
  WeekInstanceFrameResets:SetText(string.format("Resets this week: %d  (next: %d runestones)", resets,
    WIGetResetCost() * (resets + 1)))
  if WICheckReset() and not closed then
    WeekInstanceFrameReset:Show()
  else
    WeekInstanceFrameReset:Hide()
  end
  WeekInstanceFrameLevel:SetText(string.format("Your level: %d", level))
end

-- The way out of an instance shows inside one; the question before entering one is the confirmation dialog's.
function WeekInstance_OnInstanceEvent(event)
  if event == "QUIT_INSTANCE_VISIBLE" then
    if arg1 and arg1 > 0 then
      InstanceLeaveFrame:Show()
    else
      InstanceLeaveFrame:Hide()
    end
  elseif event == "INSTANCE_CONFIRM_SHOW" then
    ConfirmDialog_Ask("Enter the instance? It is saved for you once you are inside.", "Enter",
      AcceptInstanceRecord, DeclineInstanceRecord)
  elseif event == "INSTANCE_CONFIRM_HIDE" then
    ConfirmDialog_Withdraw(AcceptInstanceRecord)
  end
end
