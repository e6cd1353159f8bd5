-- A quest's detail. From an NPC it shows what the NPC says of the quest, and offers it (Accept) or takes it back
-- (Complete, once a reward is chosen where the quest offers a choice); from the log it shows the progress of each
-- thing that the quest asks for, and can abandon the quest.

QUEST_DETAIL_REWARDS = 3
QUEST_DETAIL_LINES = 4
-- The item lists of the detail: what the quest asks for, the rewards to choose from, and those that always come.
QUEST_ITEMS_CHOICE = 2
QUEST_ITEMS_REWARD = 3
-- The quest's status: not taken, under way, all done.
QUEST_STATUS_NOT_TAKEN = 0
QUEST_STATUS_COMPLETE = 2
QuestDetailFrame_FromBook = false

function QuestDetailFrame_OnLoad(frame)
  frame:RegisterEvent("SHOW_QUESTDETAIL_FROM_NPC")
  frame:RegisterEvent("SHOW_QUESTDETAIL_FROM_BOOK")
  frame:RegisterEvent("SELECT_REWARD_ITEM")
  frame:RegisterEvent("QUEST_COMPLETE")
  frame:RegisterEvent("RESET_QUESTBOOK")
  frame:RegisterEvent("CHECKGETITEMBEQUEUEITEM")
  frame:RegisterEvent("CLOSE_SPEAKFRAME")
end

function QuestDetailFrame_OnEvent(event)
  if event == "SHOW_QUESTDETAIL_FROM_NPC" or event == "SHOW_QUESTDETAIL_FROM_BOOK" then
    QuestDetailFrame_FromBook = event == "SHOW_QUESTDETAIL_FROM_BOOK"
    SpeakFrame:Hide()
    QuestDetailFrame_Update()
    QuestDetailFrame:Show()
  elseif event == "SELECT_REWARD_ITEM" then
    QuestDetailFrameChoose:SetText("Choose one of these first:")
  elseif event == "QUEST_COMPLETE" or event == "CLOSE_SPEAKFRAME" then
    if not QuestDetailFrame_FromBook then
      QuestDetailFrame:Hide()
    end
  elseif QuestDetailFrame:IsVisible() and QuestDetailFrame_FromBook then
    QuestDetailFrame_ShowProgress()
  end
end

-- The log's entry of the quest shown, or nil when the quest is not in the log.
local function BookIndexOfShownQuest()
  local name = GetQuestName_QuestDetail()
  for index = 1, GetNumQuestBookButton_QuestBook() or 0 do
    if GetQuestRequest(index, -2) == name then
      return index
    end
  end
  return nil
end

function QuestDetailFrame_ShowProgress()
  local index = BookIndexOfShownQuest()
  local lines = index and GetQuestRequest(index, -1) or 0
  for line = 1, QUEST_DETAIL_LINES do
    local label = getglobal("QuestDetailFrameLine" .. line)
    local text, done = nil, nil
    if line <= lines then
      text, done = GetQuestRequest(index, line)
    end
    if text then
      label:SetText(text)
      if done == 1 then
        label:SetColor(0.5, 1, 0.5)
      else
        label:SetColor(0.92, 0.94, 0.97)
      end
      label:Show()
    else
      label:Hide()
    end
  end
  if lines > 0 then
    QuestDetailFrameProgress:Show()
  else
    QuestDetailFrameProgress:Hide()
  end
end

local function ShowItems(prefix, list)
  local count = GetQuestItemNumByType_QuestDetail(list) or 0
  for n = 1, QUEST_DETAIL_REWARDS do
    local button = getglobal(prefix .. n)
    local name, icon, amount = GetQuestItemInfo_QuestDetail(list, n)
    if n <= count and name then
      local picture = getglobal(prefix .. n .. "Icon")
      if icon and icon ~= "" then
        picture:SetTexture(icon)
        picture:Show()
      else
        picture:Hide()
      end
      getglobal(prefix .. n .. "Count"):SetText((amount or 1) > 1 and amount or "")
      getglobal(prefix .. n .. "Name"):SetText(name)
      button:Show()
    else
      button:Hide()
    end
  end
  return count
end

-- Under the title: the quest's part of the log and whether it is a daily one (from the log), its level, who gives
-- it and to whom it goes back.
local function ShowQuestInfo()
  local info = {}
  local index = QuestDetailFrame_FromBook and BookIndexOfShownQuest()
  if index then
    local _, catalog = GetQuestInfo(index)
    local title = catalog and GetQuestCatalogInfo(catalog)
    if title and title ~= "" then
      table.insert(info, title)
    end
    if IsDailyQuest(index) == 1 then
      table.insert(info, "daily")
    end
  end
  local level = GetQuestLV_QuestDetail() or 0
  if level > 0 then
    table.insert(info, "level " .. level)
  end
  local giver = QuestDetail_GetQuestNPC()
  if giver then
    table.insert(info, "from " .. (GetObjName(giver) or ""))
  end
  local taker = QuestDetail_GetRequestQuestNPC()
  if taker and taker ~= giver then
    table.insert(info, "back to " .. (GetObjName(taker) or ""))
  end
  QuestDetailFrameInfo:SetText(table.concat(info, " - "))
end

-- From the log, what the quest asks of the player's classes: its level against the level of the class played now
-- (a quest is handed in from ten levels below its own), and the levels of the player's other classes, which count
-- once they are played.
local function ClassLevels()
  local needed = GetQuestLV_QuestDetail() or 0
  local current = GetCurrentVocLV() or 0
  local main = GetVocInfo()
  local others = {}
  for job = 0, 15 do
    local level = GetVocLV(job)
    if job ~= main and level and level > 0 then
      local name = GetClassInfoByID(job)
      table.insert(others, string.format("%s %d", name or "", level))
    end
  end
  local lowest = math.max(needed - 10, 1)
  local text = string.format("Quest level %d, yours %d", needed, current)
  if current < lowest then
    text = text .. string.format(": it is handed in from level %d", lowest)
  end
  text = text .. "."
  if #others > 0 then
    text = text .. " Your other classes: " .. table.concat(others, ", ") .. "."
  end
  return text
end

-- Where the things that a quest of the log asks for come from: the creature that drops each, or its gathering.
local function SourcesText(index)
  local sources = {}
  for entry = 0, 9 do
    local killer, dropped, gathered, killerName, gatheredName, last = GetTargetSource(index, 0, entry)
    if not killer then
      break
    end
    if killer > 0 and dropped > 0 then
      table.insert(sources, (GetObjName(dropped) or "") .. ", dropped by " .. killerName)
    end
    if gathered > 0 then
      table.insert(sources, gatheredName .. ", gathered")
    end
    if last == 1 then
      break
    end
  end
  if #sources == 0 then
    return ""
  end
  return "Where to find: " .. table.concat(sources, "; ")
end

function QuestDetailFrame_Update()
  QuestDetailFrameTitle:SetText(GetQuestName_QuestDetail() or "")
  ShowQuestInfo()
  if QuestDetailFrame_FromBook then
    -- Where the quest's things are found stands under what the quest says.
    local index = BookIndexOfShownQuest()
    local sources = index and SourcesText(index) or ""
    QuestDetailFrameText:SetText((GetQuestDesc_QuestDetail() or "") .. (sources ~= "" and ("\n\n" .. sources) or ""))
    QuestDetailFrameGoal:SetText(ClassLevels())
  else
    QuestDetailFrameText:SetText(GetQuestDetail_QuestDetail() or "")
    QuestDetailFrameGoal:SetText(GetQuestDesc_QuestDetail() or "")
  end
  QuestDetailFrame_ShowProgress()

  local pay = {}
  local experience = GetQuestExp_QuestDetail() or 0
  local money = GetQuestMoney_QuestDetail() or 0
  if experience > 0 then
    table.insert(pay, string.format("%d experience", experience))
  end
  if money > 0 then
    table.insert(pay, string.format("%d gold", money))
  end
  local points = GetQuestTP_QuestDetail() or 0
  if points > 0 then
    table.insert(pay, string.format("%d TP", points))
  end
  QuestDetailFramePay:SetText(table.concat(pay, ", "))
  ShowItems("QuestDetailFrameReward", QUEST_ITEMS_REWARD)
  local choices = ShowItems("QuestDetailFrameChoice", QUEST_ITEMS_CHOICE)
  if choices > 0 then
    QuestDetailFrameChoose:SetText("Choose one:")
    QuestDetailFrameChoose:Show()
  else
    QuestDetailFrameChoose:Hide()
  end
  QuestDetailFrame_ShowChoice()

  local status = GetQuestStatus_QuestDetail()
  QuestDetailFrameAccept:Hide()
  QuestDetailFrameComplete:Hide()
  QuestDetailFrameAbandon:Hide()
  if QuestDetailFrame_FromBook then
    QuestDetailFrameAbandon:Show()
  elseif status == QUEST_STATUS_NOT_TAKEN then
    QuestDetailFrameAccept:Show()
  elseif status == QUEST_STATUS_COMPLETE then
    QuestDetailFrameComplete:Show()
  end
end

function QuestDetailFrame_ShowChoice()
  local chosen = GetChoiceItem_QuestDetail() or 0
  for n = 1, QUEST_DETAIL_REWARDS do
    local mark = getglobal("QuestDetailFrameChoice" .. n .. "Chosen")
    if n == chosen then
      mark:Show()
    else
      mark:Hide()
    end
  end
end

function QuestDetailFrame_Choose(n)
  SetChoiceItem_QuestDetail(n)
  QuestDetailFrame_ShowChoice()
end

function QuestDetailFrame_Accept()
  if AcceptQuest() then
    QuestDetailFrame:Hide()
  end
end

function QuestDetailFrame_Complete()
  CompleteQuest()
end

-- The colours of the names that quest texts mark.
function LuaInit_RegColor()
  RegColorKeyWord("Elder Maren", "|cFFFFD070Elder Maren|r")
  RegColorKeyWord("Grey Wolves", "|cFFFF8060Grey Wolves|r")
end

-- Abandoning a quest asks first; the log then forgets it and the chat says so.
function QuestDetailFrame_Abandon()
  local index = BookIndexOfShownQuest()
  local questId = index and GetQuestId(index)
  ConfirmDialog_Ask("Abandon this quest? What it asked for is lost.", "Abandon", function()
    if questId then
      DeleteQuestByID(questId)
    else
      DeleteQuest()
    end
    QuestDetailFrame:Hide()
  end)
end
