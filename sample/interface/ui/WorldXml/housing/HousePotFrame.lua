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
  local title = ""
  for i = 1, Houses_GetFurnitureCount() do
    local dbid, _, name = Houses_GetFurnitureInfo(i)
    if dbid == PotDBID then
      title = name
    end
  end
  HousePotFrameTitle:SetText(title)
  local _, _, seed = Houses_GetStorageItemInfo(PotDBID, 1)
  HousePotFrameGrowing:SetText(seed and ("Growing: " .. seed) or "The pot is empty.")
  HouseSide_Show(HousePotFrame)
end

function HousePotFrame_Drop(kind)
  Plant_DropItem(kind)
end
