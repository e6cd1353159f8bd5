-- What the world's windows share.

-- Shows a window that is hidden and hides one that shows, as a window's key or button does.
function ToggleFrame(frame)
  if frame:IsVisible() then
    frame:Hide()
  else
    frame:Show()
  end
end
