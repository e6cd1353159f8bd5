-- The suit's runes, which the scribe reads: the pieces of one suit laid into their places (a right click on a piece
-- in the bag, or a drop), the suit's skills, and the fee; Learn teaches the chosen skill. A click on a laid piece
-- takes it back.

SUIT_PIECE_PLACES = { 0, 1, 3, 4 }
SUIT_SKILLS = 4
SuitSkill_Chosen = nil

function SuitSkillFrame_OnEvent(event)
  if event == "SUITSKILL_OPEN" then
    SuitSkill_Chosen = nil
    SuitSkillFrame:Show()
    SuitSkillFrame_Update()
  elseif event == "SUITSKILL_CLOSE" then
    SuitSkillFrame:Hide()
  elseif event == "LEARNSUITSKILL_SUCCESS" then
    SuitSkill_Chosen = nil
    SuitSkillFrame_Update()
    SkillPlateFrame:Show()
  elseif SuitSkillFrame:IsVisible() then
    SuitSkillFrame_Update()
  end
end

function SuitSkillFrame_Update()
  for i, place in ipairs(SUIT_PIECE_PLACES) do
    local icon = getglobal("SuitSkillPiece" .. i .. "Icon")
    local _, file = GetSuitSkillEquipInfo(place)
    if file then
      icon:SetTexture(file)
      icon:Show()
    else
      icon:Hide()
    end
  end
  if CheckSuitSkillEquipment() then
    SuitSkillFrameState:SetText("The suit is whole: choose a skill.")
  else
    SuitSkillFrameState:SetText("Lay every piece of one suit (a right click in the bag).")
  end
  for i = 1, SUIT_SKILLS do
    local row = getglobal("SuitSkillRow" .. i)
    local name, file = GetSuitSkillInfo(i)
    if name then
      getglobal(row:GetName() .. "Name"):SetText(name)
      local icon = getglobal(row:GetName() .. "Icon")
      icon:SetTexture(file)
      icon:Show()
      if i == SuitSkill_Chosen then row:LockHighlight() else row:UnlockHighlight() end
      row:Show()
    else
      row:Hide()
    end
  end
  local fee = GetLearnSuitSkillMoney() or 0
  if fee > 0 then
    SuitSkillFrameFee:SetText(string.format("Fee: %d", fee))
  else
    SuitSkillFrameFee:SetText("")
  end
end

function SuitSkillPiece_OnClick(button)
  PickupSuitSkillEquipment(SUIT_PIECE_PLACES[button:GetID()])
end

function SuitSkillPiece_OnEnter(button)
  if GetSuitSkillEquipInfo(SUIT_PIECE_PLACES[button:GetID()]) then
    GameTooltip:SetOwner(button, "ANCHOR_RIGHT")
    GameTooltip:SetSuitSkillEquipmentItem(SUIT_PIECE_PLACES[button:GetID()])
  end
end

function SuitSkillRow_OnClick(row)
  SuitSkill_Chosen = row:GetID()
  SuitSkillFrame_Update()
end

function SuitSkillFrame_Learn()
  SoubleSuitSkill(SuitSkill_Chosen or 0)
end
