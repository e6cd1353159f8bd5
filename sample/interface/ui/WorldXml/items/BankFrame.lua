-- The bank: a page of forty places at a time, the character's own first and then the account's, which every
-- character of the account shares. A left click picks an item up or puts the held one down, a right click takes it
-- out into the bag; a right click on a bag item stores it while the bank is open.

BANK_PAGE_SIZE = 40
BANK_ACCOUNT_FIRST = 200
-- The bank place (counted from 1) before the page's first.
BankFrame_First = 0
BankFrame_Clock = 0
-- The server says nothing to the scripts when a bank place changes: the open window looks again a few times a second.
BANK_LOOK_SECONDS = 0.25

function BankFrame_OnLoad(frame)
  frame:RegisterEvent("BANK_OPEN")
  frame:RegisterEvent("BANK_CLOSE")
  frame:RegisterEvent("BANKFRAME_CLOSEED")
  frame:RegisterEvent("BANK_UPDATE")
  frame:RegisterEvent("BANK_CAPACITY_CHANGED")
  frame:RegisterEvent("BAG_ITEM_UPDATE")
end

function BankFrame_OnEvent(event)
  if event == "BANK_OPEN" then
    BankFrame_First = 0
    BankFrame:Show()
    BankFrame_Update()
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  elseif event == "BANK_CLOSE" or event == "BANKFRAME_CLOSEED" then
    BankFrame:Hide()
  elseif BankFrame:IsVisible() then
    BankFrame_Update()
  end
end

function BankFrame_OnUpdate(elapsed)
  BankFrame_Clock = BankFrame_Clock + (elapsed or 0)
  if BankFrame_Clock >= BANK_LOOK_SECONDS then
    BankFrame_Clock = 0
    BankFrame_Update()
  end
end

function BankFrame_ShowPage(first)
  BankFrame_First = first
  BankFrame_Update()
end

function BankFrame_Update()
  if BankFrame_First >= BANK_ACCOUNT_FIRST then
    BankFrameHint:SetText("Shared by the account's characters.")
  else
    BankFrameHint:SetText("Right-click to take out. Right-click a bag item to store it.")
  end
  BankFrameTitle:SetText(string.format("Bank (%d places)", GetBankNumItems() or 0))
  for i = 1, BANK_PAGE_SIZE do
    local name = "BankFrameItem" .. i
    local icon = getglobal(name .. "Icon")
    local countText = getglobal(name .. "Count")
    local texture, _, count, locked = GetBankItemInfo(BankFrame_First + i)
    if texture and texture ~= "" then
      icon:SetTexture(texture)
      icon:Show()
      if locked then icon:SetAlpha(0.4) else icon:SetAlpha(1) end
    else
      icon:Hide()
    end
    if count and count > 1 then countText:SetText(count) else countText:SetText("") end
  end
end

function BankItemButton_OnClick(button, key)
  local place = BankFrame_First + button:GetID()
  if IsShiftKeyDown() and BagFrame_LinkToChat(GetBankItemLink(place)) then
    return
  elseif key == "RBUTTON" or key == "RightButton" then
    DrawBankItem(place)
  else
    PickupBankItem(place)
  end
  BankFrame_Update()
end

function BankItemButton_OnEnter(button)
  GameTooltip:SetOwner(BankFrame, "ANCHOR_RIGHT")
  GameTooltip:SetBankItem(BankFrame_First + button:GetID())
end
