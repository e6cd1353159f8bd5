-- The notice board. Opening it asks the server for the board unless the one held is current; the notices come with
-- BULLETINBOARD_UPDATE. The first mark of a notice reads "New", the second "Important". A button beside the minimap
-- says when there are notices not read yet.

BULLETINBOARD_ROWS = 4
BULLETINBOARD_REWARDS = 3
BulletinBoard_Selected = nil

-- Twice a second: the button beside the minimap is lit while the server announces a board newer than the one read.
local sinceWatch = 0
function BulletinBoard_Watch(elapsed)
  sinceWatch = sinceWatch + (elapsed or 0)
  if sinceWatch < 0.5 then
    return
  end
  sinceWatch = 0
  if HasNewBulletinBoard() and not BulletinBoardFrame:IsVisible() then
    BulletinBoardNewButton:Show()
  else
    BulletinBoardNewButton:Hide()
  end
end

function BulletinBoard_OnLoad(frame)
  frame:RegisterEvent("BULLETINBOARD_UPDATE")
end

function BulletinBoard_Toggle()
  if BulletinBoardFrame:IsVisible() then
    BulletinBoardFrame:Hide()
  else
    BulletinBoardFrame:Show()
    BulletinBoardFrameStatus:SetText("Reading the board...")
    NotifyBulletinBoard()
  end
end

function BulletinBoard_OnEvent(event)
  if BulletinBoardFrame:IsVisible() then
    BulletinBoard_Update()
  end
end

local function Marks(new, important)
  if new and important then
    return "|cff66ff66New|r  |cffff6060Important|r"
  elseif new then
    return "|cff66ff66New|r"
  elseif important then
    return "|cffff6060Important|r"
  end
  return ""
end

function BulletinBoard_Update()
  local count = GetBulletinBoardNumItems() or 0
  for i = 1, BULLETINBOARD_ROWS do
    local row = getglobal("BulletinBoardFrameRow" .. i)
    local title, new, important = GetBulletinBoardHeaderInfo(i)
    if title then
      getglobal(row:GetName() .. "Title"):SetText(title)
      getglobal(row:GetName() .. "Mark"):SetText(Marks(new, important))
      row:Show()
    else
      row:Hide()
    end
  end
  if count == 0 then
    BulletinBoardFrameStatus:SetText("Nothing is posted.")
  else
    BulletinBoardFrameStatus:SetText(count .. " notices: click one to read it.")
  end
  if BulletinBoard_Selected and BulletinBoard_Selected > count then
    BulletinBoard_Selected = nil
  end
  BulletinBoard_ShowNotice()
end

function BulletinBoard_Select(n)
  BulletinBoard_Selected = n
  BulletinBoard_ShowNotice()
end

function BulletinBoard_ShowNotice()
  local n = BulletinBoard_Selected
  local title = n and GetBulletinBoardHeaderInfo(n)
  if not title then
    BulletinBoardFrameHeading:SetText("")
    BulletinBoardFrameText:SetText("")
    BulletinBoardFrameRewards:Hide()
    BulletinBoardFramePay:SetText("")
    for i = 1, BULLETINBOARD_REWARDS do
      getglobal("BulletinBoardFrameReward" .. i):Hide()
    end
    return
  end
  BulletinBoardFrameHeading:SetText(title)
  BulletinBoardFrameText:SetText(GetBulletinBoardContent(n) or "")
  local money = GetBulletinBoardRewardMoney(n) or 0
  local items = GetBulletinBoardNumRewards(n) or 0
  BulletinBoardFramePay:SetText(money > 0 and (money .. " gold") or "")
  if money > 0 or items > 0 then
    BulletinBoardFrameRewards:Show()
  else
    BulletinBoardFrameRewards:Hide()
  end
  for i = 1, BULLETINBOARD_REWARDS do
    local button = getglobal("BulletinBoardFrameReward" .. i)
    local icon, name, amount
    if i <= items then
      icon, name, amount = GetBulletinBoardRewardInfo(n, i)
    end
    if name then
      local picture = getglobal(button:GetName() .. "Icon")
      if icon and icon ~= "" then
        picture:SetTexture(icon)
        picture:Show()
      else
        picture:Hide()
      end
      getglobal(button:GetName() .. "Count"):SetText((amount or 1) > 1 and amount or "")
      getglobal(button:GetName() .. "Name"):SetText(name)
      button:Show()
    else
      button:Hide()
    end
  end
end
