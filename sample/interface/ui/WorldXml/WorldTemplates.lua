-- What the world's windows share.

-- Whether a window shows. While a world's windows load, the names of those not loaded yet still hold the windows of
-- the world left before, which are gone: such a window is not open.
function FrameShows(frame)
  if not frame then
    return false
  end
  local alive, shown = pcall(frame.IsVisible, frame)
  return alive and shown
end

-- Shows a window that is hidden and hides one that shows, as a window's key or button does.
function ToggleFrame(frame)
  if frame:IsVisible() then
    frame:Hide()
  else
    frame:Show()
  end
end
