-- The house's type beside its panel: the type it has, and the sample's types, one of which the owner chooses. The
-- house then loads again as the new type; the server says in the chat why it refuses a choice.

HOUSE_TYPE_ROWS = 3

-- The key of a type's name, numbered from 1.
function HouseType_Key(houseType)
  return string.format("HOUSE_TYPE_%02d", houseType)
end

-- The type's name, nothing for a type that has none.
function HouseType_Name(houseType)
  if type(houseType) ~= "number" then
    return nil
  end
  local key = HouseType_Key(houseType)
  local name = TEXT(key)
  if name == key then
    return nil
  end
  return name
end

function HouseTypeFrame_OnLoad(frame)
  for _, event in ipairs({"HOUSESFRAME_SHOW", "HOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function HouseTypeFrame_OnEvent(event)
  if event == "HOUSESFRAME_HIDE" then
    HouseTypeFrame:Hide()
  elseif HouseTypeFrame:IsVisible() then
    HouseTypeFrame_Update()
  end
end

function HouseTypeFrame_Update()
  local _, _, _, current = Houses_GetHouseState()
  HouseTypeFrameCurrent:SetText("This house: " .. (HouseType_Name(current) or "?"))
  for i = 1, HOUSE_TYPE_ROWS do
    local row = getglobal("HouseTypeFrameRow" .. i)
    local name = HouseType_Name(i)
    if name then
      row:SetText(name)
      row:Show()
    else
      row:Hide()
    end
  end
end

function HouseTypeFrame_Choose(houseType)
  local _, owner = Houses_GetHouseState()
  if owner and HouseType_Name(houseType) then
    Houses_SetCurrentType(houseType)
  end
end
