-- The lines in the upper middle of the screen: a warning in red (why something could not be done), a system
-- message in yellow. Each fades a few seconds after it came; the same line again is not written twice in a row.

MESSAGE_LINE_COLORS = {
  WARNING_MESSAGE = { 1, 0.25, 0.2 },
  SYSTEM_MESSAGE = { 1, 0.9, 0.2 },
}
local lastText, lastTime = nil, 0

-- Warnings that the client raises without a text of their own.
local OWN_WARNINGS = {
  WARNING_MEMORY = "The game is using a lot of memory: lower the view distance or close other programs.",
}

function MessageLines_OnLoad(frame)
  for event in pairs(MESSAGE_LINE_COLORS) do
    frame:RegisterEvent(event)
  end
  for event in pairs(OWN_WARNINGS) do
    frame:RegisterEvent(event)
  end
end

function MessageLines_OnEvent(event)
  local color = MESSAGE_LINE_COLORS[event]
  local text = arg1
  if OWN_WARNINGS[event] then
    color, text = MESSAGE_LINE_COLORS.WARNING_MESSAGE, OWN_WARNINGS[event]
  end
  if color then
    MessageLines_Show(text, color)
  end
end

-- A line of the interface's own, such as a warning of why a window doesn't open.
function MessageLines_Show(text, color)
  if not text or text == "" then
    return
  end
  local now = GetTime()
  if text == lastText and now - lastTime < 3 then
    return
  end
  lastText, lastTime = text, now
  MessageLines:AddMessage(text, color[1], color[2], color[3])
end
