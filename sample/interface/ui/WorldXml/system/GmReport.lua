-- The report to the game masters. Its kind is one of a few, stepped through with its button; the report takes the
-- zone, and where in it the player stands.

local kinds = { "A fault of the game", "I am stuck", "Another player", "Something else" }
local kind = 1

local function Place()
  return GetZoneName() or ""
end

function GmReport_OnShow()
  GmReportFrameKind:SetText(kinds[kind])
  GmReportFramePlace:SetText("Where: " .. Place())
  GmReportFrameStatus:SetText("")
end

function GmReport_NextKind()
  kind = math.fmod(kind, #kinds) + 1
  GmReportFrameKind:SetText(kinds[kind])
end

function GmReport_Send()
  local text = GmReportFrameText:GetText() or ""
  if text == "" then
    GmReportFrameStatus:SetText("Say what happened first.")
  elseif SendGMReport(kinds[kind], text, Place()) then
    GmReportFrameText:SetText("")
    GmReportFrameText:ClearFocus()
    GmReportFrameStatus:SetText("Your report is on its way to the game masters.")
  else
    GmReportFrameStatus:SetText("The report could not be sent.")
  end
end
