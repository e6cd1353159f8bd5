-- The script border: the pages of a story that the server tells, one at a time; the last page offers the quest that
-- comes with the story, when there is one.

ScriptBorderFrame_Page = 0
ScriptBorderFrame_Pages = 0

function ScriptBorderFrame_OnLoad(frame)
  frame:RegisterEvent("SHOW_SCRIPTBORDER")
end

function ScriptBorderFrame_OnEvent(event)
  ScriptBorderFrame_Pages = 0
  while GetBorderPage(ScriptBorderFrame_Pages) do
    ScriptBorderFrame_Pages = ScriptBorderFrame_Pages + 1
  end
  ScriptBorderFrame_Page = 0
  ScriptBorderFrame_Show()
  ScriptBorderFrame:Show()
end

function ScriptBorderFrame_Show()
  ScriptBorderFrameText:SetText(GetBorderPage(ScriptBorderFrame_Page) or "")
  ScriptBorderFramePage:SetText(string.format("%d / %d", ScriptBorderFrame_Page + 1, math.max(ScriptBorderFrame_Pages, 1)))
  if ScriptBorderFrame_Page + 1 < ScriptBorderFrame_Pages then
    ScriptBorderFrameNext:Show()
    ScriptBorderFrameAccept:Hide()
  else
    ScriptBorderFrameNext:Hide()
    ScriptBorderFrameAccept:Show()
  end
end

function ScriptBorderFrame_Turn(by)
  ScriptBorderFrame_Page = math.max(0, math.min(ScriptBorderFrame_Page + by, ScriptBorderFrame_Pages - 1))
  ScriptBorderFrame_Show()
end
