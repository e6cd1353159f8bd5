-- The quest log: one row for each quest that the player has taken, its name with its level and, once it has all
-- that it asks for, "(complete)". L opens and closes it; a click on a row shows that quest's detail.

QUEST_BOOK_ROWS = 10

function ToggleQuestBook()
  if QuestBookFrame:IsVisible() then
    QuestBookFrame:Hide()
  else
    QuestBookFrame:Show()
  end
end

function QuestBookFrame_OnLoad(frame)
  frame:RegisterEvent("RESET_QUESTBOOK")
  frame:RegisterEvent("ADDNEW_QUESTBOOK")
  frame:RegisterEvent("QUEST_REQUEST_COMPLETE")
end

function QuestBookFrame_OnEvent(event)
  if QuestBookFrame:IsVisible() then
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
  else
    QuestBookFrameEmpty:SetText("")
  end
end

function QuestBookFrame_OnClickQuest(row)
  ViewQuest_QuestBook(row)
end
