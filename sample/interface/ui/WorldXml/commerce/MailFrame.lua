-- The mailbox: the inbox lists five mails at a time; a click on one reads it, shows its text, its gold and its items,
-- which Take puts into the bag. A mail that holds nothing more can be thrown away, and any mail sent back. The Send
-- tab writes a mail to one of the meadow's people, with gold and up to five items from the bag.

MAIL_ROWS = 5
MAIL_ITEMS = 5
MailFrame_Tab = "INBOX"
MailFrame_Selected = nil

function MailFrame_OnLoad(frame)
  for _, event in ipairs({"MAIL_SHOW", "MAIL_CLOSED", "MAIL_INBOX_UPDATE", "MAIL_SEND_INFO_UPDATE",
                          "MAIL_SEND_SUCCESS", "MAIL_FAILED", "PLAYER_MONEY"}) do
    frame:RegisterEvent(event)
  end
end

function MailFrame_OnEvent(event)
  if event == "MAIL_SHOW" then
    MailFrame_Selected = nil
    MailFrame:Show()
    MailFrame_ShowTab("INBOX")
    if not BagFrame:IsVisible() then
      BagFrame:Show()
    end
  elseif event == "MAIL_CLOSED" then
    MailFrame:Hide()
  elseif event == "MAIL_SEND_SUCCESS" then
    MailFrame_ClearSend()
    MailFrame_Update()
  elseif MailFrame:IsVisible() then
    MailFrame_Update()
  end
end

function MailFrame_ShowTab(tab)
  MailFrame_Tab = tab
  if tab == "INBOX" then
    MailFrameSend:Hide()
    MailFrameInbox:Show()
  else
    MailFrameInbox:Hide()
    MailFrameSend:Show()
  end
  MailFrame_Update()
end

local function Money(kind, amount)
  local words = {copper = "gold", account = "runestones", bonus = "tokens"}
  return amount .. " " .. (words[kind] or "")
end

local function UpdateInbox()
  local count = GetInboxNumItems() or 0
  if MailFrame_Selected and MailFrame_Selected > count then
    MailFrame_Selected = nil
  end
  if count == 0 then MailFrameInboxEmpty:Show() else MailFrameInboxEmpty:Hide() end
  for r = 1, MAIL_ROWS do
    local row = "MailFrameInboxRow" .. r
    local icon, sender, subject, cod, kind, amount, days, _, items, read, returned = GetInboxHeaderInfo(r)
    local button = getglobal(row)
    if sender then
      button:Show()
      if icon then
        getglobal(row .. "Icon"):SetTexture(icon)
        getglobal(row .. "Icon"):Show()
      else
        getglobal(row .. "Icon"):Hide()
      end
      local from = sender
      if not read then from = from .. "  (new)" end
      getglobal(row .. "Sender"):SetText(from)
      getglobal(row .. "Subject"):SetText(subject)
      local gold = ""
      if amount and amount > 0 then
        gold = Money(kind, amount)
        if cod then gold = gold .. " due" end
      elseif items and items > 0 then
        gold = items .. (items == 1 and " item" or " items")
      end
      getglobal(row .. "Money"):SetText(gold)
      getglobal(row .. "Days"):SetText(string.format("%d days", math.floor(days or 0)))
      if r == MailFrame_Selected then button:LockHighlight() else button:UnlockHighlight() end
    else
      button:Hide()
    end
  end

  local shown = MailFrame_Selected
  local _, sender, subject, cod, kind, amount = nil, nil, nil, nil, nil, nil
  if shown then
    _, sender, subject, cod, kind, amount = GetInboxHeaderInfo(shown)
  end
  if not sender then
    MailFrameInboxSubject:SetText("")
    MailFrameInboxFrom:SetText("")
    MailFrameInboxText:SetText(count > 0 and "Click a mail to read it." or "")
    MailFrameInboxGold:SetText("")
    for i = 1, MAIL_ITEMS do ItemButton_Show("MailFrameInboxItem" .. i) end
    return
  end
  MailFrameInboxSubject:SetText(subject)
  MailFrameInboxFrom:SetText("From " .. sender)
  MailFrameInboxText:SetText(GetInboxText(shown) or "")
  if amount and amount > 0 then
    MailFrameInboxGold:SetText((cod and "Due: " or "Gold: ") .. Money(kind, amount))
  else
    MailFrameInboxGold:SetText("")
  end
  for i = 1, MAIL_ITEMS do
    local _, icon, itemCount = GetInboxItem(shown, i)
    ItemButton_Show("MailFrameInboxItem" .. i, icon, itemCount)
  end
end

local function UpdateSend()
  for i = 1, MAIL_ITEMS do
    local _, icon, count = GetSendMailItem(i)
    ItemButton_Show("MailFrameSendItem" .. i, icon, count)
  end
end

function MailFrame_Update()
  MailFrameMoney:SetText("Gold: " .. (GetPlayerMoney("copper") or 0))
  if MailFrame_Tab == "INBOX" then
    UpdateInbox()
  else
    UpdateSend()
  end
end

function MailRow_OnClick(row)
  MailFrame_Selected = row:GetID()
  MailFrame_Update()
end

function MailInboxItem_OnEnter(button)
  if not MailFrame_Selected then
    return
  end
  GameTooltip:SetOwner(MailFrame, "ANCHOR_RIGHT")
  GameTooltip:SetInboxItem(MailFrame_Selected, button:GetID())
end

function MailFrame_Take()
  if MailFrame_Selected then
    TakeInboxItem(MailFrame_Selected)
  end
end

-- Deleting and returning a letter ask first.
function MailFrame_Delete()
  local selected = MailFrame_Selected
  if selected and InboxItemCanDelete(selected) then
    ConfirmDialog_Ask("Delete this letter? It cannot be read again.", "Delete", function()
      DeleteInboxItem(selected)
      MailFrame_Selected = nil
      MailFrame_Update()
    end)
  end
end

function MailFrame_Return()
  local selected = MailFrame_Selected
  if selected then
    ConfirmDialog_Ask("Send this letter back to its sender?", "Return", function()
      ReturnInboxItem(selected)
      MailFrame_Selected = nil
      MailFrame_Update()
    end)
  end
end

function MailSendItem_OnClick(button)
  ClickSendMailItemButton(button:GetID())
  UpdateSend()
end

function MailSendItem_OnEnter(button)
  GameTooltip:SetOwner(MailFrame, "ANCHOR_RIGHT")
  GameTooltip:SetSendMailItem(button:GetID())
end

function MailFrame_Send()
  local to = MailFrameSendTo:GetText() or ""
  if to == "" then
    MailFrameSendTo:SetFocus()
    return
  end
  SetSendMailMoney(tonumber(MailFrameSendGold:GetText()) or 0, 0)
  SendMail(to, MailFrameSendSubject:GetText() or "", MailFrameSendText:GetText() or "")
  MailFrameSendGold:ClearFocus()
end

function MailFrame_ClearSend()
  for _, box in ipairs({MailFrameSendTo, MailFrameSendSubject, MailFrameSendText, MailFrameSendGold}) do
    box:SetText("")
    box:ClearFocus()
  end
end
