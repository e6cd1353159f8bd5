-- The mailbox: the inbox lists five mails at a time; a click on one reads it, shows its text, its gold and its items,
-- which Take puts into the bag, paying first what the mail asks on delivery. A mail that holds nothing more can be
-- thrown away, and any mail sent back. The Send tab writes a mail to one of the meadow's people or to another player,
-- with gold and up to five items from the bag, or asks for the gold when the mail is taken, on one of five papers. The Groups tab sends one mail to each member of a friends' group or
-- of a guild rank, for runestones a member.

MAIL_ROWS = 5
MAIL_ITEMS = 5
MailFrame_Tab = "INBOX"
MailFrame_Selected = nil
MAIL_GROUP_ROWS = 5
MailFrame_GroupFirst = 1
MailFrame_Group = nil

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
  MailFrameInbox:Hide()
  MailFrameSend:Hide()
  MailFrameGroup:Hide()
  if tab == "INBOX" then
    MailFrameInbox:Show()
  elseif tab == "GROUP" then
    -- The groups are those of the friends' lists and the guild as they are now.
    UpdateSendMailGroup()
    MailFrame_GroupFirst = 1
    MailFrame_Group = nil
    MailFrameGroup:Show()
  else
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
  local paper = GetSnedMailPaper() + 1
  for i = 1, GetSnedMailNumPapers() do
    local button = getglobal("MailFrameSendPaper" .. i)
    if i == paper then button:LockHighlight() else button:UnlockHighlight() end
  end
  if GetSendMailPaperEnable() then
    MailFrameSendPaperNote:SetText("Paper " .. paper .. " of " .. GetSnedMailNumPapers())
  else
    MailFrameSendPaperNote:SetText("Papers 2 to 5 need the stationery.")
  end
  if GetSendMailMultiItemEnable() then
    MailFrameSendItemNote:SetText("")
  else
    MailFrameSendItemNote:SetText("Places 2 to 5 need the parcel rental.")
  end
end

local function GroupCount()
  return GetSendMailNumGroups() or 0
end

local function UpdateGroup()
  local count = GroupCount()
  if MailFrame_Group and MailFrame_Group > count then
    MailFrame_Group = nil
  end
  if count == 0 then MailFrameGroupEmpty:Show() else MailFrameGroupEmpty:Hide() end
  for r = 1, MAIL_GROUP_ROWS do
    local index = MailFrame_GroupFirst + r - 1
    local row = getglobal("MailFrameGroupRow" .. r)
    local name, members = GetSendMailGroupInfo(index)
    if name then
      if name == "" then name = "Group " .. index end
      getglobal("MailFrameGroupRow" .. r .. "Name"):SetText(name)
      getglobal("MailFrameGroupRow" .. r .. "Members"):SetText(members .. (members == 1 and " member" or " members"))
      if index == MailFrame_Group then row:LockHighlight() else row:UnlockHighlight() end
      row:Show()
    else
      row:Hide()
    end
  end
  local pages = math.max(1, math.ceil(count / MAIL_GROUP_ROWS))
  MailFrameGroupPage:SetText(string.format("Page %d of %d", math.floor((MailFrame_GroupFirst - 1) / MAIL_GROUP_ROWS) + 1,
                                           pages))
  local each = GetSendGroupMailMoney() or 0
  local _, members = nil, nil
  if MailFrame_Group then
    _, members = GetSendMailGroupInfo(MailFrame_Group)
  end
  if members then
    MailFrameGroupCost:SetText(string.format("%d runestones a member: %d for this group, of your %d.", each,
                                             each * members, GetPlayerMoney("account") or 0))
  else
    MailFrameGroupCost:SetText(string.format("%d runestones a member. Click a group.", each))
  end
end

function MailFrame_GroupPage(step)
  local first = MailFrame_GroupFirst + step * MAIL_GROUP_ROWS
  if first >= 1 and first <= GroupCount() then
    MailFrame_GroupFirst = first
    UpdateGroup()
  end
end

function MailGroupRow_OnClick(row)
  MailFrame_Group = MailFrame_GroupFirst + row:GetID() - 1
  UpdateGroup()
end

-- Without a group chosen the client says which is missing.
function MailFrame_SendGroup()
  SendGroupMail(MailFrame_Group, MailFrameGroupSubject:GetText() or "", MailFrameGroupText:GetText() or "")
  MailFrameGroupText:ClearFocus()
end

-- The mail's groups name the guild's ranks by this: the rank's name as the guild's members hold it.
function GF_GetRankStr(rank)
  local i = 1
  while true do
    local member, _, memberRank, rankName = GetGuildMemberInfo(i)
    if not member then
      return nil
    end
    if memberRank + 1 == rank then
      return rankName
    end
    i = i + 1
  end
end

function MailPaper_OnClick(button)
  SetSnedMailPaper(button:GetID())
  UpdateSend()
end

function MailFrame_Update()
  MailFrameMoney:SetText("Gold: " .. (GetPlayerMoney("copper") or 0))
  if MailFrame_Tab == "INBOX" then
    UpdateInbox()
  elseif MailFrame_Tab == "GROUP" then
    UpdateGroup()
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
  local gold = tonumber(MailFrameSendGold:GetText()) or 0
  if MailFrameSendCOD:IsChecked() then
    SetSendMailCOD(gold, 0)
  else
    SetSendMailMoney(gold, 0)
  end
  SendMail(to, MailFrameSendSubject:GetText() or "", MailFrameSendText:GetText() or "")
  MailFrameSendGold:ClearFocus()
end

function MailFrame_ClearSend()
  for _, box in ipairs({MailFrameSendTo, MailFrameSendSubject, MailFrameSendText, MailFrameSendGold,
                        MailFrameGroupSubject, MailFrameGroupText}) do
    box:SetText("")
    box:ClearFocus()
  end
  MailFrameSendCOD:SetChecked(false)
end
