-- The skill plate (the Plate button of the skill book): the places that hold the learned suit skills that the
-- player uses, and the list of those learned. A click on a learned skill puts it in the first free place, a drag
-- puts it where it is dropped; a place's skill is dragged to another place or onto the action bar, and a right
-- click empties it. Clear empties them all.

SKILL_PLATE_SLOTS = 10
SKILL_PLATE_ROWS = 5
SKILL_PLATE_EMPTY = "123456789"
SkillPlate_List = {}
SkillPlate_Page = 0

function SkillPlate_Toggle()
  ToggleFrame(SkillPlateFrame)
end

function SkillPlate_Update()
  local unlocked = SkillPlateUpdate(-1) or 0
  SkillPlateFramePlaces:SetText(string.format("Places: %d of %d", unlocked, SKILL_PLATE_SLOTS))
  for slot = 0, SKILL_PLATE_SLOTS - 1 do
    local name = "SkillPlateSlot" .. (slot + 1)
    local icon = getglobal(name .. "Icon")
    local text, file = SkillPlateUpdate(slot)
    if file and slot < unlocked then
      icon:SetTexture(file)
      icon:Show()
    else
      icon:Hide()
    end
    if slot >= unlocked then
      getglobal(name .. "Count"):SetText("x")
    else
      getglobal(name .. "Count"):SetText("")
    end
  end
  -- The learned skills by their categories, one after another, a page of rows at a time: only the page's skills are
  -- asked for.
  SkillPlate_List = {}
  local counts = { SetSuitSkill_List() }
  local total = 0
  for _, count in ipairs(counts) do
    total = total + (count or 0)
  end
  local pages = math.max(1, math.ceil(total / SKILL_PLATE_ROWS))
  SkillPlate_Page = math.max(0, math.min(SkillPlate_Page, pages - 1))
  local first = SkillPlate_Page * SKILL_PLATE_ROWS
  local seen = 0
  for category, count in ipairs(counts) do
    for n = math.max(0, first - seen), (count or 0) - 1 do
      if #SkillPlate_List >= SKILL_PLATE_ROWS then
        break
      end
      local skill, file, index = GetSuitSkill_List(category, n)
      if skill then
        table.insert(SkillPlate_List, { name = skill, icon = file, index = index })
      end
    end
    seen = seen + (count or 0)
  end
  if pages > 1 then
    SkillPlateFrameLearned:SetText(string.format("Suit skills learned: %d (page %d of %d)", total,
      SkillPlate_Page + 1, pages))
  else
    SkillPlateFrameLearned:SetText(string.format("Suit skills learned: %d", total))
  end
  for i = 1, SKILL_PLATE_ROWS do
    local row = getglobal("SkillPlateRow" .. i)
    local entry = SkillPlate_List[i]
    if entry then
      getglobal(row:GetName() .. "Name"):SetText(entry.name)
      local icon = getglobal(row:GetName() .. "IconIcon")
      icon:SetTexture(entry.icon)
      icon:Show()
      row:Show()
    else
      row:Hide()
    end
  end
end

function SkillPlate_Turn(step)
  SkillPlate_Page = SkillPlate_Page + step
  SkillPlate_Update()
end

function SkillPlateSlot_OnClick(button, key)
  local slot = button:GetID() - 1
  if key == "RBUTTON" or key == "RightButton" then
    if GetPlatePosInfo(0, slot) then
      SkillPlateDel(slot)
      SkillPlate_Update()
    end
  elseif GetPlatePosInfo(-1, slot) then
    SkillPlateReceiveDrag(false, slot)
  else
    -- A locked place says so.
    GetPlatePosInfo(-2, slot + 1)
  end
end

function SkillPlateSlot_OnDragStart(button)
  local slot = button:GetID() - 1
  if GetPlatePosInfo(0, slot) then
    SkillPlateDragStart(slot)
  end
end

function SkillPlateSlot_OnEnter(button)
  GameTooltip:SetOwner(button, "ANCHOR_TOP")
  GameTooltip:SetSuitSkillPlateItem(button:GetID() - 1)
end

function SkillPlateRow_OnClick(row)
  local entry = SkillPlate_List[row:GetID()]
  if entry then
    SkillPlateReceiveDrag(true, entry.index)
  end
end

function SkillPlateRow_OnDrag(row)
  local entry = SkillPlate_List[row:GetID()]
  if entry then
    DragSuitSkill_job(entry.index)
  end
end

function SkillPlateRow_OnEnter(row)
  local entry = SkillPlate_List[row:GetID()]
  if entry then
    GameTooltip:SetOwner(row, "ANCHOR_RIGHT")
    GameTooltip:SetSuitSkillListItem(entry.index)
  end
end
