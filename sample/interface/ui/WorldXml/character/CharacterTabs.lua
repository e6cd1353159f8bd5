-- The tabs of the character window: the gear with the character's values, the titles, the wardrobe and its pages of
-- looks, the partners and the ancillary titles.

CHARACTER_TAB = 1
CHARACTER_TAB_PANELS = {
  [2] = "CharacterTitlesFrame", [3] = "CharacterWardrobeFrame", [4] = "CharacterPartnersFrame",
  [5] = "CharacterRenownFrame",
}
CHARACTER_TITLE_ROWS = 8
CHARACTER_TITLES = {}
CHARACTER_VALUES = {
  {"Strength", "STR"}, {"Stamina", "STA"}, {"Agility", "AGI"}, {"Intelligence", "INT"}, {"Mind", "MND"},
  {"Attack", "MELEE_ATTACK"}, {"Defence", "PHYSICAL_DEFENCE"}, {"Magic defence", "MAGIC_DEFENCE"},
}
-- The parts of a page of looks, in the order of their cells, with their names.
WARDROBE_PARTS = {0, 1, 2, 3, 4, 5, 6, 7, 21}
WARDROBE_PART_NAMES = {"Head", "Hands", "Feet", "Chest", "Legs", "Back", "Belt", "Shoulders", "Cloak"}
WARDROBE_CELLS = 20
-- The wardrobe's dyes, as their swatches show them, and the cell of the part that they dye: the chest's until a
-- click on another part's cell.
WARDROBE_DYES = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 1, 1}}
WardrobeDyeCell = 4
WARDROBE_CONFIRM_ASKS = false
PARTNER_ROWS = 6
PARTNER_ENTRIES = {}
RENOWN_WEAR = {}

function CharacterTabs_OnLoad(frame)
  for _, event in ipairs({"PLAYER_TITLE_ID_CHANGED", "PLAYER_TITLE_FLAG_CHANGED", "PLAYER_COOL_SUIT_CHANGED",
      "COOLCLOTHBAG_UPDATE", "COOLCLOTHBAG_KEYITEM", "COOLSUIT_KEYITEM", "COOLCLOTHBAG_PENDING1_CONFIRM", "COOLCLOTHBAG_PENDING3_CONFIRM",
      "PARTNERFRAME_ADDPARTNER", "PARTNERFRAME_REMOVEPARTNER", "PARTNERFRAME_ERROR", "ADDPARTNER_ERRORTYPE",
      "ATF_UPDATE", "ANCILLARY_TITLE_FRAME_OPEN", "ANCILLARY_TITLE_FRAME_CLOSE", "ATF_USE_ITEMFRAME_UPDATE", "ATF_Fame_UPDATE", "ATF_Titlt_REPEAT",
      "EM_NewTitleSysUseItemResult_OK", "EM_NewTitleSysUseItemResult_ItemNotFind",
      "EM_NewTitleSysUseItemResult_NoEffect", "PLAYER_INVENTORY_CHANGED", "UNIT_LEVEL"}) do
    frame:RegisterEvent(event)
  end
end

function CharacterTabs_OnEvent(event)
  if event == "COOLCLOTHBAG_PENDING3_CONFIRM" or event == "COOLCLOTHBAG_PENDING1_CONFIRM" then
    WARDROBE_CONFIRM_ASKS = event == "COOLCLOTHBAG_PENDING3_CONFIRM"
    WardrobeConfirmDialogText:SetText(arg1 or "")
    if WARDROBE_CONFIRM_ASKS then WardrobeConfirmDialogYes:Show() else WardrobeConfirmDialogYes:Hide() end
    WardrobeConfirmDialog:Show()
    return
  end
  if event == "PARTNERFRAME_ERROR" then
    CharacterPartnersFrameBuff:SetText(arg1 or "")
    return
  end
  if event == "ADDPARTNER_ERRORTYPE" then
    CharacterPartnersFrameBuff:SetText("That is no partner.")
    return
  end
  -- Closing the panel lets go of a scroll chosen and not used.
  if event == "ANCILLARY_TITLE_FRAME_CLOSE" then
    if CharacterRenownFrameConfirm:IsVisible() then
      CharacterRenownFrameConfirm:Hide()
      ClearATF_UseItem()
    end
    return
  end
  if event == "ATF_Titlt_REPEAT" then
    CharacterRenownFrameNote:SetText("That title is worn already.")
    return
  end
  if event:find("^EM_NewTitleSysUseItemResult_") then
    CharacterRenownFrameConfirm:Hide()
  end
  if event == "EM_NewTitleSysUseItemResult_OK" then
    CharacterRenownFrameNote:SetText("The scroll was used.")
  elseif event == "EM_NewTitleSysUseItemResult_ItemNotFind" then
    CharacterRenownFrameNote:SetText("The scroll is gone.")
  elseif event == "EM_NewTitleSysUseItemResult_NoEffect" then
    CharacterRenownFrameNote:SetText("The scroll did nothing.")
  elseif event == "ATF_Fame_UPDATE" then
    CharacterRenownFrameNote:SetText("Fame spent.")
  end
  if CharacterFrame:IsVisible() then
    CharacterTabs_Refresh()
  end
end

-- Shows one tab: the gear and its values, or one of the panels in their place.
function CharacterTab_Show(tab)
  if tab == 5 and not ATF_IsFrameShow() then
    return
  end
  CHARACTER_TAB = tab
  local gear = tab == 1
  for slot = 0, CHARACTER_SLOT_COUNT - 1 do
    local button = getglobal("CharacterFrameSlot" .. slot)
    if gear then button:Show() else button:Hide() end
  end
  for _, name in ipairs({"CharacterFrameSet1", "CharacterFrameSet2", "CharacterFrameSet", "CharacterFrameSlotName",
      "CharacterValuesFrame"}) do
    if gear then getglobal(name):Show() else getglobal(name):Hide() end
  end
  for index, name in pairs(CHARACTER_TAB_PANELS) do
    if index == tab then getglobal(name):Show() else getglobal(name):Hide() end
  end
  CharacterTabs_Refresh()
end

function CharacterTabs_Refresh()
  if ATF_IsFrameShow() then CharacterTabBarTab5:Show() else CharacterTabBarTab5:Hide() end
  if CHARACTER_TAB == 1 then
    CharacterValues_Update()
  elseif CHARACTER_TAB == 2 then
    CharacterTitles_Update()
  elseif CHARACTER_TAB == 3 then
    CharacterWardrobe_Update()
  elseif CHARACTER_TAB == 4 then
    CharacterPartners_Update()
  elseif CHARACTER_TAB == 5 then
    CharacterRenown_Update()
  end
end

-- ---- The values

function CharacterValues_Update()
  for index, entry in ipairs(CHARACTER_VALUES) do
    local base, bonus = GetPlayerAbility(entry[2])
    local line = getglobal("CharacterValuesFrameLine" .. index)
    if base then
      local text = entry[1] .. ": " .. base
      if bonus and bonus ~= 0 then text = text .. " +" .. bonus end
      line:SetText(text)
    else
      line:SetText("")
    end
  end
  local honour, most = GetPlayerPointInfo(3, 1, "SYS_HONOR_POINT")
  CharacterValuesFrameLine9:SetText("Honour: " .. (honour or 0) .. " of " .. (most or 0))
end

-- The points, good and evil, the resistances and the skills, in the tooltip beside the window.
CHARACTER_RESISTANCES = {"Earth", "Water", "Fire", "Wind", "Light", "Darkness"}
CHARACTER_SKILLS = {
  {"BLADE", "Blade"}, {"DAGGER", "Dagger"}, {"WAND", "Wand"}, {"AXE", "Axe"}, {"BLUDGEON", "Bludgeon"},
  {"STAFF", "Staff"}, {"BOW", "Bow"}, {"DEFENCE", "Defence"},
}
CHARACTER_LIFE_SKILLS = {{"MINING", "Mining"}, {"LUMBERING", "Lumbering"}, {"HERBLISM", "Herbalism"}}

function CharacterValues_Tooltip(frame)
  GameTooltip:SetOwner(CharacterFrame, "ANCHOR_RIGHT")
  GameTooltip:SetText("Points", 1, 0.85, 0.3)
  GameTooltip:AddDoubleLine("Honour", tostring(GetPlayerHonorPoint() or 0))
  GameTooltip:AddDoubleLine("Duelist rewards", tostring(GetPlayerDuelistRewardPoint() or 0))
  GameTooltip:AddDoubleLine("Arena", tostring(GetPlayerArenaPoint() or 0))
  GameTooltip:AddDoubleLine("Medals", tostring(GetPlayerMedalCount() or 0))
  if CheckHonorPartyState() then
    GameTooltip:AddLine("In an honour party", 0.6, 0.8, 1)
  end
  local goodEvil, kind = GetPlayerGoodEvil()
  local r, g, b = GetGoodEvilTypeColor(kind or 0)
  GameTooltip:AddDoubleLine("Good and evil", tostring(goodEvil or 0), 1, 1, 1, r, g, b)
  local resistances = {GetPlayerResistance()}
  for i, name in ipairs(CHARACTER_RESISTANCES) do
    GameTooltip:AddDoubleLine(name .. " resistance", tostring(resistances[i] or 0))
  end
  for _, skill in ipairs(CHARACTER_SKILLS) do
    local current, _, most = GetPlayerSkilled(skill[1])
    if most and most > 0 then
      GameTooltip:AddDoubleLine(skill[2], string.format("%d / %d", current or 0, most), 1, 1, 1, 0.8, 0.8, 0.8)
    end
  end
  for _, skill in ipairs(CHARACTER_LIFE_SKILLS) do
    local most = GetPlayerMaxSkillValue(skill[1]) or 0
    if most > 0 then
      GameTooltip:AddDoubleLine(skill[2], string.format("%d / %d", GetPlayerCurrentSkillValue(skill[1]) or 0, most),
        1, 1, 1, 0.8, 0.8, 0.8)
    end
  end
  GameTooltip:Show()
end

-- ---- The titles

function CharacterTitles_Update()
  UpdateTitleInfo()
  local _, current = GetCurrentTitle()
  local highest = GetTitleMaxLv()
  CharacterTitlesFrameCurrent:SetText("Title: " .. ((current and current ~= "") and current or "none") ..
    (highest > 0 and ("   (levels up to " .. highest .. ")") or ""))
  CHARACTER_TITLES = {}
  for row = 1, CHARACTER_TITLE_ROWS do
    local button = getglobal("CharacterTitlesFrameRow" .. row)
    local name, id, owned, _, _, _, _, short, level = GetTitleInfoByIndex(row - 1)
    if name then
      CHARACTER_TITLES[row] = {id = id, owned = owned, note = short}
      if owned then
        button:SetText(name)
        button:SetTextColor(1, 0.95, 0.82)
      else
        button:SetText(name .. " (level " .. (level or 0) .. ")")
        button:SetTextColor(0.6, 0.6, 0.6)
      end
      button:Show()
    else
      button:Hide()
    end
  end
  local custom = GetCusomizeTitle()
  if custom and custom ~= "" then
    CharacterTitlesFrameCustom:SetText("Wear \"" .. custom .. "\"")
    CharacterTitlesFrameCustom:Show()
  else
    CharacterTitlesFrameCustom:Hide()
  end
end

function CharacterTitles_Choose(row)
  local title = CHARACTER_TITLES[row]
  if not title then return end
  if title.owned then
    SetTitleRequest(title.id)
  else
    CharacterTitlesFrameNote:SetText(title.note or "")
  end
end

-- ---- The wardrobe

function CharacterWardrobe_OnShow()
  CoolSuit_SetModel("CharacterWardrobeFrameModel")
  CharacterWardrobeFrameModel:SetUnit("player", true, false)
  CharacterWardrobe_Update()
end

function CharacterWardrobe_Index(button)
  return button:GetID()
end

local function ShowIcon(button, icon)
  local texture = getglobal(button:GetName() .. "Icon")
  if icon and icon ~= "" then
    texture:SetTexture(icon)
    texture:Show()
  else
    texture:Hide()
  end
end

function CharacterWardrobe_Update()
  for index = 1, WARDROBE_CELLS do
    local _, icon = CoolClothBag_GetItem(index)
    ShowIcon(getglobal("CharacterWardrobeFrameCell" .. index), icon)
  end
  CharacterWardrobeFrameCount:SetText((CoolClothBag_GetItemCount() or 0) .. " of " .. (CoolClothBag_GetItemMax() or 0)
    .. " pieces")
  local page = CoolSuit_GetPageID() or 1
  for cell, part in ipairs(WARDROBE_PARTS) do
    local id, icon = CoolSuit_GetItemInfo(page, part)
    if id and id > 0 then ShowIcon(getglobal("CharacterWardrobeFramePart" .. cell), icon)
    else ShowIcon(getglobal("CharacterWardrobeFramePart" .. cell), nil) end
  end
  CharacterWardrobeFramePartsLabel:SetText("Page " .. page .. " shows, from the head down:")
  CharacterWardrobe_ShowDye(page)
  CharacterWardrobeFrameState:SetText(CoolSuit_IsSetuping() and "Not saved" or "")
  CharacterWardrobeFrameWorn:SetText("Wearing page " .. page .. " of looks")
  CharacterWardrobeFrameWornIcon:SetTexture(CoolSuit_GetPageTexture(page))
  -- A suit page that is not open yet is written dim; a click offers it for its price.
  for tier = 1, 10 do
    local button = getglobal("CharacterWardrobeFramePage" .. tier)
    if CoolSuit_GetTierEnable(tier) then
      button:SetTextColor(1, 0.95, 0.82)
    else
      button:SetTextColor(0.5, 0.5, 0.5)
    end
  end
  if CharacterWardrobe_FirstClosedPage() then
    CharacterWardrobeFrameMoreRoom:Enable()
  else
    CharacterWardrobeFrameMoreRoom:Disable()
  end
end

-- The wardrobe's first page that is not open, from 3 up; nil when all are.
function CharacterWardrobe_FirstClosedPage()
  for page = 3, 10 do
    if not CoolClothBag_GetPageTabEnable(page) then
      return page
    end
  end
end

local function AskToBuy(kind, number, gold, known)
  if not known then
    CharacterWardrobeFrameBuyText:SetText("That page cannot be bought.")
    CharacterWardrobeFrameBuyYes:Hide()
  else
    CharacterWardrobeFrameBuyText:SetText(string.format("Open %s %d for %d gold?", kind, number, gold))
    CharacterWardrobeFrameBuyYes:Show()
  end
  CharacterWardrobeFrameBuy:Show()
end

function CharacterWardrobe_AskMoreRoom()
  local page = CharacterWardrobe_FirstClosedPage()
  if not page then return end
  local gold, _, _, known = CoolClothBag_GetPageInfo(page)
  WARDROBE_BUYING = {wardrobe = true, number = page}
  AskToBuy("wardrobe page", page, gold, known)
end

function CharacterWardrobe_PageClick(tier)
  if CoolSuit_GetTierEnable(tier) then
    CoolSuit_SetPageID(tier)
    return
  end
  local gold, _, _, known = CoolSuit_GetTierInfo(tier)
  WARDROBE_BUYING = {wardrobe = false, number = tier}
  AskToBuy("suit page", tier, gold, known)
end

function CharacterWardrobe_Buy(buy)
  CharacterWardrobeFrameBuy:Hide()
  local buying = WARDROBE_BUYING
  WARDROBE_BUYING = nil
  if not (buy and buying) then return end
  if buying.wardrobe then
    CoolClothBag_BuyNewPage(buying.number)
  else
    CoolSuit_BuyNewTier(buying.number)
  end
end

function CharacterWardrobe_CellClick(button, key)
  local index = button:GetID()
  if key == "RBUTTON" or key == "RightButton" then
    CoolClothBag_Delele(index - 1)
  else
    CoolClothBag_Equip(index)
  end
end

function CharacterWardrobe_CellEnter(button)
  local _, _, _, _, link = CoolClothBag_GetItem(button:GetID())
  if link then
    GameTooltip:SetOwner(CharacterFrame, "ANCHOR_RIGHT")
    GameTooltip:SetHyperLink(link)
  end
end

-- A left click puts down the piece held on the pointer, or with nothing held chooses the part for the dyes; a right
-- click hides the part; a drag picks its piece up.
function CharacterWardrobe_PartClick(button, key)
  local part = WARDROBE_PARTS[button:GetID()]
  if key == "RBUTTON" or key == "RightButton" then
    CoolSuit_SetItemObjID(part, -1)
  elseif CursorHasItem() then
    CoolSuit_PickupEquipmentItem(part)
  else
    WardrobeDyeCell = button:GetID()
    CharacterWardrobe_Update()
  end
end

function CharacterWardrobe_PartPickup(button)
  CoolSuit_PickupEquipmentItem(WARDROBE_PARTS[button:GetID()])
end

-- Whether the chosen part of the page holds a piece that takes a dye, and the piece's main colour as dyed.
local function DyeablePiece(page)
  local id, _, _, _, dyeable, a, r, g, b = CoolSuit_GetItemInfo(page, WARDROBE_PARTS[WardrobeDyeCell])
  return id and id > 0 and dyeable, a, r, g, b
end

-- The line over the swatches names the part they dye, in the colour it is dyed.
function CharacterWardrobe_ShowDye(page)
  local name = string.lower(WARDROBE_PART_NAMES[WardrobeDyeCell])
  local dyeable, a, r, g, b = DyeablePiece(page)
  if not dyeable then
    CharacterWardrobeFrameDyeLabel:SetText("The " .. name .. " takes no dye.")
    CharacterWardrobeFrameDyeLabel:SetColor(0.8, 0.84, 0.9)
    return
  end
  CharacterWardrobeFrameDyeLabel:SetText("Dye the " .. name .. ":")
  if a and a > 0 then
    CharacterWardrobeFrameDyeLabel:SetColor(r, g, b)
  else
    CharacterWardrobeFrameDyeLabel:SetColor(0.8, 0.84, 0.9)
  end
end

-- A swatch dyes the chosen part's main colour, a right click its trim, when its piece takes a dye; the page shows
-- it until Save or Cancel.
function CharacterWardrobe_Dye(row, key)
  local dye = WARDROBE_DYES[row]
  if dye and DyeablePiece(CoolSuit_GetPageID() or 1) then
    local which = (key == "RBUTTON" or key == "RightButton") and 2 or 1
    CoolSuit_SetItemColor(WARDROBE_PARTS[WardrobeDyeCell], which, 1, dye[1], dye[2], dye[3])
    CharacterWardrobe_Update()
  end
end

function CharacterWardrobe_PartEnter(button)
  local cell = button:GetID()
  local _, _, _, link = CoolSuit_GetItemInfo(CoolSuit_GetPageID() or 1, WARDROBE_PARTS[cell])
  GameTooltip:SetOwner(CharacterFrame, "ANCHOR_RIGHT")
  if link then
    GameTooltip:SetHyperLink(link)
  else
    GameTooltip:SetText(WARDROBE_PART_NAMES[cell])
  end
end

function CharacterWardrobe_Confirm(store)
  if WARDROBE_CONFIRM_ASKS then
    if store then CoolClothBag_PushPendingItem() end
    CoolClothBag_CancelPendingItem()
  end
  WardrobeConfirmDialog:Hide()
end

-- ---- The partners

function CharacterPartners_Update()
  PARTNER_ENTRIES = {}
  for _, kind in ipairs({1, 2}) do
    for index = 1, PartnerFrame_GetPartnerCount(kind) do
      if #PARTNER_ENTRIES < PARTNER_ROWS then
        table.insert(PARTNER_ENTRIES, {kind = kind, index = index})
      end
    end
  end
  for row = 1, PARTNER_ROWS do
    local button = getglobal("CharacterPartnersFrameRow" .. row)
    local back = getglobal("CharacterPartnersFrameBack" .. row)
    local entry = PARTNER_ENTRIES[row]
    local name
    if entry then
      _, _, name = PartnerFrame_GetPartnerInfo(entry.kind, entry.index)
    end
    button:RegisterForDrag("LeftButton")
    if name then
      button:SetText("Call " .. name)
      button:Show()
      back:Show()
    else
      button:Hide()
      back:Hide()
    end
  end
  CharacterPartnersFrameCount:SetText("Partners collected: " .. #PARTNER_ENTRIES)
  for _, entry in ipairs(PARTNER_ENTRIES) do
    local buff = PartnerFrame_GetPartnerBuff(entry.kind, entry.index)
    if buff then
      local _, _, name = PartnerFrame_GetPartnerInfo(entry.kind, entry.index)
      CharacterPartnersFrameBuff:SetText(name .. " sharpens the eye by " .. buff .. ".")
      return
    end
  end
end

function CharacterPartners_Add()
  for position = 1, 240 do
    if PartnerFrame_CanAddToPartner(position) then
      PartnerFrame_AddPartner(position)
      return
    end
  end
  CharacterPartnersFrameBuff:SetText("There is no partner in the bag.")
end

function CharacterPartners_Call(row)
  local entry = PARTNER_ENTRIES[row]
  if entry then PartnerFrame_CallPartner(entry.kind, entry.index) end
end

-- A partner's row dragged takes the partner onto the cursor, to be put on the action bar.
function CharacterPartners_Pick(row)
  local entry = PARTNER_ENTRIES[row]
  if entry then PartnerFrame_PickPartner(entry.kind, entry.index) end
end

function CharacterPartners_Remove(row)
  local entry = PARTNER_ENTRIES[row]
  if entry then PartnerFrame_RemovePartner(entry.kind, entry.index) end
end

-- ---- The ancillary titles

local ROMAN = {"I", "II", "III", "IV"}

function CharacterRenown_Update()
  local level, experience, fame, needed = GetAncillaryTitleInfo()
  CharacterRenownFrameInfo:SetText(string.format("Title level %d, %d of %d; fame %d", level or 0, experience or 0,
    needed or 0, fame or 0))
  if not ATF_IsTitleVisible() then
    CharacterRenownFrameNote:SetText("No ancillary title is worn: put one on below.")
  end
  local worn = {}
  for slot = 1, 4 do
    local _, name = GetATF_Title(slot)
    getglobal("CharacterRenownFrameSlot" .. slot):SetText(ROMAN[slot] .. ": " .. (name or ""))
    if name then worn[name] = true end
  end
  UpdateTitleInfo()
  RENOWN_WEAR = {}
  for index = 0, GetTitleCount() - 1 do
    local name, id, owned = GetTitleInfoByIndex(index)
    if owned and not worn[name] and #RENOWN_WEAR < 4 then
      table.insert(RENOWN_WEAR, {id = id, name = name})
    end
  end
  for row = 1, 4 do
    local button = getglobal("CharacterRenownFrameWear" .. row)
    local entry = RENOWN_WEAR[row]
    -- The box that asks about a scroll lies over the titles to put on.
    if entry and not CharacterRenownFrameConfirm:IsVisible() then
      button:SetText("Put on " .. entry.name)
      button:Show()
    else
      button:Hide()
    end
  end
  UpdateATF_UseItem()
  local icon, count = GetATF_UseInfo(1)
  CharacterRenownFrameScroll:SetText(icon and ("Use a scroll (" .. (count or 0) .. ")") or "No scroll")
end

function CharacterRenown_Wear(row)
  local entry = RENOWN_WEAR[row]
  if entry then SetATF_Title(entry.id) end
end

function CharacterRenown_OnShow()
  ATF_Open()
  ATFUseItem_Open()
end

-- A scroll is chosen first, which holds it in the bag, and used or let go in the box that asks.
function CharacterRenown_UseScroll()
  UpdateATF_UseItem()
  local icon, count = GetATF_UseInfo(1)
  if not icon then
    CharacterRenownFrameNote:SetText("There is no scroll in the bag.")
    return
  end
  AddATF_UseItem(1)
  CharacterRenownFrameConfirmText:SetText("Use a Scroll of Renown? You have " .. (count or 0) .. ".")
  for row = 1, 4 do
    getglobal("CharacterRenownFrameWear" .. row):Hide()
  end
  CharacterRenownFrameConfirm:Show()
end

function CharacterRenown_ConfirmScroll(use)
  CharacterRenownFrameConfirm:Hide()
  CharacterRenown_Update()
  if use then
    OkayATF_UseItem(0)
  else
    ClearATF_UseItem()
    CharacterRenownFrameNote:SetText("The scroll stays in the bag.")
  end
end
