-- The party board (T): the posts of players who look for a party (Parties) or a raid (Raids), a click choosing one.
-- Join asks its poster to take the player in, Members asks who is in its raid already. The box below holds the
-- player's own post of the kind shown, Post puts it up ("Raid: yes" lets a full party grow into a raid) and Take
-- mine down removes it.

PARTY_BOARD_PARTIES = 1
PARTY_BOARD_RAIDS = 2
PARTY_BOARD_ROWS = 4
PARTY_BOARD_PERIOD = 0.5

PartyBoard_Kind = PARTY_BOARD_PARTIES
-- The chosen post, by its key, and what the line below the posts says.
PartyBoard_Chosen = nil
PartyBoard_Note = nil
PartyBoard_Waited = 0
PartyBoard_Shown = {}
PartyBoard_AutoRaid = false

-- How many parties or raids the list shows, as the board's foot says it.
function PartyBoard_CountText(count, kind)
  local noun = kind == PARTY_BOARD_RAIDS and (count == 1 and " raid" or " raids") or
               (count == 1 and " party" or " parties")
  return count .. noun .. (count == 1 and " looks" or " look") .. " for players."
end
-- The class whose posters the list shows, by its id, or nil for every class; the Class button goes through the
-- game's classes in turn and back to all.
PartyBoard_Class = nil

function PartyBoardFrame_OnLoad(frame)
  for _, event in ipairs({"PARTY_BOARD_REFRESH", "PARTY_BOARD_POST_DELETED", "PB_RAIDINFO_REFRESH"}) do
    frame:RegisterEvent(event)
  end
end

function PartyBoardFrame_Toggle()
  ToggleFrame(PartyBoardFrame)
end

function PartyBoardFrame_OnEvent(event)
  if event == "PARTY_BOARD_POST_DELETED" then
    PartyBoard_Note = "|cff9a9a9aYour post is down.|r"
  elseif event == "PB_RAIDINFO_REFRESH" then
    local count = PB_GetRaidInfoCount()
    local names = {}
    for i = 1, count do
      local name, class, level = PB_GetRaidInfo(i)
      table.insert(names, name .. " (" .. class .. " " .. level .. ")")
    end
    PartyBoard_Note = count > 0 and ("In the raid: " .. table.concat(names, ", ")) or "|cff9a9a9aNobody in a raid yet.|r"
  end
  if PartyBoardFrame:IsVisible() then
    PartyBoardFrame_Update()
  end
end

-- A post comes with no event for the window: the open board looks again now and then.
function PartyBoardFrame_OnUpdate(elapsed)
  PartyBoard_Waited = PartyBoard_Waited + (elapsed or 0)
  if PartyBoard_Waited >= PARTY_BOARD_PERIOD then
    PartyBoard_Waited = 0
    PartyBoardFrame_Update()
  end
end

function PartyBoardFrame_ShowKind(kind)
  PartyBoard_Kind = kind
  PartyBoard_Chosen = nil
  PartyBoard_Note = nil
  PartyBoardFrame_Update()
end

function PartyBoardFrame_Choose(row)
  local post = PartyBoard_Shown[row]
  if post then
    PartyBoard_Chosen = post.key
    PartyBoard_Note = nil
    PartyBoardFrame_Update()
  end
end

local function ChosenPost()
  for _, post in ipairs(PartyBoard_Shown) do
    if post.key == PartyBoard_Chosen then
      return post
    end
  end
  return nil
end

function PartyBoardFrame_Join()
  local post = ChosenPost()
  if post and not post.own then
    SendPartyJoinMsg(post.poster)
    PartyBoard_Note = "Asked " .. post.poster .. " to take you in."
    PartyBoardFrame_Update()
  end
end

function PartyBoardFrame_AskMembers()
  local post = ChosenPost()
  if post then
    PartyBoard_Note = "Asking who is in " .. post.poster .. "'s raid..."
    PB_SetRaidInfo(post.key)
    PartyBoardFrame_Update()
  end
end

function PartyBoardFrame_ToggleAutoRaid()
  PartyBoard_AutoRaid = not PartyBoard_AutoRaid
  PartyBoardFrameAutoRaid:SetText(PartyBoard_AutoRaid and "Raid: yes" or "Raid: no")
end

function PartyBoardFrame_Post()
  local text = PartyBoardFrameText:GetText() or ""
  if text ~= "" and PB_Post(PartyBoard_Kind, text, PartyBoard_AutoRaid) then
    PartyBoardFrameText:ClearFocus()
    PartyBoard_Note = "Your post is up."
    PartyBoardFrame_Update()
  end
end

function PartyBoardFrame_NextClass()
  local count = GetClassCount() or 0
  local place = 0
  for i = 1, count do
    if GetClassID(i) == PartyBoard_Class then
      place = i
    end
  end
  PartyBoard_Class = place < count and GetClassID(place + 1) or nil
  PartyBoard_Chosen = nil
  PartyBoardFrame_Update()
end

function PartyBoardFrame_Update()
  PartyBoard_Shown = {}
  local ownPost = false
  local onlyClass = PartyBoard_Class and GetClassInfoByID(PartyBoard_Class)
  PartyBoardFrameClass:SetText("Class: " .. (onlyClass or "all"))
  for i = 1, PB_GetPostCount(PartyBoard_Kind) do
    local poster, text, class, level, members, autoRaid, key, own = PB_GetPostInfo(PartyBoard_Kind, i)
    -- The player's own post shows whatever the class.
    if poster and (own or not onlyClass or class == onlyClass) then
      table.insert(PartyBoard_Shown, {poster = poster, text = text, class = class, level = level,
                                      members = members, autoRaid = autoRaid, key = key, own = own})
      ownPost = ownPost or own
    end
  end
  local limit = PartyBoard_Kind == PARTY_BOARD_RAIDS and 36 or 6
  local chosen = ChosenPost()
  if not chosen then
    PartyBoard_Chosen = nil
  end
  for i = 1, PARTY_BOARD_ROWS do
    local row = getglobal("PartyBoardFrameRow" .. i)
    local post = PartyBoard_Shown[i]
    if post then
      local colour = post.key == PartyBoard_Chosen and "|cffffd200" or (post.own and "|cff66ff66" or "|cffe6ebf5")
      getglobal(row:GetName() .. "Name"):SetText(colour .. post.poster .. "|r |cff9a9a9a" .. post.class .. " " ..
                                                 post.level .. "|r")
      local size = post.members .. " of " .. limit
      if post.autoRaid then
        size = size .. ", raid ok"
      end
      getglobal(row:GetName() .. "Size"):SetText(size)
      getglobal(row:GetName() .. "Text"):SetText(post.text)
      row:Show()
    else
      row:Hide()
    end
  end
  if chosen and not chosen.own then PartyBoardFrameJoin:Enable() else PartyBoardFrameJoin:Disable() end
  if chosen then PartyBoardFrameMembersButton:Enable() else PartyBoardFrameMembersButton:Disable() end
  if ownPost then PartyBoardFrameDelete:Enable() else PartyBoardFrameDelete:Disable() end
  if PartyBoard_Note then
    PartyBoardFrameMembers:SetText(PartyBoard_Note)
  elseif #PartyBoard_Shown == 0 and onlyClass then
    PartyBoardFrameMembers:SetText("|cff9a9a9aNo " .. onlyClass .. " posts here.|r")
  elseif #PartyBoard_Shown == 0 then
    PartyBoardFrameMembers:SetText("|cff9a9a9aNobody posts here yet.|r")
  else
    PartyBoardFrameMembers:SetText(PartyBoard_CountText(#PartyBoard_Shown, PartyBoard_Kind))
  end
end
