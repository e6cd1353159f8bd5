-- The skill book (K): five pages of skills. The mouse on a skill's icon tells what it does, a click casts it, a drag
-- puts it on the action bar, and "+" spends training points on it.

SKILL_BOOK_ROWS = 8
SkillBook_Page = 4

function SkillBook_Toggle()
  if SkillBookFrame:IsVisible() then
    SkillBookFrame:Hide()
  else
    SkillBookFrame:Show()
  end
end

function SkillBook_ShowPage(page)
  SkillBook_Page = page
  SkillBook_Update()
end

function SkillBook_OnEvent(event)
  if SkillBookFrame:IsVisible() then
    SkillBook_Update()
  end
end

function SkillBook_Update()
  local count = GetNumSkill(SkillBook_Page) or 0
  for page = 1, 5 do
    local tab = getglobal("SkillBookTab" .. page)
    if page == SkillBook_Page then tab:LockPushed() else tab:UnlockPushed() end
  end
  if count == 0 then SkillBookFrameEmpty:Show() else SkillBookFrameEmpty:Hide() end
  for i = 1, SKILL_BOOK_ROWS do
    local name = "SkillBookRow" .. i
    local row = getglobal(name)
    local icon = getglobal(name .. "IconIcon")
    local learn = getglobal(name .. "Learn")
    local skill, rank, file, _, level, progress, toNext, canLevel, learned
    if i <= count then
      skill, rank, file, _, level, progress, toNext, canLevel, learned = GetSkillDetail(SkillBook_Page, i)
    end
    if skill then
      row:Show()
      getglobal(name .. "Name"):SetText(skill)
      icon:SetTexture(file)
      icon:Show()
      if learned then
        getglobal(name .. "Level"):SetText(string.format("Level %d", level or 0))
        getglobal(name .. "Name"):SetColor(1, 0.85, 0.3)
      else
        getglobal(name .. "Level"):SetText("Not learned yet")
        getglobal(name .. "Name"):SetColor(0.6, 0.6, 0.6)
      end
      if toNext and toNext > 0 then
        getglobal(name .. "Points"):SetText(string.format("%d / %d TP", progress or 0, toNext))
      else
        getglobal(name .. "Points"):SetText("")
      end
      if canLevel == 1 and learned then learn:Show() else learn:Hide() end
    else
      row:Hide()
    end
  end
  SkillBookFramePoints:SetText(string.format("Training points: %d", GetTpExp() or 0))
end

function SkillBookRow_OnClick(row)
  UseSkill(SkillBook_Page, row:GetID())
end

function SkillBookRow_OnDrag(row)
  DragSkillButton(SkillBook_Page, row:GetID())
end

function SkillBookRow_OnEnter(row)
  GameTooltip:SetOwner(SkillBookFrame, "ANCHOR_LEFT")
  GameTooltip:SetSkillItem(SkillBook_Page, row:GetID())
end

function SkillBookRow_OnLearn(row)
  SetSpellPoint(SkillBook_Page, row:GetID())
end
