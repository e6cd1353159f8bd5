-- The pet window: six pet places, the chosen pet's look and values, and what the player does with it. Summoning
-- takes a cast of five seconds that a move cancels; the food comes from the bag; the first craft row digs with the
-- pet's tool; Merge puts the next pet into the chosen one. An egg used in the bag hatches in the empty place clicked
-- next, and To egg puts the chosen pet back into its egg. Care shows the rest of the chosen pet. The pet key opens it.

PetFrame_Pet = 1

function PetFrame_OnLoad(frame)
  frame:RegisterEvent("VARIABLES_LOADED")
  for _, event in ipairs({"PET_FRAME_UPDATE", "PET_EQUIPMENT_UPDATE", "PET_FEED_INFO_UPDATE", "PET_NAME_UPDATE",
                          "PET_SUMMON_SUCCEED", "PET_RETURN_SUCCEED", "PET_RELEASE_SUCCESS", "PET_TAKEOUT_SUCCESS",
                          "PET_EGG_PUSH_OK", "PET_MIX_SUCESS", "PET_MIX_FAILED", "PET_CRAFTING_START",
                          "PET_CRAFTING_END", "PET_CRAFT_START", "PET_CRAFT_END", "BAG_ITEM_UPDATE",
                          "PET_CRAFTING_FAILED", "PET_SUMMON_LEVEL_ERROR", "OPEN_PET_FRAME"}) do
    frame:RegisterEvent(event)
  end
end

function PetFrame_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    if not GetBindingKey("TOGGLEPETFRAME") then
      SetBindingKey("TOGGLEPETFRAME", "P")
    end
  elseif event == "OPEN_PET_FRAME" then
    PetFrame:Show()
    PetFrameState:SetText("Click an empty place to hatch the egg")
  else
    PetFrame_Tell(event)
    if PetFrame:IsVisible() then
      PetFrame_Update()
    end
    if PetCareFrame:IsVisible() then
      PetCareFrame_Update()
    end
  end
end

-- The chat tells of a pet's work and of a merge, which the window alone would show only while it is open.
function PetFrame_Tell(event)
  local name = HasPetItem(PetFrame_Pet) and GetPetItemName(PetFrame_Pet) or "Your pet"
  if event == "PET_CRAFT_START" then
    ChatFrame1:AddMessage(string.format("%s starts digging.", name), 1, 1, 0)
  elseif event == "PET_CRAFTING_END" and HasPetCraftHarvest(PetFrame_Pet) then
    local got, _, count = GetPetEquipmentItem(PetFrame_Pet, "product1")
    ChatFrame1:AddMessage(string.format("%s has dug up %s x%d.", name, got or "", count or 1), 1, 1, 0)
  elseif event == "PET_CRAFTING_FAILED" then
    ChatFrame1:AddMessage(string.format("%s stopped digging and found nothing.", name), 1, 1, 0)
  elseif event == "PET_SUMMON_LEVEL_ERROR" then
    ChatFrame1:AddMessage(string.format("%s is too strong for you to call yet.", GetPetItemName(PetFrame_Pet) or name),
                          1, 1, 0)
  elseif event == "PET_MIX_SUCESS" then
    ChatFrame1:AddMessage(string.format("%s has taken in the other pet: it is now level %d.", name,
                                        GetPetItemLevel(PetFrame_Pet)), 1, 1, 0)
  end
end

function PetFrame_Toggle()
  ToggleFrame(PetFrame)
end

function PetFrame_Choose(pet)
  PetFrame_Pet = pet
  PetFrame_Update()
  if PetCareFrame:IsVisible() then
    PetCareFrame_Update()
  end
end

-- An egg used in the bag waits for an empty place; any other click chooses the place's pet.
function PetFrame_Place(pet)
  if CursorItemType() == "petegg" and not HasPetItem(pet) then
    SetPetItem(pet)
  end
  PetFrame_Choose(pet)
end

-- A click with food on the cursor chooses it, and one on the chosen food takes it back onto the cursor; with
-- neither, the first pet food of the bag is chosen. A right click puts the chosen food back.
function PetFrame_ClickFood(key)
  if key == "RightButton" or key == "RBUTTON" then
    ClearPetFeedItem()
  elseif CursorHasItem() or GetPetFeedFoodItem() then
    ClickPetFeedItem()
  elseif GetPetFeedItem(-1) > 0 then
    SetPetFeedItem(1)
  end
  PetFrame_Update()
end

function PetFrame_Dig()
  if IsPetCraftProduct(PetFrame_Pet) then
    PetCraftingStart(PetFrame_Pet, 1)
  end
end

function PetFrame_Rename()
  local name = PetFrameNewName:GetText()
  PetFrameNewName:ClearFocus()
  if name ~= "" and IsPetSummoned(PetFrame_Pet) then
    PetIsSummon()
  elseif name ~= "" then
    SetPetItemName(PetFrame_Pet, name)
    PetFrameNewName:SetText("")
  end
end

-- The pets that would go into the chosen one: the next one that there is, and in the merge of three the one after.
function PetFrame_MergeOthers()
  local others = {}
  for other = 1, 6 do
    if other ~= PetFrame_Pet and HasPetItem(other) and #others < 2 then
      table.insert(others, other)
    end
  end
  return others[1], others[2]
end

-- The chosen pet takes in the next one, or the next two in the merge of three, when neither is busy and they match.
function PetFrame_Merge()
  local pet = PetFrame_Pet
  local second, third = PetFrame_MergeOthers()
  if not second then
    CheckPetMixResult(1)
    return
  end
  if PetCare_MergeThree and not third then
    CheckPetMixResult(3)
    return
  end
  if not IsPetMixEventErr(pet) or not IsPetStateTrue(pet - 1, second - 1, (third or 0) - 1) then
    return
  end
  if not CheckPetMixResult(2, pet, second) then
    return
  end
  if PetCare_MergeThree then
    if CheckPetMixResult(2, pet, third) then
      SetPetMix(pet, second, third)
    end
  else
    SetPetMix(pet, second, 0)
  end
end

local function ShowSkill(row)
  local text = getglobal("PetFrameSkill" .. row)
  local learn = getglobal("PetFrameLearn" .. row)
  if row > GetPetItemNumSkill(PetFrame_Pet) then
    text:SetText("")
    learn:Hide()
    return
  end
  local name, _, learned, top, level, cost, needed = GetPetItemSkillInfo(PetFrame_Pet, row)
  local line = string.format("%s  level %d", name or "?", level or 0)
  if not learned then
    line = string.format("%s  (not known)", name or "?")
  end
  if IsPetItemSkillLearn(PetFrame_Pet, row) then
    line = line .. "  *"
  end
  if learned and top then
    line = line .. "  highest"
  elseif cost then
    line = line .. string.format("  next: %d points, pet level %d", cost, needed or 0)
  end
  text:SetText(line)
  learn:Show()
end

function PetFrame_Update()
  for i = 1, 6 do
    local button = getglobal("PetFramePet" .. i)
    if HasPetItem(i) then
      button:SetText(GetPetItemName(i))
    else
      button:SetText("-")
    end
  end
  local pet = PetFrame_Pet
  if not HasPetItem(pet) then
    PetFrameName:SetText("No pet in this place")
    for _, name in ipairs({"Loyalty", "Strength", "Talent", "State", "Skill1", "Skill2", "Craft", "Merge"}) do
      getglobal("PetFrame" .. name):SetText("")
    end
    PetFrameModel:Hide()
    return
  end
  PetFrameModel:Show()
  PetFrameModel:SetPet(pet)
  PetFrameName:SetText(string.format("%s  level %d", GetPetItemName(pet), GetPetItemLevel(pet)))
  PetFrameLoyalty:SetText(string.format("Loyalty %d   Hunger %d", GetPetItemAbility(pet, "LOYAL"),
                                        GetPetItemAbility(pet, "HUNGER")))
  PetFrameStrength:SetText(string.format("STR %.1f  STA %.1f  AGI %.1f  INT %.1f  MND %.1f",
                                         GetPetItemAbility(pet, "STR"), GetPetItemAbility(pet, "STA"),
                                         GetPetItemAbility(pet, "AGI"), GetPetItemAbility(pet, "INT"),
                                         GetPetItemAbility(pet, "MND")))
  local points = GetPetItemSkillPoint(pet)
  PetFrameTalent:SetText(string.format("Talent %.1f   Skill points %d", GetPetItemAbility(pet, "TALENT"), points))
  if IsPetSummoned(pet) then
    PetFrameState:SetText("At your side")
  elseif IsPetCraftingStart(pet) then
    PetFrameState:SetText("Digging")
  else
    PetFrameState:SetText("At home")
  end

  local foodName, foodIcon, foodCount = GetPetFeedFoodItem()
  if foodIcon and foodIcon ~= "" then
    PetFrameFoodIcon:SetTexture(foodIcon)
    PetFrameFoodIcon:Show()
    PetFrameFoodCount:SetText(foodCount or "")
    PetFrameFoodLabel:SetText(foodName)
  else
    PetFrameFoodIcon:Hide()
    PetFrameFoodCount:SetText("")
    PetFrameFoodLabel:SetText("Click for food")
  end

  ShowSkill(1)
  ShowSkill(2)

  local tool = GetPetEquipmentItem(pet, "tools")
  if GetPetNumCraftItems(pet) > 0 then
    local product = GetPetCraftList(pet)
    local line = string.format("%s digs for %s", tool or "", product or "")
    if HasPetCraftHarvest(pet) then
      local got, _, count = GetPetEquipmentItem(pet, "product1")
      line = string.format("Dug up: %s x%d", got or "", count or 1)
    end
    PetFrameCraft:SetText(line)
  else
    PetFrameCraft:SetText("No tool")
  end
  local _, merged = GetPetMixDayMergeCount(pet)
  PetFrameMerge:SetText(string.format("Merges today: %d", merged or 0))
end
