-- The skill book (K): five pages of skills. The mouse on a skill's icon tells what it does, a click casts it, a drag
-- puts it on the action bar, and "+" spends training points on it.

SKILL_BOOK_ROWS = 8
SKILL_BOOK_PERIOD = 0.2
SkillBook_Page = 4
SkillBook_Waited = 0

function SkillBook_Toggle()
  ToggleFrame(SkillBookFrame)
end

function SkillBook_ShowPage(page)
  SkillBook_Page = page
  SkillBook_Update()
end

function SkillBook_OnEvent(event)
  if not SkillBookFrame:IsVisible() then
    return
  end
  if event == "SKILL_UPDATE_COOLDOWN" then
    SkillBook_UpdateCooldowns()
  else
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
      local nextLevel = learned and GetSkillTotalPointToLV(SkillBook_Page, i, level or 0)
      if toNext and toNext > 0 then
        getglobal(name .. "Points"):SetText(string.format("%d / %d TP", progress or 0, toNext))
      else
        getglobal(name .. "Points"):SetText("")
      end
      if nextLevel and nextLevel > 0 then
        getglobal(name .. "Level"):SetText(string.format("Level %d, next for %d TP", level or 0, nextLevel))
      end
      if canLevel == 1 and learned then learn:Show() else learn:Hide() end
    else
      row:Hide()
    end
  end
  SkillBookFramePoints:SetText(string.format("Training points: %d of %d earned", GetTpExp() or 0,
    GetTotalTpExp() or 0))
  local _, main = GetVocInfo()
  local sub, subName = GetVocSubInfo()
  if sub and sub >= 0 and subName and subName ~= "" then
    SkillBookFrameClass:SetText(string.format("%s, second class %s", main or "", subName))
  else
    SkillBookFrameClass:SetText(main or "")
  end
  SkillBook_UpdateCooldowns()
end

-- The seconds that each skill on the page waits before it can be cast again, over its icon.
function SkillBook_UpdateCooldowns()
  local count = GetNumSkill(SkillBook_Page) or 0
  for i = 1, SKILL_BOOK_ROWS do
    local text = getglobal("SkillBookRow" .. i .. "IconCooldown")
    local remaining, total = 0, 0
    if i <= count then
      remaining, total = GetSkillCooldown(SkillBook_Page, i)
    end
    if remaining and total and remaining > 0 and total > 0 then
      text:SetText(math.ceil(remaining))
    else
      text:SetText("")
    end
  end
end

function SkillBook_OnUpdate(elapsed)
  SkillBook_Waited = SkillBook_Waited + (elapsed or 0)
  if SkillBook_Waited >= SKILL_BOOK_PERIOD then
    SkillBook_Waited = 0
    SkillBook_UpdateCooldowns()
  end
end

-- A click casts the skill; with Shift held and the chat line open, it puts the skill's link into the line.
function SkillBookRow_OnClick(row)
  if IsShiftKeyDown() and BagFrame_LinkToChat(GetSkillHyperLink(SkillBook_Page, row:GetID())) then
    return
  end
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
