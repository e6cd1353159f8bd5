-- The master looter's list: what the party's rule leaves to the player to hand out. Each row shows an item in the
-- colour of its quality; a click on a row chooses it, and a click on a member's name below gives it to that member.
-- The list opens when something waits to be handed out, and goes when nothing does.

LOOT_ASSIGN_ROWS = 2
LOOT_ASSIGN_MEMBERS = 6
-- The entry id that each row shows, the one chosen, and the members who may get it.
LootAssign_Ids = {}
LootAssign_Chosen = nil
LootAssign_Members = {}

function LootAssignFrame_OnLoad(frame)
  frame:RegisterEvent("UPDATE_LOOT_ASSIGN")
  frame:RegisterEvent("LOOT_METHOD_CHANGED")
end

function LootAssignFrame_OnEvent(event)
  LootAssignFrame_Update()
end

function LootAssignFrame_Update()
  local count = GetLootAssignItemSize() or 0
  local shown = 0
  local chosenSeen = false
  for index = 1, count do
    local entryId, name, texture, itemCount, quality = GetLootAssignItemInfo(index)
    if entryId and shown < LOOT_ASSIGN_ROWS then
      shown = shown + 1
      LootAssign_Ids[shown] = entryId
      local row = "LootAssignFrameRow" .. shown
      LootFrame_SetItem(row .. "Item", getglobal(row .. "Name"), texture, itemCount, name, quality)
      if entryId == LootAssign_Chosen then
        chosenSeen = true
      end
      getglobal(row):Show()
    elseif entryId then
      shown = shown + 1
    end
  end
  for row = math.min(shown, LOOT_ASSIGN_ROWS) + 1, LOOT_ASSIGN_ROWS do
    LootAssign_Ids[row] = nil
    getglobal("LootAssignFrameRow" .. row):Hide()
  end
  if shown == 0 then
    LootAssign_Chosen = nil
    LootAssignFrame:Hide()
    return
  end
  -- The first row is chosen until the player chooses another.
  if not chosenSeen then
    LootAssign_Chosen = LootAssign_Ids[1]
  end
  for row = 1, LOOT_ASSIGN_ROWS do
    local lit = getglobal("LootAssignFrameRow" .. row .. "Chosen")
    if LootAssign_Ids[row] and LootAssign_Ids[row] == LootAssign_Chosen then
      lit:Show()
    else
      lit:Hide()
    end
  end
  if shown > LOOT_ASSIGN_ROWS then
    LootAssignFrameMore:SetText(string.format("and %d more", shown - LOOT_ASSIGN_ROWS))
  else
    LootAssignFrameMore:SetText("")
  end
  LootAssignFrame_UpdateMembers()
  LootAssignFrame:Show()
end

function LootAssignFrame_UpdateMembers()
  for index = 1, LOOT_ASSIGN_MEMBERS do
    local name = LootAssign_Chosen and GetLootAssignMember(LootAssign_Chosen, index)
    LootAssign_Members[index] = name
    local button = getglobal("LootAssignFrameMember" .. index)
    if name then
      button:SetText(name)
      button:Show()
    else
      button:Hide()
    end
  end
end

function LootAssignFrame_Choose(row)
  local entryId = LootAssign_Ids[row:GetID()]
  if entryId then
    LootAssign_Chosen = entryId
    LootAssignFrame_Update()
  end
end

function LootAssignFrame_Give(button)
  local name = LootAssign_Members[button:GetID()]
  if LootAssign_Chosen and name then
    AssignOnLoot(LootAssign_Chosen, name)
  end
end

function LootAssignFrame_OnEnter(button)
  local entryId = LootAssign_Ids[button:GetParent():GetID()]
  if entryId then
    GameTooltip:SetOwner(button, "ANCHOR_RIGHT", 196, 0)
    GameTooltip:SetAssignItem(entryId)
  end
end
