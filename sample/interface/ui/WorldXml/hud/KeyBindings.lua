-- The keys window: the game's actions with their two keys, twelve to a page.

KEY_BINDING_ROWS = 12
KeyBindings_Page = 0
-- The action whose key is being typed, by its name.
KeyBindings_Chosen = nil

function KeyBindingsFrame_Toggle()
  ToggleFrame(KeyBindingsFrame)
end

local function PageCount()
  return math.max(1, math.ceil((GetNumBindings() or 0) / KEY_BINDING_ROWS))
end

function KeyBindings_Refresh()
  if not KeyBindingsFrame:IsVisible() then
    return
  end
  local pages = PageCount()
  KeyBindings_Page = math.min(KeyBindings_Page, pages - 1)
  for row = 1, KEY_BINDING_ROWS do
    local button = getglobal("KeyBindingsFrameRow" .. row)
    local header, name, first, second = GetBindings(KeyBindings_Page * KEY_BINDING_ROWS + row)
    if name then
      getglobal(button:GetName() .. "Name"):SetText(name)
      local keys = first or "-"
      if second then
        keys = keys .. ", " .. second
      end
      getglobal(button:GetName() .. "Keys"):SetText(keys)
      button:Show()
    else
      button:Hide()
    end
  end
  KeyBindingsFramePage:SetText(string.format("Page %d of %d", KeyBindings_Page + 1, pages))
end

function KeyBindings_Turn(step)
  KeyBindings_Page = math.max(0, math.min(PageCount() - 1, KeyBindings_Page + step))
  KeyBindings_Choose(nil)
end

-- A click on a row asks for the key of its action; nil asks for none.
function KeyBindings_Choose(row)
  KeyBindings_Chosen = nil
  if row then
    local _, name = GetBindings(KeyBindings_Page * KEY_BINDING_ROWS + row)
    KeyBindings_Chosen = name
  end
  if KeyBindings_Chosen then
    KeyBindingsFramePrompt:SetText("Key for " .. KeyBindings_Chosen .. ":")
    KeyBindingsFrameKey:SetText("")
    KeyBindingsFrameKey:Show()
    KeyBindingsFrameKey:SetFocus()
  else
    KeyBindingsFramePrompt:SetText("")
    KeyBindingsFrameKey:ClearFocus()
    KeyBindingsFrameKey:Hide()
  end
  KeyBindings_Refresh()
end

function KeyBindings_Bind(key)
  if KeyBindings_Chosen and key and key ~= "" then
    SetBindingKey(KeyBindings_Chosen, key)
  end
  KeyBindings_Choose(nil)
end

function KeyBindings_Defaults()
  DefaultBindingKey()
  KeyBindings_Choose(nil)
  KeyBindingsFramePrompt:SetText("Every key is back as it was.")
end

function KeyBindings_Save()
  SaveBindingKey()
  KeyBindings_Choose(nil)
  KeyBindingsFramePrompt:SetText("Kept for the next start.")
end
