-- What the item places of every window share.

-- Shows an item in the place of that name: its icon and, for a stack, its count; an empty place without an icon.
function ItemButton_Show(name, icon, count)
  local iconTexture = getglobal(name .. "Icon")
  local countText = getglobal(name .. "Count")
  if icon and icon ~= "" then
    iconTexture:SetTexture(icon)
    iconTexture:Show()
  else
    iconTexture:Hide()
  end
  if count and count > 1 then countText:SetText(count) else countText:SetText("") end
end
