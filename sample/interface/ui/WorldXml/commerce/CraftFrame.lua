-- The crafting window: the craft skills that the player knows recipes of, the recipes of the one chosen by the level
-- they need, what the chosen recipe needs, and making one or more of it. The crafting key opens it; the skill book's
-- craft skills open it at their skill. The arrows below the recipes show one category of them; Shift and a click on a
-- recipe or on the product put its link into the chat.

CRAFT_SKILL_TABS = 3
CRAFT_RECIPE_ROWS = 6
CRAFT_MATERIAL_LINES = 4
CraftFrame_Skill = 1
CraftFrame_Recipe = nil
CraftFrame_Count = 1
CraftFrame_Category = 1 -- 1 for all, else the category before it

function CraftFrame_OnLoad(frame)
  frame:RegisterEvent("VARIABLES_LOADED")
  frame:RegisterEvent("USE_CRAFTFRAME_SKILL")
  frame:RegisterEvent("CRAFT_NUMBER_CHANGED")
  frame:RegisterEvent("CRAFT_STOP_CREATE")
  frame:RegisterEvent("BAG_ITEM_UPDATE")
  frame:RegisterEvent("PLAYER_MONEY")
end

function CraftFrame_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    -- A key of its own, where the defaults leave one free.
    if not GetBindingKey("TOGGLECRAFTFRAME") then
      SetBindingKey("TOGGLECRAFTFRAME", "J")
    end
  elseif event == "USE_CRAFTFRAME_SKILL" then
    CraftFrame_Skill = arg1
    CraftFrame_Recipe = nil
    CraftFrame:Show()
    CraftFrame_Update()
  elseif event == "CRAFT_NUMBER_CHANGED" then
    CraftFrameStatus:SetText(string.format("Making... %d to go", arg1))
  elseif event == "CRAFT_STOP_CREATE" then
    CraftFrameStatus:SetText("")
    if CraftFrame:IsVisible() then CraftFrame_Update() end
  elseif CraftFrame:IsVisible() then
    CraftFrame_Update()
  end
end

function CraftFrame_Toggle()
  ToggleFrame(CraftFrame)
end

function CraftFrame_ChooseSkill(skill)
  CraftFrame_Skill = skill
  CraftFrame_Category = 1
  CraftFrame_Recipe = nil
  CraftFrame_Update()
end

function CraftFrame_StepCategory(step)
  local count = GetCraftSubType(CraftFrame_Skill, -1) or 1
  CraftFrame_Category = (CraftFrame_Category - 1 + step) % count + 1
  CraftFrame_Recipe = nil
  CraftFrame_Update()
end

function CraftFrame_LinkProduct()
  if CraftFrame_Recipe and IsShiftKeyDown() then
    CommerceLink_ToChat(GetCraftItemLink(CraftFrame_Recipe, 0))
  end
end

function CraftRecipeRow_OnClick(row)
  if IsShiftKeyDown() then
    local _, _, _, recipe = GetCraftItem(CraftFrame_Skill, CraftFrame_Category, row:GetID())
    if recipe then CommerceLink_ToChat(GetCraftRecipeLink(recipe)) end
    return
  end
  CraftFrame_ChooseRecipe(row:GetID())
end

function CraftFrame_ChooseRecipe(row)
  local _, _, _, recipe = GetCraftItem(CraftFrame_Skill, CraftFrame_Category, row)
  CraftFrame_Recipe = recipe
  CraftFrame_Count = 1
  CraftFrame_Update()
end

function CraftFrame_ChangeCount(step)
  if not CraftFrame_Recipe then return end
  local _, _, most = GetCraftItemInfo(CraftFrame_Recipe)
  most = most or 0
  if step == 0 then
    CraftFrame_Count = math.max(most, 1)
  else
    CraftFrame_Count = math.max(1, math.min(CraftFrame_Count + step, math.max(most, 1)))
  end
  CraftFrameCount:SetText(CraftFrame_Count)
end

function CraftFrame_Create()
  if not CraftFrame_Recipe then
    CraftFrameStatus:SetText("Choose a recipe first.")
    return
  end
  if CreateCraftItem(CraftFrame_Recipe, CraftFrame_Count, 0) then
    CraftFrameStatus:SetText("Making...")
  else
    CraftFrameStatus:SetText("You cannot make that now.")
  end
end

-- Stop ends the making at once, and with it the count of what was still to make.
function CraftFrame_Stop()
  StopCreateCraftItem()
  CraftFrameStatus:SetText("")
end

-- The colours of the qualities, from the commonest.
CRAFT_QUALITY_COLORS = {[0] = "ffffff", "4de64d", "4d8cff", "b34dff", "ff9933"}

local function ShowIcon(texture, file)
  if file and file ~= "" then
    texture:SetTexture(file)
    texture:Show()
  else
    texture:Hide()
  end
end

local function UpdateSkills(skills)
  for i = 1, CRAFT_SKILL_TABS do
    local tab = getglobal("CraftFrameSkill" .. i)
    local _, name = GetCraftItemType(i)
    if i <= skills and name then
      tab:SetText(name)
      tab:Show()
    else
      tab:Hide()
    end
  end
end

local function UpdateRecipes()
  local categories = GetCraftSubType(CraftFrame_Skill, -1) or 1
  if CraftFrame_Category > categories then CraftFrame_Category = 1 end
  CraftFrameCategory:SetText(GetCraftSubType(CraftFrame_Skill, CraftFrame_Category) or "")
  local count = GetCraftItem(CraftFrame_Skill, CraftFrame_Category, -1) or 0
  for i = 1, CRAFT_RECIPE_ROWS do
    local row = getglobal("CraftFrameRecipe" .. i)
    local _, name, icon, recipe, _, level, canMake = GetCraftItem(CraftFrame_Skill, CraftFrame_Category, i)
    if i <= count and name then
      getglobal("CraftFrameRecipe" .. i .. "Name"):SetText(name)
      local words = "Level " .. level
      if not canMake then
        words = words .. " (skill too low)"
      else
        local most = GetMaxCraftItem(CraftFrame_Skill, CraftFrame_Category, i) or 0
        if most >= 0 then words = words .. ", enough for " .. most end
      end
      getglobal("CraftFrameRecipe" .. i .. "Level"):SetText(words)
      ShowIcon(getglobal("CraftFrameRecipe" .. i .. "Icon"), icon)
      if recipe == CraftFrame_Recipe then
        getglobal("CraftFrameRecipe" .. i .. "Back"):SetTexture("Interface\\Sample\\RowSelected")
      else
        getglobal("CraftFrameRecipe" .. i .. "Back"):SetTexture("Interface\\Sample\\Row")
      end
      row:Show()
    else
      row:Hide()
    end
  end
end

local function UpdateDetail()
  local name, icon, most = nil, nil, 0
  if CraftFrame_Recipe then
    name, icon, most = GetCraftItemInfo(CraftFrame_Recipe)
  end
  if not name then
    CraftFrameProductName:SetText("")
    CraftFrameProductInfo:SetText("")
    CraftFrameProductIcon:Hide()
    CraftFrameNeeds:Hide()
    for i = 1, CRAFT_MATERIAL_LINES do getglobal("CraftFrameMaterial" .. i):SetText("") end
    CraftFrameTool:SetText("")
    CraftFrameFee:SetText("")
    CraftFrameMaterialNote:SetText("")
    return
  end
  CraftFrameProductName:SetText(name)
  local info = "You can make " .. most
  for i = 1, GetCraftItem(CraftFrame_Skill, CraftFrame_Category, -1) or 0 do
    local _, _, _, recipe = GetCraftItem(CraftFrame_Skill, CraftFrame_Category, i)
    if recipe == CraftFrame_Recipe and IsWeaponOrArmor(CraftFrame_Skill, CraftFrame_Category, i) then
      info = info .. "; to wear"
    end
  end
  CraftFrameProductInfo:SetText(info)
  ShowIcon(CraftFrameProductIcon, icon)
  CraftFrameNeeds:Show()
  local count, tool, fee = GetCraftRequestItem(CraftFrame_Recipe, -1)
  CraftFrameMaterialNote:SetText("")
  for i = 1, CRAFT_MATERIAL_LINES do
    local line = getglobal("CraftFrameMaterial" .. i)
    local id, material, _, have, need = GetCraftRequestItem(CraftFrame_Recipe, i)
    if i <= (count or 0) and material then
      local color = CRAFT_QUALITY_COLORS[GetResourceQuality(CraftFrame_Recipe, i) or 0] or "ffffff"
      line:SetText(string.format("|cff%s%s|r  %d / %d", color, material, have, need))
      if i == 1 then
        -- What the first material is, and how much of it the bag and the bank hold.
        local _, kind = GetItemType(CraftFrame_Recipe, 1)
        if not kind or kind == "" then kind = material end
        local rarity = CRAFT_QUALITY_COLORS[GetQualityByGUID(id) or 0] or "ffffff"
        CraftFrameMaterialNote:SetText(string.format("|cff%s%s|r: %d in bag, %d in bank", rarity,
                                                     kind, GetCountInBagByName(material) or 0,
                                                     GetCountInBankByName(material) or 0))
      end
    else
      line:SetText("")
    end
  end
  CraftFrame_ToolText = tool or ""
  CraftFrame_ColorTool()
  if fee and fee > 0 then CraftFrameFee:SetText("Fee: " .. fee .. " gold") else CraftFrameFee:SetText("") end
  CraftFrameCount:SetText(CraftFrame_Count)
end

-- The tool's line says in red what must be near while the tool is out of reach, and once it is at hand says so as
-- the materials' lines read.
CraftFrame_ToolText = ""
function CraftFrame_ColorTool()
  local near = true
  if CraftFrame_Recipe then
    near = select(4, GetCraftRequestItem(CraftFrame_Recipe, -1)) ~= false
  end
  if near then
    local tool = string.match(CraftFrame_ToolText, "^Needs (.+) nearby%.$")
    if tool then
      CraftFrameTool:SetText(string.upper(string.sub(tool, 1, 1)) .. string.sub(tool, 2) .. " is at hand.")
    else
      CraftFrameTool:SetText(CraftFrame_ToolText)
    end
    CraftFrameTool:SetColor(1, 1, 1)
  else
    CraftFrameTool:SetText(CraftFrame_ToolText)
    CraftFrameTool:SetColor(1, 0.5, 0.4)
  end
end

-- The player walks to the tool and away from it with the window open: its line follows twice a second.
CraftFrame_ToolTick = 0
function CraftFrame_OnUpdate(elapsed)
  CraftFrame_ToolTick = CraftFrame_ToolTick + (elapsed or 0)
  if CraftFrame_ToolTick >= 0.5 then
    CraftFrame_ToolTick = 0
    CraftFrame_ColorTool()
  end
end

function CraftFrame_Update()
  local skills = GetCraftItemList() or 0
  if CraftFrame_Skill > skills then CraftFrame_Skill = 1 end
  UpdateSkills(skills)
  UpdateRecipes()
  UpdateDetail()
end

function CraftRecipeRow_OnEnter(row)
  local _, _, _, recipe = GetCraftItem(CraftFrame_Skill, 1, row:GetID())
  if recipe then
    GameTooltip:SetOwner(CraftFrame, "ANCHOR_RIGHT")
    GameTooltip:SetCraftItem(recipe, 1)
    GameTooltip:SetCraftItemRuneHole(recipe)
  end
end
