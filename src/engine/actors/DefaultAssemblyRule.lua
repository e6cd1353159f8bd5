-- Chooses the model of every part of a character from the components that it wears. Each step runs only while the
-- build stage has not passed it, so that a rule that had to wait for something carries on where it stopped.
function lua_AssembleComponents(paperdoll, enableDelayedLoad)
    local body = paperdoll:GetPaperdollTemplate()
    local function part(name)
        return body:GetPartIndex(name), paperdoll:GetComponent(name)
    end
    local hand, handComponent = part("hand")
    local torso, torsoComponent = part("torso")
    local leg, legComponent = part("leg")
    local foot, footComponent = part("foot")
    local belt, beltComponent = part("belt")
    local head, headComponent = part("head")
    local shoulder, shoulderComponent = part("shoulder")
    local back, backComponent = part("back")
    local helmet, helmetComponent = part("helmet")
    local hair, hairComponent = part("hair")

    local function query(index, component, codes, forcedKey)
        if forcedKey then
            return paperdoll:QueryForItem(index, component, codes, forcedKey, enableDelayedLoad) ~= 0
        end
        return paperdoll:QueryForItem(index, component, codes, enableDelayedLoad) ~= 0
    end
    local function found(index) return paperdoll:ComponentExists(index) ~= 0 end
    local function coded(index, code) return paperdoll:MatchComponentItemCode(index, code) ~= 0 end

    local stage = paperdoll:GetBuildStage()
    local function reach(next) stage = paperdoll:SetBuildStage(next) end

    -- A torso for the whole body comes before everything.
    if stage <= 0 then
        if not query(torso, torsoComponent, "g") then return 0 end
        reach(1)
    end
    if stage <= 1 then
        if found(torso) then
            reach(80)
        else
            paperdoll:StopQuery(torso)
            reach(5)
        end
    end
    -- A torso that covers the hand, else a hand and the torso that fits it.
    if stage <= 5 then
        if not query(torso, torsoComponent, "b d f") then return 0 end
        reach(10)
    end
    if stage <= 10 then
        if found(torso) then
            if not query(hand, handComponent, "b") then return 0 end
        else
            if not query(hand, handComponent, "a b") then return 0 end
            if found(hand) then
                paperdoll:StopQuery(torso)
                local codes = coded(hand, "a") and "a0 c0 e0" or "a1 c1 e1"
                if not query(torso, torsoComponent, codes) then return 0 end
            end
        end
        reach(20)
    end
    -- Legs and feet, by how far down the torso reaches.
    if stage <= 40 then
        if coded(torso, "a0") or coded(torso, "a1") or coded(torso, "b") then
            if stage <= 20 then
                if not query(leg, legComponent, "d") then return 0 end
                reach(25)
            end
            if stage <= 25 and found(leg) then
                if not query(foot, footComponent, "b") then return 0 end
            else
                if stage <= 25 then
                    paperdoll:StopQuery(leg)
                    reach(26)
                end
                if stage <= 26 then
                    if not query(leg, legComponent, "b") then return 0 end
                    reach(30)
                end
                if stage <= 30 and found(leg) then
                    if not query(foot, footComponent, "c") then return 0 end
                else
                    if stage <= 30 then
                        if not query(foot, footComponent, "a b c") then return 0 end
                        paperdoll:StopQuery(leg)
                        reach(40)
                    end
                    if stage <= 40 then
                        local codes = coded(foot, "a") and "a0" or (coded(foot, "b") and "a1" or "a2")
                        if not query(leg, legComponent, codes) then return 0 end
                    end
                end
            end
            paperdoll:SetComponentColorOverride(leg, -1)
        elseif coded(torso, "c0") or coded(torso, "c1") or coded(torso, "d") then
            if not query(leg, torsoComponent, "c") then return 0 end
            paperdoll:SetComponentColorOverride(leg, torso)
            if not query(foot, footComponent, "b a") then return 0 end
        elseif coded(torso, "e0") or coded(torso, "e1") or coded(torso, "f") then
            if not query(leg, torsoComponent, "c") then return 0 end
            paperdoll:SetComponentColorOverride(leg, torso)
            if not query(foot, footComponent, "c b a") then return 0 end
        end
        reach(50)
    end
    if stage <= 50 then
        if not query(belt, beltComponent, "x", paperdoll:GetBaseItemKey(torso)) then return 0 end
        reach(60)
    end
    if stage <= 60 then
        if not query(shoulder, shoulderComponent, "x") then return 0 end
        reach(70)
    end
    if stage <= 70 then
        local codes = paperdoll:MatchComponentItemAuxCode(torso, "x") ~= 0 and "a" or "b"
        if not query(back, backComponent, codes) then return 0 end
        reach(80)
    end
    -- A helmet decides what shows of the hair and the head.
    if stage <= 80 then
        if not query(helmet, helmetComponent, "a b c d") then return 0 end
        if found(helmet) then
            for _, mask in ipairs({"a", "b", "c"}) do
                if coded(helmet, mask) then
                    if not query(hair, hairComponent, mask) then return 0 end
                    if not query(head, headComponent, "x") then return 0 end
                end
            end
        else
            if not query(hair, hairComponent, "a") then return 0 end
            if not query(head, headComponent, "x") then return 0 end
        end
        reach(90)
    end
    return 1
end
