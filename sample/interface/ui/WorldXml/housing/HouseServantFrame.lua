-- A servant of the house, opened by a click on the servants' row of the house's panel: her contentment, which a chat
-- raises, a chat, whose answer she whispers, and her dismissal. With more than one, the arrow shows the next.

-- The servant's place, counted from 1.
HouseServantPlace = 1
-- The event of the talk option: a chat.
HOUSE_SERVANT_TALK_KIND = 2
HOUSE_SERVANT_TALK_EVENT = 1

function HouseServantFrame_OnLoad(frame)
  for _, event in ipairs({"HOUSES_SERVANT_INFO_UPDATE", "HOUSES_SERVANT_LIST_CHANGED", "HOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function HouseServantFrame_OnEvent(event)
  if event == "HOUSESFRAME_HIDE" then
    HouseServantFrame:Hide()
  elseif HouseServantFrame:IsVisible() then
    HouseServantFrame_Update()
  end
end

-- The places that have a servant.
function HouseServantFrame_Places()
  local places = {}
  for place = 1, HOUSES_SERVANT_PLACES do
    if Houses_GetServantInfo(place) then
      table.insert(places, place)
    end
  end
  return places
end

function HouseServantFrame_Toggle()
  if HouseServantFrame:IsVisible() then
    HouseServantFrame:Hide()
    return
  end
  local places = HouseServantFrame_Places()
  if #places == 0 then
    HouseHireFrame_Ask()
    return
  end
  HouseServantPlace = places[1]
  HouseHireFrame:Hide()
  HouseServantFrame:Show()
  HouseServantFrame_Update()
end

function HouseServantFrame_Update()
  local name, _, content = Houses_GetServantInfo(HouseServantPlace)
  if not name then
    -- Dismissed: the next servant, or none.
    local places = HouseServantFrame_Places()
    if #places == 0 then
      HouseServantFrame:Hide()
      return
    end
    HouseServantPlace = places[1]
    name, _, content = Houses_GetServantInfo(HouseServantPlace)
  end
  HouseServantFrameTitle:SetText(name)
  HouseServantFrameContent:SetText("Content: " .. content .. " of 100")
  if #HouseServantFrame_Places() > 1 then
    HouseServantFrameNext:Show()
  else
    HouseServantFrameNext:Hide()
  end
end

function HouseServantFrame_Next()
  local places = HouseServantFrame_Places()
  for i, place in ipairs(places) do
    if place == HouseServantPlace then
      HouseServantPlace = places[i % #places + 1]
      break
    end
  end
  HouseServantFrame_Update()
end

function HouseServantFrame_Talk()
  Houses_ServantEventRequest(HouseServantPlace, HOUSE_SERVANT_TALK_KIND, HOUSE_SERVANT_TALK_EVENT)
end

function HouseServantFrame_Dismiss()
  Houses_DismissServant(HouseServantPlace)
end
