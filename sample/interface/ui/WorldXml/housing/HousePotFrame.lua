-- A flower pot of the house, opened by a click on its row in the house's panel: what grows in it, its slots for a
-- seed, water, topdress and magic water from the bag, its harvest, clearing it and locking it.

-- The pot that the window shows is the one opened last, PotDBID, which the house window sets.

function HousePotFrame_OnLoad(frame)
  for _, event in ipairs({"HOUSES_PLANT_CHANGED", "HOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function HousePotFrame_OnEvent(event)
  if event == "HOUSESFRAME_HIDE" then
    HousePotFrame:Hide()
  else
    HousePotFrame_Update()
  end
end

function HousePotFrame_Update()
  HousePotFrameTitle:SetText(Plant_GetInfo(PotDBID) or "")
  local _, _, seed, _, _, link = Plant_GetItmeInfo(PotDBID, 1)
  HousePotFrameGrowing:SetText(seed and ("Growing: " .. (link ~= "" and link or seed)) or "The pot is empty.")
  HouseSide_Show(HousePotFrame)
end

function HousePotFrame_Drop(kind)
  if not CursorHasItem() then
    ChatFrame1:AddMessage("Take the seed, the water or the food from the bag first, then click its slot of the pot.", 1, 1, 0)
    return
  end
  Plant_DropItem(kind)
end
