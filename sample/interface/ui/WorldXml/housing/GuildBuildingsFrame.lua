-- The guild house's buildings: each is upgraded to the next kind, switched off and on, or torn down; a new one goes on
-- the first of the house's build points that is free.

GUILD_BUILDING_ROWS = 2
-- The sample's build points, and what can be raised on them and what each is upgraded to.
GUILD_BUILD_POINTS = {"North Yard", "South Yard"}
GUILD_BUILD_KINDS = {200990, 200992}
GUILD_BUILDING_UPGRADES = {[200990] = 200991}

function GuildBuildingsFrame_OnLoad(frame)
  for _, event in ipairs({"GUILDHOUSES_BUILDINGINFO_CHANGED", "GUILDHOUSESFRAME_HIDE"}) do
    frame:RegisterEvent(event)
  end
end

function GuildBuildingsFrame_OnEvent(event)
  if event == "GUILDHOUSESFRAME_HIDE" then
    GuildBuildingsFrame:Hide()
  elseif GuildBuildingsFrame:IsVisible() then
    GuildBuildingsFrame_Update()
  end
end

function GuildBuildingsFrame_Toggle()
  if GuildBuildingsFrame:IsVisible() then
    GuildBuildingsFrame:Hide()
  else
    GuildSide_Show(GuildBuildingsFrame)
  end
end

function GuildBuildingsFrame_Update()
  for i, kind in ipairs(GUILD_BUILD_KINDS) do
    getglobal("GuildBuildingsFrameBuild" .. i):SetText(GetObjName(kind))
  end
  local count = GuildHouses_GetBuildingCount()
  for row = 1, GUILD_BUILDING_ROWS do
    local dbid, kind, _, active = GuildHouses_GetBuildingInfo(row)
    local buttons = {"Upgrade", "Switch", "Remove"}
    if dbid then
      getglobal("GuildBuildingsFrameName" .. row):SetText(GetObjName(kind) .. (active and "" or " (off)"))
      getglobal("GuildBuildingsFrameSwitch" .. row):SetText(active and "Off" or "On")
      for _, name in ipairs(buttons) do
        getglobal("GuildBuildingsFrame" .. name .. row):Show()
      end
      if not GUILD_BUILDING_UPGRADES[kind] then
        getglobal("GuildBuildingsFrameUpgrade" .. row):Hide()
      end
    else
      getglobal("GuildBuildingsFrameName" .. row):SetText("")
      for _, name in ipairs(buttons) do
        getglobal("GuildBuildingsFrame" .. name .. row):Hide()
      end
    end
  end
  if count > 0 then
    GuildBuildingsFrameNone:Hide()
  else
    GuildBuildingsFrameNone:Show()
  end
end

-- The first build point that no building takes; nil when all are.
function GuildBuildingsFrame_FreePoint()
  for _, point in ipairs(GUILD_BUILD_POINTS) do
    local taken = false
    for i = 1, GuildHouses_GetBuildingCount() do
      local _, _, at = GuildHouses_GetBuildingInfo(i)
      if at == point then
        taken = true
      end
    end
    if not taken then
      return point
    end
  end
  return nil
end

-- A point is asked for even when all are taken: the guild house says why nothing is built.
function GuildBuildingsFrame_Build(index)
  GuildHouses_CreateBuilding(GuildBuildingsFrame_FreePoint() or GUILD_BUILD_POINTS[1], GUILD_BUILD_KINDS[index], 0)
end

function GuildBuildingsFrame_Upgrade(row)
  local dbid, kind = GuildHouses_GetBuildingInfo(row)
  if dbid and GUILD_BUILDING_UPGRADES[kind] then
    GuildHouses_BuildingUpgrade(dbid, GUILD_BUILDING_UPGRADES[kind])
  end
end

function GuildBuildingsFrame_Switch(row)
  local dbid, _, _, active = GuildHouses_GetBuildingInfo(row)
  if dbid then
    GuildHouses_SetBuildingActive(dbid, active and 0 or 1)
  end
end

function GuildBuildingsFrame_Remove(row)
  local dbid = GuildHouses_GetBuildingInfo(row)
  if dbid then
    GuildHouses_DeleteBuilding(dbid)
  end
end
