-- The word filter (N): the words that the chat covers with stars, the words never covered even inside a covered one,
-- and the players whose lines the chat no longer shows. A word or a name typed in the box goes onto a list with
-- Cover, Allow or Block; a click on a row chooses it and Remove takes it off its list; Check says whether the name in
-- the box is blocked.

WORD_FILTER_ROWS = {cover = 4, allow = 3, block = 3}
WordFilter_Blocked = {}
WordFilter_Chosen = nil
WordFilter_Note = nil

function WordFilterFrame_Toggle()
  if WordFilterFrame:IsVisible() then
    WordFilterFrame:Hide()
  else
    WordFilter_Note = nil
    WordFilterFrame:Show()
  end
end

-- The blocked names that the client still blocks: a name it no longer knows leaves the list.
local function Blocked()
  local kept = {}
  for _, name in ipairs(WordFilter_Blocked) do
    if IsUndesirable(name) then
      kept[#kept + 1] = name
    end
  end
  WordFilter_Blocked = kept
  return kept
end

local function Lists()
  return {cover = GetCoverStrings() or {}, allow = GetCoverExceptions() or {}, block = Blocked()}
end

function WordFilter_Refresh()
  if not WordFilterFrame:IsVisible() then
    return
  end
  local lists = Lists()
  for list, rows in pairs(WORD_FILTER_ROWS) do
    local entries = lists[list]
    for row = 1, rows do
      local button = getglobal("WordFilterFrame_" .. list .. row)
      local label = getglobal(button:GetName() .. "Name")
      local entry = entries[row]
      if entry then
        label:SetText(entry)
        if WordFilter_Chosen and WordFilter_Chosen.list == list and WordFilter_Chosen.row == row then
          button:LockHighlight()
        else
          button:UnlockHighlight()
        end
        button:Show()
      else
        button:Hide()
      end
    end
    local more = #entries - rows
    getglobal("WordFilterFrame_" .. list .. "More"):SetText(more > 0 and ("and " .. more .. " more") or "")
  end
  if WordFilter_Chosen and not lists[WordFilter_Chosen.list][WordFilter_Chosen.row] then
    WordFilter_Chosen = nil
  end
  if WordFilter_Chosen then WordFilterFrameRemove:Enable() else WordFilterFrameRemove:Disable() end
  WordFilterFrameStatus:SetText(WordFilter_Note or "Type a word or a name in the box.")
end

function WordFilter_Choose(list, row)
  WordFilter_Chosen = {list = list, row = row}
  WordFilter_Note = nil
  WordFilter_Refresh()
end

local function Typed()
  local text = WordFilterFrameBox:GetText() or ""
  return string.match(text, "^%s*(.-)%s*$")
end

function WordFilter_Add(list)
  local text = Typed()
  if text == "" then
    WordFilter_Note = "Type a word or a name first."
  elseif list == "cover" then
    WordFilter_Note = AddCoverString(text) and ("\"" .. text .. "\" is covered now.") or "That word is covered already."
  elseif list == "allow" then
    WordFilter_Note = AddCoverException(text) and ("\"" .. text .. "\" is never covered.") or
      "That word is never covered already."
  else
    if not IsUndesirable(text) then
      InsertUndesirable(text)
      table.insert(WordFilter_Blocked, text)
    end
    WordFilter_Note = text .. " is blocked: the chat shows nothing of theirs."
  end
  WordFilterFrameBox:SetText("")
  WordFilterFrameBox:ClearFocus()
  WordFilter_Refresh()
end

function WordFilter_Remove()
  local chosen = WordFilter_Chosen
  if not chosen then
    return
  end
  local entry = Lists()[chosen.list][chosen.row]
  if chosen.list == "cover" then
    RemoveCoverString(entry)
  elseif chosen.list == "allow" then
    RemoveCoverException(entry)
  else
    RemoveUndesirable(entry)
  end
  WordFilter_Chosen = nil
  WordFilter_Note = "\"" .. entry .. "\" is off the list."
  WordFilter_Refresh()
end

function WordFilter_Check()
  local name = Typed()
  if name ~= "" then
    WordFilter_Note = name .. (IsUndesirable(name) and " is blocked." or " is not blocked.")
  end
  WordFilter_Refresh()
end
