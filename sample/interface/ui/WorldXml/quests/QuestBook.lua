-- The quest log: one row for each quest that the player has taken, its name with its level and, once it has all
-- that it asks for, "(complete)". L opens and closes it; a click on a row shows that quest's detail, and the start of
-- what the quest says stands below the rows. Shift and a click put the quest's link in the chat's line; Ctrl and a
-- click print what the client knows of the quest and of its giver, where the client's debug messages are on. The
-- log's last line counts the daily quests done today.

QUEST_BOOK_ROWS = 10

function ToggleQuestBook()
  ToggleFrame(QuestBookFrame)
end

function QuestBookFrame_OnLoad(frame)
  frame:RegisterEvent("RESET_QUESTBOOK")
  frame:RegisterEvent("ADDNEW_QUESTBOOK")
  frame:RegisterEvent("QUEST_REQUEST_COMPLETE")
  frame:RegisterEvent("QUEST_COMPLETE")
end

-- Whether the log is to be drawn again on its next frame.
QuestBookFrame_Changed = false

-- The client tells of a quest handed in before it has counted it among the day's dailies, so the log waits for its
-- next frame to draw the change, then draws once for all the events of that change.
function QuestBookFrame_OnEvent(event)
  QuestBookFrame_Changed = true
end

-- Opened, the log draws what is now: the changes told while it was hidden are in that drawing.
function QuestBookFrame_OnShow()
  QuestBookFrame_Changed = false
  QuestBookFrame_Update()
end

function QuestBookFrame_OnUpdate()
  if QuestBookFrame_Changed then
    QuestBookFrame_Changed = false
    QuestBookFrame_Update()
  end
end

function QuestBookFrame_Update()
  local count = GetNumQuestBookButton_QuestBook() or 0
  for row = 1, QUEST_BOOK_ROWS do
    local button = getglobal("QuestBookFrameQuest" .. row)
    local _, _, name, _, level, _, _, _, _, complete = GetQuestInfo(row)
    if row <= count and name then
      local text = string.format("[%d] %s", level or 1, name)
      if complete then
        text = text .. " (complete)"
      end
      button:SetText(text)
      button:Show()
    else
      button:Hide()
    end
  end
  if count == 0 then
    QuestBookFrameEmpty:SetText("You have no quests.")
    QuestBookFrameSummary:SetText("")
  else
    QuestBookFrameEmpty:SetText("")
  end
  local done, limit = Daily_count()
  QuestBookFrameDaily:SetText(string.format("Daily quests done today: %d / %d", done or 0, limit or 0))
end

-- The start of the detail of the quest shown, after its name; the dots say that there is more.
local function ShowSummary(row)
  local name = QuestName(row)
  local short = GetQuestDetail_QuestDetailShort() or ""
  if not name then
    QuestBookFrameSummary:SetText("")
    return
  end
  if string.len(short) >= 40 then
    short = short .. "..."
  end
  QuestBookFrameSummary:SetText(name .. ": " .. short)
end

function QuestBookFrame_OnClickQuest(row)
  if IsShiftKeyDown() then
    BagFrame_LinkToChat(QuestBook_GetQuestHyperLink(row))
    return
  end
  ViewQuest_QuestBook(row)
  ShowSummary(row)
  if IsCtrlKeyDown() then
    local questId = GetQuestId(row)
    if questId then
      QuestDebug(questId)
    end
    local giver = QuestDetail_GetQuestNPC()
    if giver then
      QuestNpcDebug(giver)
    end
  end
end
