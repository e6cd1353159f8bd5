-- A private talk window ("/talk NAME"): the whispers with one player, the newest at the foot, what the player said
-- in blue and what the other said in pink. The line at its foot whispers to that player; Close ends the window.

TALK_WINDOW_ROWS = 8
TALK_LINE_LENGTH = 56
TalkWindow_Id = nil
TalkWindow_Name = nil

function TalkWindow_Open(name)
  if name == "" then
    name = UnitName("target") or ""
  end
  if name == "" then
    ChatInput_Tell("Name the player to talk to: /talk NAME")
    return
  end
  if TalkWindow_Id and TalkWindow_Name ~= name then
    CloseTalkWindow(TalkWindow_Id)
  end
  TalkWindow_Id = OpenTalkWindow(0, name)
  TalkWindow_Name = TalkWindow_Id and name or nil
  if TalkWindow_Id then
    TalkWindowFrameTitle:SetText("Talk with " .. name)
    TalkWindowFrame:Show()
    TalkWindow_Refresh()
  end
end

function TalkWindow_OnLoad(frame)
  frame:RegisterEvent("TALK_WINDOW_UPDATE")
end

function TalkWindow_OnEvent(event)
  if event == "TALK_WINDOW_UPDATE" and arg1 == TalkWindow_Id then
    TalkWindow_Refresh()
  end
end

-- The window's lines end when it closes, by its button or by Escape.
function TalkWindow_OnHide()
  if TalkWindow_Id then
    CloseTalkWindow(TalkWindow_Id)
  end
  TalkWindow_Id = nil
  TalkWindow_Name = nil
end

function TalkWindow_Refresh()
  if not TalkWindowFrame:IsVisible() or not TalkWindow_Id then
    return
  end
  local count = GetTalkWindowLineCount(TalkWindow_Id) or 0
  local first = math.max(1, count - TALK_WINDOW_ROWS + 1)
  for row = 1, TALK_WINDOW_ROWS do
    local label = getglobal("TalkWindowFrameLine" .. row)
    local sender, text, own = GetTalkWindowLine(TalkWindow_Id, first + row - 1)
    if sender then
      local line = sender .. ": " .. (text or "")
      if string.len(line) > TALK_LINE_LENGTH then
        line = string.sub(line, 1, TALK_LINE_LENGTH - 3) .. "..."
      end
      label:SetText(line)
      if own then label:SetColor(0.55, 0.75, 1) else label:SetColor(1, 0.5, 1) end
    else
      label:SetText("")
    end
  end
end

function TalkWindow_Send()
  local text = TalkWindowFrameBox:GetText() or ""
  if TalkWindow_Name and text ~= "" then
    SendChatMessage(text, "WHISPER", TalkWindow_Name)
  end
  TalkWindowFrameBox:SetText("")
  TalkWindowFrameBox:ClearFocus()
end
