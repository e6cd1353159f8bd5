-- The pet's bar, above the action bar while a pet is out: its commands (stay, follow, attack, protect) and the
-- skills it knows, on Ctrl+1 to Ctrl+0. A click gives the command or casts the skill; a right click lets the pet
-- cast a skill by itself, or stops it. A lit button is the command that holds now, or a skill the pet casts alone.

PET_BAR_SLOTS = 10
PET_BAR_PERIOD = 0.1
PetActionBar_Waited = 0

function PetActionButton_Update(button)
  local name = button:GetName()
  local file, active, autoCast = GetPetActionInfo(button:GetID())
  if SmallActionButton_ShowIcon(button, file) then
    if active then button:LockHighlight() else button:UnlockHighlight() end
    getglobal(name .. "Auto"):SetText((autoCast and active) and "auto" or "")
  end
  PetActionButton_UpdateCooldown(button)
  return file ~= nil
end

function PetActionButton_UpdateCooldown(button)
  SmallActionButton_ShowCooldown(button, GetPetActionCooldown(button:GetID()))
end

function PetActionBar_Update()
  SmallActionBar_Update(PetActionBar, "PetActionButton", PET_BAR_SLOTS, PetActionButton_Update)
end

function PetActionBar_OnEvent(event)
  if event == "PET_ACTIONBAR_SHOW" then
    PetActionBar:Show()
    PetActionBar_Update()
  elseif event == "PET_ACTIONBAR_HIDE" then
    PetActionBar:Hide()
  elseif event == "PET_ACTIONBAR_UPDATE_COOLDOWN" then
    SmallActionBar_Each("PetActionButton", PET_BAR_SLOTS, PetActionButton_UpdateCooldown)
  else
    PetActionBar_Update()
  end
end

function PetActionBar_OnUpdate(elapsed)
  PetActionBar_Waited = PetActionBar_Waited + (elapsed or 0)
  if PetActionBar_Waited >= PET_BAR_PERIOD then
    PetActionBar_Waited = 0
    -- The pet's modes change with the commands it is given, without an event of their own.
    PetActionBar_Update()
  end
end

function PetActionButton_OnClick(button, key)
  UsePetAction(button:GetID(), key == "RBUTTON" or key == "RightButton")
end

function PetActionButton_OnEnter(button)
  GameTooltip:SetOwner(button, "ANCHOR_TOP")
  GameTooltip:SetPetActionItem(button:GetID())
end
