-- The speak frame. An NPC without a server script lists the quests that it hands in, then those it offers, then
-- those under way; one whose talk the server leads lists the options of the page that it shows. A click on a quest
-- shows its detail, a right click takes it or hands it in at once; a click on an option answers the server. A list
-- of choices that the server or the game puts to the player, with a title of its own, shows in the same frame: a
-- click answers it, and closing the frame declines it.

SPEAK_ROWS = 10
-- The quest lists of the speak frame: offered, under way and ready to hand in.
SPEAK_LIST_OFFERED = 1
SPEAK_LIST_UNDER_WAY = 2
SPEAK_LIST_COMPLETE = 3
-- What each row stands for: a quest of a list, or an option.
SpeakFrame_Rows = {}
-- The title of the list of choices that the frame shows, or nil while it shows an NPC's talk.
SpeakFrame_ListTitle = nil

function SpeakFrame_OnLoad(frame)
  frame:RegisterEvent("SHOW_QUESTLIST")
  frame:RegisterEvent("SHOW_REQUESTLIST_DIALOG")
  frame:RegisterEvent("CLOSE_SPEAKFRAME")
end

function SpeakFrame_OnEvent(event)
  if event == "CLOSE_SPEAKFRAME" then
    SpeakFrame_ListTitle = nil
    SpeakFrame:Hide()
    return
  end
  if event == "SHOW_REQUESTLIST_DIALOG" then
    SpeakFrame_ListTitle = arg1 or ""
  else
    SpeakFrame_ListTitle = nil
  end
  QuestDetailFrame:Hide()
  SpeakFrame_Update()
  SpeakFrame:Show()
end

-- A list of choices that the player closes unanswered is declined.
function SpeakFrame_OnHide()
  if SpeakFrame_ListTitle then
    SpeakFrame_ListTitle = nil
    ChoiceListDialogOption(-1)
  end
end

function SpeakFrame_Update()
  SpeakFrameTitle:SetText(SpeakFrame_ListTitle or GetSpeakObjName() or "")
  SpeakFrameText:SetText(GetSpeakDetail() or "")
  SpeakFrame_Rows = {}
  for _, list in ipairs(SpeakFrame_ListTitle and {} or { SPEAK_LIST_COMPLETE, SPEAK_LIST_OFFERED, SPEAK_LIST_UNDER_WAY }) do
    for n = 1, GetNumQuest(list) or 0 do
      local name = GetQuestNameByIndex(list, n)
      if name then
        local marks = { [SPEAK_LIST_COMPLETE] = "? ", [SPEAK_LIST_OFFERED] = "! ", [SPEAK_LIST_UNDER_WAY] = "... " }
        table.insert(SpeakFrame_Rows, { list = list, index = n, text = marks[list] .. name })
      end
    end
  end
  for n = 1, GetNumSpeakOption() or 0 do
    local text = GetSpeakOption(n)
    if text then
      table.insert(SpeakFrame_Rows, { option = n - 1, text = text })
    end
  end
  for row = 1, SPEAK_ROWS do
    local button = getglobal("SpeakFrameRow" .. row)
    local entry = SpeakFrame_Rows[row]
    if entry then
      button:SetText(entry.text)
      button:Show()
    else
      button:Hide()
    end
  end
end

function SpeakFrame_OnClickRow(row, key)
  local entry = SpeakFrame_Rows[row]
  if not entry then
    return
  end
  if entry.list and (key == "RBUTTON" or key == "RightButton") then
    -- The quest's own action at once: an offer is taken, a finished quest handed in. Its detail stays open only
    -- where the player still has to choose a reward.
    OnClick_QuestListButton(entry.list, entry.index)
    if ProcessQuest() == 1 then
      QuestDetailFrame:Hide()
    end
    return
  end
  if entry.option and SpeakFrame_ListTitle then
    SpeakFrame_ListTitle = nil
    ChoiceListDialogOption(entry.option)
  elseif entry.option then
    ChoiceOption(entry.option)
  else
    OnClick_QuestListButton(entry.list, entry.index)
  end
end
