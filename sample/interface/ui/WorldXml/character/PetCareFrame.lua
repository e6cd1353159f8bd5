-- The care of the chosen pet, beside the pet window: where it came from, how it grows and what it lends its owner, its
-- talents, life skills and tool, what its digging may turn up, the merge of two or three pets with what it would
-- give, and the pet book, which takes an egg dropped on it. Care in the pet window opens it.

PetCare_MergeThree = false

local KEYS = {"STR", "STA", "AGI", "INT", "MND"}
-- GetNowAbilityAssist counts the attributes in its own order.
local NOW_KEYS = {"STR", "AGI", "STA", "INT", "MND"}

-- Beside the pet window, or at the screen's right edge where a large interface scale leaves no room beside it.
local CARE_LEFT, CARE_TOP = 444, 124

function PetCareFrame_Fit(frame)
  local parent = frame:GetParent() or UIParent
  frame:ClearAllAnchors()
  frame:SetAnchor("TOPLEFT", "TOPLEFT", parent, math.max(0, math.min(CARE_LEFT, parent:GetWidth() - frame:GetWidth())),
                  CARE_TOP)
end

function PetCareFrame_OnLoad(frame)
  for _, event in ipairs({"PET_FRAME_UPDATE", "PET_EQUIPMENT_UPDATE", "PET_FEED_INFO_UPDATE", "PET_MIX_SUCESS",
                          "PET_SWAPITEM_SUCESS", "PET_SWAPITEM_FAILD", "PET_PUSH_SUCCESS", "PET_TAKEOUT_SUCCESS",
                          "REST_MERGE_TIME", "PARTNERFRAME_ADDPETCOLLECTION", "BAG_ITEM_UPDATE"}) do
    frame:RegisterEvent(event)
  end
end

function PetCareFrame_OnEvent(event)
  if event == "REST_MERGE_TIME" then
    ChatFrame1:AddMessage("The pets' merges of the day start again.", 1, 1, 0)
  elseif event == "PARTNERFRAME_ADDPETCOLLECTION" then
    PetCare_BookNote = "In the pet book now"
  end
  if PetCareFrame:IsVisible() then
    PetCareFrame_Update()
  end
end

function PetCareFrame_Toggle()
  ToggleFrame(PetCareFrame)
end

-- The merges of the day start again once their time has come.
function PetCareFrame_OnShow()
  ResetPetMergeTime()
  PetCareFrame_Update()
end

-- The merge of three needs the ticket in the bag, which the check tells of when it is missing.
function PetCareFrame_SetMergeThree(three)
  PetCare_MergeThree = three and GetPetMixModeSwitchGood() and true or false
  PetCareFrame_Update()
end

-- An egg held on the cursor goes into the pet book.
function PetCareFrame_DropInBook()
  if CursorItemType() ~= "bag" then
    PetCare_BookNote = "Drop an egg from the bag"
  else
    PartnerFrame_AddPetCollection(GetCursorItemInfo())
    ItemClipboard_Clear()
    PetCare_BookNote = "Asking the book..."
  end
  PetCareFrame_Update()
end

local function ShowIcon(texture, file)
  if file and file ~= "" then
    texture:SetTexture(file)
    texture:Show()
  else
    texture:Hide()
  end
end

local function Values(pet, get)
  local parts = {}
  for index, key in ipairs(KEYS) do
    local value = get(pet, key, index)
    table.insert(parts, string.format("%s %s", key, value))
  end
  return table.concat(parts, " ")
end

local function ShowMerge(pet)
  if PetCare_MergeThree then
    PetCareFrameMergeMode:SetText("Merge: three pets")
  else
    PetCareFrameMergeMode:SetText("Merge: two pets")
  end
  local second, third = PetFrame_MergeOthers()
  if not second or (PetCare_MergeThree and not third) then
    PetCareFramePreview:SetText("No pets to merge into this one")
    PetCareFramePreview2:SetText("")
    return
  end
  local gain, now, talentGain, talent, expGain
  if PetCare_MergeThree then
    gain, now = GetPetMixModeTwoValue(pet, second, third, "STR")
    talentGain, talent = GetPetMixModeTwoValue(pet, second, third, "TALENT")
    expGain = GetPetMixModeTwoValue(pet, second, third, "EXP")
  else
    gain, now = GetPetMixModeOneValue(pet, second, "STR")
    talentGain, talent = GetPetMixModeOneValue(pet, second, "TALENT")
    expGain = GetPetMixModeOneValue(pet, second, "EXP")
  end
  local names = GetPetItemName(second) .. (PetCare_MergeThree and (" and " .. GetPetItemName(third)) or "")
  PetCareFramePreview:SetText(string.format("With %s: STR %.1f (+%.1f)", names, now or 0, gain or 0))
  PetCareFramePreview2:SetText(string.format("Talent %.2f (+%.2f)  Experience +%d", talent or 0, talentGain or 0,
                                             expGain or 0))
end

function PetCareFrame_Update()
  local pet = PetFrame_Pet
  PetCare_BookNote = PetCare_BookNote or "Pet book: drop an egg"
  PetCareFrameBookText:SetText(PetCare_BookNote)
  local stars = {}
  for n = 1, 6 do
    table.insert(stars, IsPetStarUse(n) and tostring(n) or "-")
  end
  PetCareFrameStars:SetText("Merge stars: " .. table.concat(stars, " "))
  if not HasPetItem(pet) then
    PetCareFrameTitle:SetText("Care")
    for _, name in ipairs({"Experience", "Kind", "Growth", "Assist", "Now", "Life", "Tool", "Needs", "Find1Text",
                           "Find2Text", "Preview", "Preview2", "Merges"}) do
      getglobal("PetCareFrame" .. name):SetText("")
    end
    for _, name in ipairs({"Egg", "Talent1", "Talent2", "Find1", "Find2", "ToolItemIcon"}) do
      getglobal("PetCareFrame" .. name):Hide()
    end
    PetCareFrameMergeMode:SetText("")
    PetCareFrameExperience:SetText("No pet in this place")
    return
  end
  PetCareFrameTitle:SetText("Care of " .. GetPetItemName(pet))
  ShowIcon(PetCareFrameEgg, GetEggIcon(pet))
  local experience, needed = GetPetItemExperience(pet)
  PetCareFrameExperience:SetText(string.format("Level %d  Experience %d of %d", GetPetItemLevel(pet), experience or 0,
                                               needed or 0))
  PetCareFrameKind:SetText(string.format("Kind %d   Undergone %d", GetPetItemProperty(pet),
                                         GetPetItemAbility(pet, "UNDERGO") or 0))
  PetCareFrameGrowth:SetText("Growth " .. Values(pet, function(p, key) return GetPetItemGrowth(p, key) or 0 end))
  PetCareFrameAssist:SetText("Lends " .. Values(pet, function(p, key)
    return string.format("%.1f", GetPetItemAssist(p, key) or 0)
  end))
  -- What it lends now, by how well it is fed, in the order of the lines above.
  local grade = 1
  local now = {}
  for n, key in ipairs(NOW_KEYS) do
    local g, value = GetNowAbilityAssist(pet, n)
    grade = g or grade
    now[key] = value or 0
  end
  PetCareFrameNow:SetText(string.format("Fed %d of 5, now ", grade) .. Values(pet, function(_, key)
    return string.format("%.1f", now[key])
  end):gsub("%a+ ", ""))

  local talents = GetPetTalentSkillNum(pet) or 0
  ShowIcon(PetCareFrameTalent1, talents >= 1 and GetPetTalentSkillInfo(pet, 1) or nil)
  ShowIcon(PetCareFrameTalent2, talents >= 2 and GetPetTalentSkillInfo(pet, 2) or nil)
  PetCareFrameLife:SetText(string.format("Mine %.1f Wood %.1f Herb %.1f", GetPetLifeSkillInfo(pet, "MINING") or 0,
                                         GetPetLifeSkillInfo(pet, "WOOD") or 0, GetPetLifeSkillInfo(pet, "HERB") or 0))

  local tool, toolIcon = GetPetEquipmentItem(pet, "tools")
  ShowIcon(PetCareFrameToolItemIcon, toolIcon)
  PetCareFrameTool:SetText(tool and ("Tool: " .. tool) or "No tool: click here with one")
  local crafts = GetPetNumCraftItems(pet)
  local finds = crafts > 0 and GetPetNumPossibleProductItems(pet, 1) or 0
  if crafts > 0 then
    local product, skill, required = GetPetCraftItemInfo(pet, 1)
    PetCareFrameNeeds:SetText(string.format("Digs for %s: %s %d", product or "", skill or "", required or 1))
  else
    PetCareFrameNeeds:SetText("")
  end
  for n = 1, 2 do
    local name, icon, count
    if n <= finds then
      name, icon, count = GetPetPossibleProductItemDetail(pet, 1, n)
    end
    ShowIcon(getglobal("PetCareFrameFind" .. n), icon)
    getglobal("PetCareFrameFind" .. n .. "Text"):SetText(name and string.format("%s x%d", name, count or 1) or "")
  end

  ShowMerge(pet)
  local most, merged = GetPetMixDayMergeCount(pet)
  local reset = GetNextMergeResetTime() or 0
  PetCareFrameMerges:SetText(string.format("Merges today %d of %d, counted again from %02d:%02d", merged or 0,
                                           most or 3, math.floor(reset / 3600) % 24, math.floor(reset / 60) % 60))
end
