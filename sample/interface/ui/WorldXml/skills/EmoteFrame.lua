-- The emotes (the Emotes button above the chat log): each with its icon, its name and its word for "/e". A click
-- performs it at the target; a drag puts it on the action bar.

EMOTE_ROWS = 6

function EmoteFrame_Toggle()
  ToggleFrame(EmoteFrame)
end

function EmoteFrame_Update()
  local count = GetEmoteInfoCount() or 0
  for i = 1, EMOTE_ROWS do
    local row = getglobal("EmoteRow" .. i)
    local id, name, token, file
    if i <= count then
      id, name, token, file = GetEmoteInfo(i - 1)
    end
    if id then
      getglobal(row:GetName() .. "Name"):SetText(name or "")
      getglobal(row:GetName() .. "Word"):SetText("/e " .. (token or ""))
      local icon = getglobal(row:GetName() .. "IconIcon")
      icon:SetTexture(file)
      icon:Show()
      row:Show()
    else
      row:Hide()
    end
  end
end

local function EmoteOf(row)
  local id = GetEmoteInfo(row:GetID() - 1)
  return id
end

function EmoteRow_OnClick(row)
  local id = EmoteOf(row)
  if id then
    DoEmote(id)
  end
end

function EmoteRow_OnDrag(row)
  local id = EmoteOf(row)
  if id then
    DragEmoteItem(id)
  end
end
