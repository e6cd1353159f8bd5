-- The recipe seller's offer: each recipe that the player can still learn, with the skill level it needs and its
-- price. A click learns it; the list shrinks as the seller answers.

RECIPE_STORE_ROWS = 4

function RecipeStoreFrame_OnLoad(frame)
  frame:RegisterEvent("FSF_OPEN")
  frame:RegisterEvent("FSF_UPDATE")
end

function RecipeStoreFrame_OnEvent(event)
  if event == "FSF_OPEN" then
    RecipeStoreFrame:Show()
  end
  if RecipeStoreFrame:IsVisible() then
    RecipeStoreFrame_Update()
  end
end

function RecipeStoreFrame_Update()
  local count = FSF_GetRecipeCount() or 0
  for i = 1, RECIPE_STORE_ROWS do
    local entry = getglobal("RecipeStoreFrameEntry" .. i)
    local name, skill, level, fee, icon = FSF_GetRecipeInfo(i)
    if i <= count and name then
      getglobal("RecipeStoreFrameEntry" .. i .. "Name"):SetText(name)
      getglobal("RecipeStoreFrameEntry" .. i .. "Info"):SetText(
        string.format("Skill %d of %d   %d gold", skill, level, fee))
      local texture = getglobal("RecipeStoreFrameEntry" .. i .. "Icon")
      if icon and icon ~= "" then texture:SetTexture(icon) texture:Show() else texture:Hide() end
      entry:Show()
    else
      entry:Hide()
    end
  end
  if count == 0 then RecipeStoreFrameEmpty:Show() else RecipeStoreFrameEmpty:Hide() end
end

function RecipeStoreEntry_OnEnter(entry)
  GameTooltip:SetOwner(RecipeStoreFrame, "ANCHOR_RIGHT")
  GameTooltip:SetRecipeStoreItem(entry:GetID())
end
