-- The account bag: its entries in the order the banker lists them, those already taken out left away. A click takes
-- an entry into a free place of the bag.

ACCOUNT_BAG_BUTTONS = 10
ACCOUNT_BAG_ENTRIES = 20
-- The entry (counted from 1) that each button shows.
AccountBagFrame_Entries = {}

function AccountBagFrame_OnLoad(frame)
  frame:RegisterEvent("ACCOUNTBAG_UPDATE")
  frame:RegisterEvent("ACCOUNTBAG_CLOSE")
end

-- The entries that still hold an item.
local function Listed()
  local listed = {}
  for entry = 1, ACCOUNT_BAG_ENTRIES do
    if GetAccountBagItemInfo(entry) then
      table.insert(listed, entry)
    end
  end
  return listed
end

function AccountBagFrame_OnEvent(event)
  if event == "ACCOUNTBAG_CLOSE" then
    AccountBagFrame:Hide()
  elseif AccountBagFrame:IsVisible() then
    AccountBagFrame_Update()
  elseif #Listed() > 0 then
    -- The banker's list has come: a list emptied by closing the bag says nothing.
    AccountBagFrame:Show()
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  end
end

function AccountBagFrame_Update()
  AccountBagFrame_Entries = Listed()
  for i = 1, ACCOUNT_BAG_BUTTONS do
    local name = "AccountBagFrameItem" .. i
    local button = getglobal(name)
    local entry = AccountBagFrame_Entries[i]
    local texture, itemName, count
    if entry then
      texture, itemName, count = GetAccountBagItemInfo(entry)
    end
    if itemName then
      button:Show()
      local icon = getglobal(name .. "Icon")
      if texture and texture ~= "" then
        icon:SetTexture(texture)
        icon:Show()
      else
        icon:Hide()
      end
      getglobal(name .. "Name"):SetText(itemName)
      if count and count > 1 then getglobal(name .. "Count"):SetText(count) else getglobal(name .. "Count"):SetText("") end
    else
      button:Hide()
    end
  end
  if AccountBagFrame_Entries[1] then AccountBagFrameEmpty:Hide() else AccountBagFrameEmpty:Show() end
end

function AccountBagEntry_OnClick(button)
  local entry = AccountBagFrame_Entries[button:GetID()]
  if entry then
    ClickAccountBagItem(entry)
  end
end

function AccountBagEntry_OnEnter(button)
  local entry = AccountBagFrame_Entries[button:GetID()]
  if entry then
    GameTooltip:SetOwner(AccountBagFrame, "ANCHOR_RIGHT")
    GameTooltip:SetAccountBagItem(entry)
  end
end
