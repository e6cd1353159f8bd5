-- The rentals: how long each rent lasts, what one more term costs, and the services that a rent opens from anywhere.

RENTALS = {
  { name = "BagLet3" },
  { name = "BankBag2" },
  { name = "BankLet", open = function() OpenBank() end },
  { name = "AuctionLet", open = function() OpenAuction() end },
  { name = "MailLet", open = function() OpenMail() end },
}
RentFrame_Waited = 0
-- The rent times change with no event of their own: the open window looks again now and then.
RENT_LOOK_SECONDS = 0.5

-- A service opened from here takes the rentals' place.
function RentFrame_OnLoad(frame)
  frame:RegisterEvent("BANK_OPEN")
  frame:RegisterEvent("AUCTION_OPEN")
  frame:RegisterEvent("MAIL_SHOW")
end

function RentFrame_OnEvent(event)
  RentFrame:Hide()
end

function RentFrame_Toggle()
  ToggleFrame(RentFrame)
end

-- Minutes in the words of the longest unit that fits.
local function Duration(minutes)
  if minutes >= 24 * 60 then
    return string.format("%d d %d h", math.floor(minutes / (24 * 60)), math.floor(minutes / 60) % 24)
  elseif minutes >= 60 then
    return string.format("%d h %d min", math.floor(minutes / 60), minutes % 60)
  end
  return string.format("%d min", minutes)
end

function RentFrame_Update()
  local runestones = GetPlayerMoney("account") or 0
  RentFrameBalance:SetText("Runestones: " .. runestones)
  for index, rental in ipairs(RENTALS) do
    local row = "RentFrameRow" .. index
    local minutes = TimeLet_GetLetTime(rental.name)
    local term, price = TimeLet_GetLetInfo(rental.name, 1)
    local left
    if minutes and minutes >= 0 then
      left = Duration(minutes) .. " left"
    else
      left = "Not rented"
    end
    if term and price then
      left = string.format("%s; %s more for %d runestones", left, Duration(term), price)
    end
    getglobal(row .. "Time"):SetText(left)
    local rent = getglobal(row .. "Rent")
    if price and runestones >= price then rent:Enable() else rent:Disable() end
  end
end

function RentFrame_OnUpdate(elapsed)
  RentFrame_Waited = RentFrame_Waited + (elapsed or 0)
  if RentFrame_Waited >= RENT_LOOK_SECONDS then
    RentFrame_Waited = 0
    RentFrame_Update()
  end
end

function RentFrame_Rent(index)
  local rental = RENTALS[index]
  if rental then
    TimeLet_StoreUp(rental.name, 1)
  end
end

-- A rented service opens here, wherever the player stands; the server says so when it is not rented.
function RentFrame_Open(index)
  local rental = RENTALS[index]
  if rental and rental.open then
    rental.open()
  end
end
