-- The house's upkeep: the space that it has and more of it bought for energy, energy bought with the account's money,
-- and the password. Only the owner keeps the house.

-- The house function that adds space, and the energy that it costs.
HOUSE_SPACE_FUNCTION = 0
HOUSE_SPACE_ENERGY = 20

function HouseUpkeepFrame_OnLoad(frame)
  for _, event in ipairs({"HOUSESFRAME_SHOW", "HOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function HouseUpkeepFrame_OnEvent(event)
  if event == "HOUSESFRAME_HIDE" then
    HouseUpkeepFrame:Hide()
  elseif HouseUpkeepFrame:IsVisible() then
    HouseUpkeepFrame_Update()
  end
end

function HouseUpkeepFrame_Update()
  local _, _, space = Houses_GetHouseState()
  HouseUpkeepFrameSpace:SetText("Space: " .. (space or 0) .. " places")
end

function HouseUpkeepFrame_BuyEnergy()
  local amount = tonumber(HouseUpkeepFrameEnergy:GetText() or "")
  if amount and amount > 0 then
    Houses_BuyEnergyRequest(amount)
    HouseUpkeepFrameEnergy:SetText("")
    HouseUpkeepFrameEnergy:ClearFocus()
  end
end

-- The boxes are emptied whatever the answer: a password stays on screen no longer than it must.
function HouseUpkeepFrame_ChangePassword()
  Houses_ChangedPassword(HouseUpkeepFramePassword:GetText() or "", HouseUpkeepFrameAgain:GetText() or "")
  HouseUpkeepFramePassword:SetText("")
  HouseUpkeepFrameAgain:SetText("")
  HouseUpkeepFrameAgain:ClearFocus()
end
