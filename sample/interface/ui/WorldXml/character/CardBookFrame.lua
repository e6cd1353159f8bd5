-- The card book and the pet book: the cards of the first family in the book's order, a click shows the card's
-- monster (a silhouette until it is collected), and Take out turns a collected card shown back into its item in the
-- bag; the pet book's entries below. The books' key opens it.

CARD_BOOK_ROWS = 4
PET_BOOK_ROWS = 2
CardBookFrame_Family = 0

function CardBookFrame_OnLoad(frame)
  frame:RegisterEvent("VARIABLES_LOADED")
  frame:RegisterEvent("CARDBOOKFRAME_UPDATE")
end

function CardBookFrame_OnEvent(event)
  if event == "VARIABLES_LOADED" then
    if not GetBindingKey("TOGGLECARDBOOK") then
      SetBindingKey("TOGGLECARDBOOK", "CTRL+K")
    end
  elseif CardBookFrame:IsVisible() then
    CardBookFrame_Update()
  end
end

function CardBookFrame_Toggle()
  if CardBookFrame:IsVisible() then
    CardBookFrame:Hide()
  else
    LuaFunc_InitCardInfo()
    LuaFunc_InitPetBookInfo()
    CardBookFrame:Show()
  end
end

local rarities = {"Common", "Rare", "Very rare"}

-- The collected card that the book shows, which Take out takes out.
CardBookFrame_Shown = nil

local function AllowTakeOut()
  if CardBookFrame_Shown then
    CardBookFrameTakeOut:Enable()
  else
    CardBookFrameTakeOut:Disable()
  end
end

function CardBookFrame_Show(row)
  local id, collected, _, _, _, _, _, ability = LuaFunc_GetCardInfo(CardBookFrame_Family, row - 1)
  if id then
    LuaFunc_ShowCardImage(id)
    CardBookFrame_Shown = collected == 1 and id or nil
    -- The bonus line is what the collected card gives the character; a card not in the book gives nothing.
    CardBookFrameAbility:SetText(CardBookFrame_Shown and ability or "")
    AllowTakeOut()
  end
end

function CardBookFrame_TakeOut()
  if CardBookFrame_Shown then
    LuaFunc_TakeOutCard(CardBookFrame_Shown)
  end
end

function CardBookFrame_ShowPet(row)
  LuaFunc_ShowPetBookImage(row - 1)
end

function CardBookFrame_Update()
  local family = CardBookFrame_Family
  for row = 1, CARD_BOOK_ROWS do
    local button = getglobal("CardBookFrameCard" .. row)
    local rarity = getglobal("CardBookFrameCard" .. row .. "Rarity")
    local id, collected, name, _, _, band, level = LuaFunc_GetCardInfo(family, row - 1)
    if id then
      button:Show()
      button:SetText(name)
      rarity:SetText(string.format("%s, level %d", rarities[(band or 0) + 1] or "", level or 0))
    else
      button:Hide()
      rarity:SetText("")
    end
  end
  -- A card taken out is no longer there to take.
  if CardBookFrame_Shown then
    local still = false
    for row = 1, CARD_BOOK_ROWS do
      local id, collected = LuaFunc_GetCardInfo(family, row - 1)
      if id == CardBookFrame_Shown and collected == 1 then
        still = true
      end
    end
    if not still then
      -- Shown again as it now stands: a card no longer held is a silhouette.
      LuaFunc_ShowCardImage(CardBookFrame_Shown)
      CardBookFrame_Shown = nil
      CardBookFrameAbility:SetText("")
    end
  end
  AllowTakeOut()
  CardBookFrameCount:SetText(string.format("Collected %d of %d", LuaFunc_GetCardCount(family) or 0,
                                           LuaFunc_GetCardMaxCount(family) or 0))
  for row = 1, PET_BOOK_ROWS do
    local button = getglobal("CardBookFramePet" .. row)
    local index, collected, name = LuaFunc_GetPetBookInfo(0, row - 1)
    if index then
      button:Show()
      button:SetText(name)
    else
      button:Hide()
    end
  end
  CardBookFramePetCount:SetText(string.format("Pets collected %d of %d", LuaFunc_GetPetBookCount(0) or 0,
                                              LuaFunc_GetPetBookMaxCount() or 0))
end
