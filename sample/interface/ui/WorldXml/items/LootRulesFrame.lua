-- The party's loot rules (Shift+L): how the party shares what falls, from which quality on the rule applies, who
-- hands out under the master rule, and whether the player takes a corpse's loot at once. The leader changes the
-- rule and the threshold; every member sees them.

LOOT_RULE_NAMES = { freeforall = "Free for all", master = "Master looter", alternate = "In turn" }
LOOT_QUALITY_NAMES = { [0] = "Common", "Uncommon", "Rare", "Epic", "Legendary", "Mythic" }
LOOT_HIGHEST_THRESHOLD = 5
LootRules_Waited = 0

function LootRulesFrame_OnLoad(frame)
  LootRulesFrameAutoTakeLabel:SetText("Take a corpse's loot at once")
  frame:RegisterEvent("VARIABLES_LOADED")
  frame:RegisterEvent("LOOT_METHOD_CHANGED")
  frame:RegisterEvent("PARTY_MEMBER_CHANGED")
  frame:RegisterEvent("PARTY_LEADER_CHANGED")
end

function LootRulesFrame_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    if not GetBindingKey("TOGGLELOOTRULES") then
      SetBindingKey("TOGGLELOOTRULES", "SHIFT+L")
    end
  elseif LootRulesFrame:IsVisible() then
    LootRulesFrame_Update()
  end
end

function LootRulesFrame_Toggle()
  if LootRulesFrame:IsVisible() then
    LootRulesFrame:Hide()
  else
    LootRulesFrame_Update()
    LootRulesFrame:Show()
  end
end

-- The threshold changes with no event of its own: the open window looks again now and then.
function LootRulesFrame_OnUpdate(elapsed)
  LootRules_Waited = LootRules_Waited + (elapsed or 0)
  if LootRules_Waited >= 0.25 then
    LootRules_Waited = 0
    LootRulesFrame_Update()
  end
end

-- The party's members, the player first, and the one of them who hands out under the master rule.
function LootRulesFrame_Members()
  local members = {}
  local master = nil
  for index = 0, (GetNumPartyMembers() or 0) - 1 do
    local unit = index == 0 and "player" or ("party" .. index)
    local name = UnitName(unit)
    if name then
      table.insert(members, name)
      if UnitIsMasterLooter(unit) then
        master = name
      end
    end
  end
  return members, master
end

function LootRulesFrame_Update()
  local inParty = (GetNumPartyMembers() or 0) > 0
  local leads = inParty and IsPartyLeader()
  local method = GetLootMethod()
  local threshold = GetLootThreshold() or 0
  if inParty then
    LootRulesFrameRule:SetText("Rule: " .. (LOOT_RULE_NAMES[method] or method))
    local color = LOOT_QUALITY_COLORS[threshold] or LOOT_QUALITY_COLORS[0]
    LootRulesFrameThreshold:SetText("From: " .. (LOOT_QUALITY_NAMES[threshold] or threshold))
    LootRulesFrameThreshold:SetColor(color[1], color[2], color[3])
  else
    LootRulesFrameRule:SetText("You are in no party.")
    LootRulesFrameThreshold:SetText("")
  end
  local _, master = LootRulesFrame_Members()
  if inParty and method == "master" and master then
    LootRulesFrameMaster:SetText("Hands out: " .. master)
  else
    LootRulesFrameMaster:SetText("")
  end
  for _, button in ipairs({ LootRulesFrameFreeForAll, LootRulesFrameMasterLooter, LootRulesFrameInTurn,
                            LootRulesFrameLower, LootRulesFrameRaise }) do
    if leads then button:Enable() else button:Disable() end
  end
  if leads and method == "master" then LootRulesFrameNextMaster:Enable() else LootRulesFrameNextMaster:Disable() end
  LootRulesFrameAutoTake:SetChecked(IsAutoTakeLoot())
end

function LootRulesFrame_SetRule(word)
  SetLootMethod(word)
end

-- The next member of the party hands out.
function LootRulesFrame_NextMaster()
  local members, master = LootRulesFrame_Members()
  local next = members[1]
  for index, name in ipairs(members) do
    if name == master then
      next = members[index % #members + 1]
    end
  end
  if next then
    SetLootAssignMember(next)
  end
  LootRulesFrame_Update()
end

function LootRulesFrame_Step(step)
  local threshold = (GetLootThreshold() or 0) + step
  if threshold >= 0 and threshold <= LOOT_HIGHEST_THRESHOLD then
    SetLootThreshold(threshold)
  end
  LootRulesFrame_Update()
end
