-- The quests tracked on the screen: a new quest is tracked as it is taken, and each tracked quest shows its name and
-- what it still asks for, a finished line in green. Below them a small map shows where the player is.

QUEST_TRACK_LINES = 12

function QuestTrackFrame_OnLoad(frame)
  frame:RegisterEvent("ADDNEW_QUESTBOOK")
  frame:RegisterEvent("RESET_QUESTTRACK")
  frame:RegisterEvent("RESET_QUESTBOOK")
  frame:RegisterEvent("CHECKGETITEMBEQUEUEITEM")
  frame:RegisterEvent("QUEST_REQUEST_COMPLETE")
  frame:RegisterEvent("VARIABLES_LOADED")
  frame:RegisterEvent("PLAYER_ENTERING_WORLD")
end

function QuestTrackFrame_OnEvent(event)
  if event == "VARIABLES_LOADED" or event == "PLAYER_ENTERING_WORLD" then
    InitializeQuestTrackFrame("QuestTrackFrameMap", "QuestTrackFrameMapArrow")
    return
  end
  if event == "ADDNEW_QUESTBOOK" and arg1 then
    SetQuestTrack(arg1)
  end
  QuestTrackFrame_Update()
end

function QuestTrackFrame_Update()
  local line = 0
  local function add(text, r, g, b)
    if line < QUEST_TRACK_LINES then
      line = line + 1
      local label = getglobal("QuestTrackFrameLine" .. line)
      label:SetText(text)
      label:SetColor(r, g, b)
      label:Show()
    end
  end
  GetNumQuestBookButton_QuestBook()
  for n = 1, GetQuestTrack(-1) or 0 do
    local index = GetQuestTrack(n)
    local name = index and QuestName(index)
    if name then
      add(name, 1, 0.85, 0.3)
      for request = 1, GetQuestRequest(index, -1) or 0 do
        local text, done = GetQuestRequest(index, request)
        if text then
          if done == 1 then
            add("  " .. text, 0.5, 1, 0.5)
          else
            add("  " .. text, 0.92, 0.94, 0.97)
          end
        end
      end
    end
  end
  for rest = line + 1, QUEST_TRACK_LINES do
    getglobal("QuestTrackFrameLine" .. rest):Hide()
  end
  if line > 0 then
    QuestTrackFrame:Show()
  else
    QuestTrackFrame:Hide()
  end
end
