-- The phantom window: the phantoms that the game offers, by their ids, with what the player has made of each.
-- Summoning one makes it the player's; levels and ranks raise its ability, and each row tells what the next of them
-- takes, with the bag's count of the rank's material; two can be taken along, and the skill of that pair can be
-- picked up from its icon onto the action bar.

PhantomFrame_Ids = {}

function PhantomFrame_OnLoad(frame)
  frame:RegisterEvent("VARIABLES_LOADED")
  frame:RegisterEvent("UPDATE_PHANTOM_FRAME")
  frame:RegisterEvent("UPDATE_PHANTOM_BAG_FRAME")
  frame:RegisterEvent("BAG_ITEM_UPDATE")
end

function PhantomFrame_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    if not GetBindingKey("TOGGLEPHANTOMFRAME") then
      SetBindingKey("TOGGLEPHANTOMFRAME", "CTRL+J")
    end
  elseif event == "UPDATE_PHANTOM_BAG_FRAME" or event == "BAG_ITEM_UPDATE" then
    if PhantomFrame:IsVisible() then
      PhantomFrame_UpdateMaterials()
    end
  elseif PhantomFrame:IsVisible() then
    PhantomFrame_Update()
  end
end

-- The quality colours of the items' names, from the plainest.
local QUALITY_COLORS = {[0] = "|cffffffff", "|cff40ff40", "|cff4080ff", "|cffc050ff", "|cffff9020"}

function PhantomFrame_ShowMaterial(button)
  local id = PhantomFrame_Ids[button:GetID()]
  local material = id and GetPhantomRankUpMaterial(id) or 0
  if material == 0 then
    return
  end
  GameTooltip:SetOwner(PhantomFrame, "ANCHOR_RIGHT")
  GameTooltip:SetText((QUALITY_COLORS[GetItemQuality(material)] or "") .. GetObjName(material) .. "|r")
  GameTooltip:AddLine(GetObjShortNote(material))
  GameTooltip:Show()
end

-- What each row's next level and rank take, and how many of the rank's material the bag holds.
function PhantomFrame_UpdateMaterials()
  for row = 1, 2 do
    local id = PhantomFrame_Ids[row]
    local icon = getglobal("PhantomFrameMaterial" .. row .. "Icon")
    local next = getglobal("PhantomFrameNext" .. row)
    local cost = getglobal("PhantomFrameRankCost" .. row)
    if id and GetPhantomRank(id) > 0 then
      local counts = GetPhantomLevelUpMaterial(id)
      if #counts > 0 then
        next:SetText("Next level takes " .. table.concat(counts, " + ") .. " essence")
      else
        next:SetText("At the highest level")
      end
      local material = GetPhantomRankUpMaterial(id)
      local image = material ~= 0 and GetObjImage(material) or ""
      if image ~= "" then
        icon:SetTexture(image)
        icon:Show()
      else
        icon:Hide()
      end
      cost:SetText(string.format("Rank: %d gold, %d in bag", GetPhantomRankUpCost(id), GetBodyItemCount(material)))
    else
      icon:Hide()
      next:SetText("")
      cost:SetText("")
    end
  end
end

-- The pair's skill goes onto the cursor, to be put on the action bar.
function PhantomFrame_PickCombo()
  local skill = GetPhantomComboSkill()
  if skill ~= 0 and not IsMagicBase(skill) then
    PasteMagicCollectToClipboard(skill)
  end
end

function PhantomFrame_Toggle()
  ToggleFrame(PhantomFrame)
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
    local image = getglobal("PhantomFrameImage" .. row)
    local picture = id and GetPhantomImage(id) or ""
    if picture ~= "" then
      image:SetTexture(picture)
      image:Show()
    else
      image:Hide()
    end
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
  local combo = GetPhantomComboSkill()
  local comboIcon = PhantomFrameComboSkillIcon
  if combo ~= 0 then
    PhantomFrameCombo:SetText("Together: " .. GetObjName(combo))
    comboIcon:SetTexture(GetObjImage(combo))
    comboIcon:Show()
  else
    PhantomFrameCombo:SetText("Together: no skill")
    comboIcon:Hide()
  end
  PhantomFrame_UpdateMaterials()
end
