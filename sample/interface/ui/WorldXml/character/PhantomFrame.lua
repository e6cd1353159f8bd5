-- The phantom window: the phantoms that the game offers, by their ids, with what the player has made of each.
-- Summoning one makes it the player's; levels and ranks raise its ability; two can be taken along.

PhantomFrame_Ids = {}

function PhantomFrame_OnLoad(frame)
  frame:RegisterEvent("VARIABLES_LOADED")
  frame:RegisterEvent("UPDATE_PHANTOM_FRAME")
end

function PhantomFrame_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    if not GetBindingKey("TOGGLEPHANTOMFRAME") then
      SetBindingKey("TOGGLEPHANTOMFRAME", "CTRL+J")
    end
  elseif PhantomFrame:IsVisible() then
    PhantomFrame_Update()
  end
end

function PhantomFrame_Toggle()
  if PhantomFrame:IsVisible() then
    PhantomFrame:Hide()
  else
    PhantomFrame:Show()
  end
end

function PhantomFrame_Do(row, request)
  local id = PhantomFrame_Ids[row]
  if id then
    request(id)
  end
end

-- Into the first place, or the second when the first is taken by another.
function PhantomFrame_Equip(row)
  local id = PhantomFrame_Ids[row]
  if not id then
    return
  end
  local first = GetEquipPhantom()
  if first == 0 or first == id then
    PhantomEquip(1, id)
  else
    PhantomEquip(2, id)
  end
end

function PhantomFrame_Update()
  PhantomFrame_Ids = GetAllPhantom() or {}
  for row = 1, 2 do
    local id = PhantomFrame_Ids[row]
    local name = getglobal("PhantomFrameName" .. row)
    local level = getglobal("PhantomFrameLevel" .. row)
    local ability = getglobal("PhantomFrameAbility" .. row)
    if id then
      name:SetText(GetObjName(id))
      local rank = GetPhantomRank(id)
      if rank > 0 then
        level:SetText(string.format("Rank %d  Level %d of %d", rank, GetPhantomLevel(id), GetPhantomMaxLevel(id)))
      else
        level:SetText("Not summoned yet")
      end
      local value, text = GetPhantomAbility(id, 1)
      ability:SetText(text or "")
    else
      name:SetText("")
      level:SetText("")
      ability:SetText("")
    end
  end
  local first, second = GetEquipPhantom()
  local names = {}
  for _, id in ipairs({first, second}) do
    if id and id ~= 0 then
      table.insert(names, GetObjName(id))
    end
  end
  PhantomFramePair:SetText("Along: " .. (table.concat(names, ", ") ~= "" and table.concat(names, ", ") or "none"))
end
