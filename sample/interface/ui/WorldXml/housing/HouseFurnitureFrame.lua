-- A piece of the house's furniture, opened by a click on its row of the house's panel: the owner sets it down where
-- the player stands, turns it, takes it up or sends it back into the chest. What the house does with it shows when
-- the piece comes back.

HOUSE_FURNITURE_TURN = 45
-- The piece shown, by its house item DBID.
HouseFurnitureDBID = nil

function HouseFurnitureFrame_OnLoad(frame)
  for _, event in ipairs({"HOUSES_FURNITURE_CHANGED", "HOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function HouseFurnitureFrame_OnEvent(event)
  if event == "HOUSESFRAME_HIDE" then
    HouseFurnitureFrame:Hide()
  elseif HouseFurnitureFrame:IsVisible() then
    HouseFurnitureFrame_Update()
  end
end

-- The shown piece's name and whether it stands; nil once it is no longer in the house.
function HouseFurniture_Piece()
  for i = 1, Houses_GetFurnitureCount() do
    local dbid, _, name, _, _, placed = Houses_GetFurnitureInfo(i)
    if dbid == HouseFurnitureDBID then
      return name, placed
    end
  end
  return nil
end

function HouseFurnitureFrame_Open(dbid)
  HouseFurnitureDBID = dbid
  HouseFurnitureFrameStatus:SetText("")
  HouseSide_Show(HouseFurnitureFrame)
  HouseFurnitureFrame_Update()
end

function HouseFurnitureFrame_Update()
  local name, placed = HouseFurniture_Piece()
  local _, owner = Houses_GetHouseState()
  local buttons = {HouseFurnitureFrameSet, HouseFurnitureFrameLeft, HouseFurnitureFrameRight, HouseFurnitureFrameUp,
                   HouseFurnitureFrameBack}
  if not name then
    HouseFurnitureFramePiece:SetText("Gone into the chest")
  else
    HouseFurnitureFramePiece:SetText(name .. (placed and ": standing" or ": taken up"))
  end
  -- Only the owner moves the house's furniture; a piece can be turned and taken up only while it stands.
  for _, button in ipairs(buttons) do
    button:Enable()
  end
  if not name or not owner then
    for _, button in ipairs(buttons) do
      button:Disable()
    end
    if name and not owner then
      HouseFurnitureFrameStatus:SetText("Only the owner moves the furniture.")
    end
  elseif not placed then
    HouseFurnitureFrameLeft:Disable()
    HouseFurnitureFrameRight:Disable()
    HouseFurnitureFrameUp:Disable()
  end
end

function HouseFurnitureFrame_Act(action)
  local dbid = HouseFurnitureDBID
  local sent, why
  if action == "set" then
    sent = Houses_PlaceFurniture(dbid)
  elseif action == "left" then
    sent = Houses_TurnFurniture(dbid, HOUSE_FURNITURE_TURN)
  elseif action == "right" then
    sent = Houses_TurnFurniture(dbid, -HOUSE_FURNITURE_TURN)
  elseif action == "up" then
    sent = Houses_TakeUpFurniture(dbid)
  elseif action == "back" then
    sent, why = Houses_SendBackFurniture(dbid)
  end
  if sent then
    HouseFurnitureFrameStatus:SetText("")
  elseif why == "full" then
    HouseFurnitureFrameStatus:SetText("The chest is full.")
  elseif action == "back" then
    HouseFurnitureFrameStatus:SetText("This piece stays in the house.")
  else
    HouseFurnitureFrameStatus:SetText("The piece can't be moved so.")
  end
end
