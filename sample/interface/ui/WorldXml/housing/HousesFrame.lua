-- Player houses: the visit dialog, which asks for the house and its password; inside a house its panel (F8) with
-- its name and type, its furniture, a new name, its servants, its friends, its upkeep, its type's choice and the way
-- out; the storage that a click on a chest or a hanger opens, with the hanger's outfit to wear; the pot that a click
-- on a pot opens; and the servants for hire.

HOUSES_FURNITURE_ROWS = 5
HOUSES_STORAGE_PLACES = 20
HOUSES_HANGER_PLACES = 14
HOUSES_HIRE_ROWS = 3
HOUSES_SERVANT_PLACES = 6

function HouseVisitFrame_OnLoad(frame)
  for _, event in ipairs({"HOUSES_OPEN_VISIT_HOUSE", "HOUSES_CLOSE_VISIT_HOUSE", "HOUSES_VISIT_HOUSE_PASSWORDERROR",
                          "HOUSES_VISIT_HOUSE_NOTFIND", "HOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function HouseVisitFrame_OnEvent(event)
  if event == "HOUSES_OPEN_VISIT_HOUSE" then
    HouseVisitFrameTarget:SetText("")
    HouseVisitFramePassword:SetText("")
    HouseVisitFrameStatus:SetText("")
    HouseVisitFrame:Show()
  elseif event == "HOUSES_VISIT_HOUSE_PASSWORDERROR" then
    HouseVisitFramePassword:SetText("")
    HouseVisitFrameStatus:SetText("Wrong password.")
    HouseVisitFrame:Show()
  elseif event == "HOUSES_VISIT_HOUSE_NOTFIND" then
    HouseVisitFrameTarget:SetText("")
    HouseVisitFrameStatus:SetText("There is no such house.")
    HouseVisitFrame:Show()
  else
    HouseVisitFrame:Hide()
  end
end

-- A number is the house's, anything else its owner's name.
function HouseVisitFrame_Enter()
  local target = HouseVisitFrameTarget:GetText() or ""
  if target == "" then
    return
  end
  HouseVisitFrameStatus:SetText("")
  Houses_VisitHouseRequest(target, HouseVisitFramePassword:GetText() or "")
end

function HouseVisitFrame_Cancel()
  HouseVisitFrame:Hide()
  Houses_CloseVisitHouse()
end

function HousesFrame_OnLoad(frame)
  for _, event in ipairs({"VARIABLES_LOADED", "HOUSESFRAME_SHOW", "HOUSESFRAME_HIDE", "HOUSES_FURNITURE_CHANGED",
                          "ZONE_CHANGED", "HOUSES_STORAGE_SHOW", "HOUSES_HANGER_CHANGED",
                          "HOUSES_SERVANT_HIRE_LIST_SHOW",
                          "HOUSES_SERVANT_LIST_CHANGED", "UIEVENT_HOUSES_SERVANT_HIRE_FAILED",
                          "HOUSES_SERVANT_INFO_UPDATE"}) do
    frame:RegisterEvent(event)
  end
end

function HousesFrame_InHouse()
  local state = Houses_GetHouseState()
  return state == 2
end

function HousesFrame_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    if not GetBindingKey("HOUSESFRAME") then
      SetBindingKey("HOUSESFRAME", "F8")
    end
  elseif event == "HOUSESFRAME_SHOW" then
    HousesFrame:Show()
    HousesFrame_Update()
  elseif event == "HOUSESFRAME_HIDE" then
    HousesFrame:Hide()
    HouseSide_HideAll()
  elseif event == "HOUSES_STORAGE_SHOW" then
    HouseStorage_Update(StorageDBID)
  elseif event == "HOUSES_HANGER_CHANGED" then
    -- An outfit swapped with the hanger: its window shows what it keeps now.
    if HouseStorageFrame:IsVisible() then
      HouseStorage_Update(StorageDBID)
    end
  elseif event == "HOUSES_SERVANT_HIRE_LIST_SHOW" then
    HouseHireFrame_Update()
  elseif event == "UIEVENT_HOUSES_SERVANT_HIRE_FAILED" then
    -- The list comes again after a refusal; it says why until the list is asked for anew.
    HouseHireRefused = true
    HouseHireFrameModel:Hide()
    HouseHireFrameStatus:SetText("That servant could not be hired.")
  elseif event == "HOUSES_SERVANT_LIST_CHANGED" then
    HouseHireFrame:Hide()
    HousesFrame_Update()
  elseif HousesFrame:IsVisible() then
    HousesFrame_Update()
  end
  if event == "HOUSES_FURNITURE_CHANGED" and HouseStorageFrame:IsVisible() then
    HouseStorage_UpdateRights(StorageDBID)
  end
end

-- The panel's key shows or hides the panel of the house the player is in: the own house's or the guild's.
function HousesFrame_Toggle()
  if HousesFrame:IsVisible() then
    HousesFrame:Hide()
    HouseSide_HideAll()
  elseif HousesFrame_InHouse() then
    HousesFrame:Show()
  else
    GuildHousesFrame_Toggle()
  end
end

function HousesFrame_Update()
  HousesFrameName:SetText(Houses_GetHouseName() or "")
  local _, owner, _, houseType = Houses_GetHouseState()
  local typeName = HouseType_Name(houseType)
  if owner then
    HousesFrameOwner:SetText(typeName and ("Your house, a " .. typeName) or "Your house")
  else
    HousesFrameOwner:SetText("A guest here")
  end
  -- Only the owner names the house.
  if owner then
    HousesFrameNewName:Show()
    HousesFrameRename:Show()
  else
    HousesFrameNewName:Hide()
    HousesFrameRename:Hide()
  end
  for i = 1, HOUSES_FURNITURE_ROWS do
    local row = getglobal("HousesFrameRow" .. i)
    local dbid, _, name, _, _, placed = Houses_GetFurnitureInfo(i)
    if dbid then
      row:SetText(placed and name or (name .. " (stored)"))
      row:Show()
    else
      row:Hide()
    end
  end
  local servants = {}
  for place = 1, HOUSES_SERVANT_PLACES do
    local name, _, content = Houses_GetServantInfo(place)
    if name then
      table.insert(servants, name .. " (" .. content .. ")")
    end
  end
  HousesFrameServant:SetText("Servants: " .. (#servants > 0 and table.concat(servants, ", ") or "none"))
  -- Friends, upkeep and the house's type are the owner's.
  for _, button in ipairs({HousesFrameFriends, HousesFrameUpkeep, HousesFrameType}) do
    if owner then
      button:Show()
    else
      button:Hide()
    end
  end
end

-- The windows beside the house's panel take the same place: one shows at a time.
HOUSE_SIDE_FRAMES = {"HouseStorageFrame", "HouseFriendsFrame", "HouseUpkeepFrame", "HouseTypeFrame", "HousePotFrame",
                     "HouseFurnitureFrame"}

-- Shows the frame and hides the others of the named frames, which share its place.
function ShowOneOf(names, frame)
  for _, name in ipairs(names) do
    local other = getglobal(name)
    if other ~= frame and other:IsVisible() then
      other:Hide()
    end
  end
  frame:Show()
end

function HouseSide_Show(frame)
  ShowOneOf(HOUSE_SIDE_FRAMES, frame)
end

function HouseSide_Toggle(frame)
  if frame:IsVisible() then
    frame:Hide()
  else
    HouseSide_Show(frame)
  end
end

function HouseSide_HideAll()
  for _, name in ipairs(HOUSE_SIDE_FRAMES) do
    getglobal(name):Hide()
  end
  HouseHireFrame:Hide()
  HouseServantFrame:Hide()
end

-- A click on a piece of furniture opens it when it is a storage or the pot; any other piece opens in the furniture
-- window, to be set down, turned, taken up or sent back.
function HousesFrame_OpenRow(index)
  local dbid = Houses_GetFurnitureInfo(index)
  if dbid and not Houses_OpenFurniture(dbid) then
    HouseFurnitureFrame_Open(dbid)
  end
end

function HousesFrame_Rename()
  local _, owner = Houses_GetHouseState()
  local name = HousesFrameNewName:GetText() or ""
  if owner and name ~= "" then
    Houses_ChangedName(name)
    HousesFrameNewName:SetText("")
    HousesFrameNewName:ClearFocus()
  end
end

function HouseStorage_Update(storage)
  local title = ""
  for i = 1, Houses_GetFurnitureCount() do
    local dbid, _, name = Houses_GetFurnitureInfo(i)
    if dbid == storage then
      title = name
    end
  end
  HouseStorageFrameTitle:SetText(title)
  local _, places = Houses_GetStorageCount(storage)
  for i = 1, HOUSES_STORAGE_PLACES do
    local name = "HouseStorageFrameItem" .. i
    local button = getglobal(name)
    if i <= (places or 0) then
      local icon, _, count = Houses_GetStoragePlaceInfo(storage, i)
      ItemButton_Show(name, icon, count)
      button:Show()
    else
      button:Hide()
    end
  end
  -- A hanger keeps a suit in the places of the worn set's slots and one more, which it offers to swap.
  if places == HOUSES_HANGER_PLACES then
    HouseStorageFrameWear:Show()
  else
    HouseStorageFrameWear:Hide()
  end
  HouseStorage_UpdateRights(storage)
  HouseSide_Show(HouseStorageFrame)
end

-- A closed storage takes no more of the bag's items.
function HouseStorage_OnHide()
  Houses_CloseStorage()
end

-- A shift click puts the item's link into the chat's open input line.
function HouseStorageItem_OnClick(button, key)
  if IsShiftKeyDown() and BagFrame_LinkToChat(Houses_GetItemLink(StorageDBID, button:GetID())) then
    return
  elseif key == "RBUTTON" or key == "RightButton" then
    Houses_DrawStorageItem(StorageDBID, button:GetID())
  else
    Houses_PickupStorageItem(StorageDBID, button:GetID())
  end
end

function HouseStorageItem_OnEnter(button)
  GameTooltip:SetOwner(HouseStorageFrame, "ANCHOR_LEFT")
  GameTooltip:SetHouseItem(StorageDBID, button:GetID())
end

-- The friends' rights on the storage: put items in, take them out, look inside. Whether the player may change them
-- is the server's to say.
function HouseStorage_UpdateRights(storage)
  local put, get, view = Houses_GetFriendRights(storage)
  local boxes = {{HouseStorageFrameFriendPut, "Put", put}, {HouseStorageFrameFriendGet, "Take", get},
                 {HouseStorageFrameFriendView, "Look", view}}
  for _, box in ipairs(boxes) do
    getglobal(box[1]:GetName() .. "Label"):SetText(box[2])
    box[1]:SetChecked(box[3])
    if put ~= nil then
      box[1]:Show()
    else
      box[1]:Hide()
    end
  end
end

-- The list is asked for afresh each time the window is opened, and shows when it has come.
function HouseHireFrame_Ask()
  if HouseHireFrame:IsVisible() then
    HouseHireFrame:Hide()
  else
    HouseServantFrame:Hide()
    HouseHireRefused = false
    Houses_ServantHireListRequest()
  end
end

function HouseHireFrame_Update()
  if HouseHireRefused then
    HouseHireFrameModel:Hide()
  else
    HouseHireFrameStatus:SetText("")
    HouseHireFrameModel:Show()
  end
  if Houses_GetHireListCount() == 0 then
    HouseHireFrameStatus:SetText("No one is looking for work.")
  end
  for i = 1, HOUSES_HIRE_ROWS do
    local row = getglobal("HouseHireFrameRow" .. i)
    local id, name = Houses_GetHireListInfo(i)
    if id then
      row:SetText("Hire " .. name)
      row:Show()
    else
      row:Hide()
    end
  end
  HouseHireFrame:Show()
  if not HouseHireRefused then
    HouseHireFrameModel:SetServantHire(1)
  end
end

function HouseHireFrame_Hire(index)
  local id = Houses_GetHireListInfo(index)
  if id then
    Houses_ServantHireRequest(id)
  end
end
