-- The casting bar: it fills over the cast's time, turns green when the spell goes off and red when it fails, and
-- then fades.

CASTING_BAR_FADE = 0.5
CASTING_BAR_FAILED_HOLD = 1.0

CastingBar = { casting = false, spent = 0, total = 0, hold = 0, fade = 0 }

local function CastingBar_Paint(r, g, b, text)
  CastingBarFrameBar:SetBarColor(r, g, b)
  CastingBarFrameBarText:SetText(text)
end

function CastingBar_OnEvent(event)
  if event == "CASTING_START" then
    CastingBar.name = arg1 or ""
    CastingBar.total = tonumber(arg2) or 0
    CastingBar.spent = 0
    CastingBar.casting = true
    CastingBar.hold = 0
    CastingBar.fade = 0
    CastingBarFrameBar:SetMinValue(0)
    CastingBarFrameBar:SetMaxValue(math.max(CastingBar.total, 0.01))
    CastingBarFrameBar:SetValue(0)
    CastingBar_Paint(1, 0.8, 0.2, CastingBar.name)
    CastingBarFrame:SetAlpha(1)
    CastingBarFrame:Show()
  elseif event == "CASTING_STOP" then
    if not CastingBar.casting then
      return
    end
    CastingBar.casting = false
    CastingBarFrameBar:SetValue(math.max(CastingBar.total, 0.01))
    CastingBar_Paint(0.3, 0.9, 0.3, CastingBar.name)
    CastingBar.fade = CASTING_BAR_FADE
  elseif event == "CASTING_FAILED" then
    CastingBar.casting = false
    CastingBar_Paint(0.85, 0.15, 0.15, "Interrupted")
    CastingBar.hold = CASTING_BAR_FAILED_HOLD
    CastingBar.fade = CASTING_BAR_FADE
    CastingBarFrame:SetAlpha(1)
    CastingBarFrame:Show()
  elseif event == "CASTING_DELAYED" then
    CastingBar.spent = math.max(CastingBar.spent - (tonumber(arg1) or 0), 0)
  end
end

function CastingBar_OnUpdate(elapsed)
  elapsed = elapsed or 0
  if CastingBar.casting then
    CastingBar.spent = math.min(CastingBar.spent + elapsed, CastingBar.total)
    CastingBarFrameBar:SetValue(CastingBar.spent)
    return
  end
  if CastingBar.hold > 0 then
    CastingBar.hold = CastingBar.hold - elapsed
    return
  end
  if CastingBar.fade > 0 then
    CastingBar.fade = CastingBar.fade - elapsed
    if CastingBar.fade <= 0 then
      CastingBarFrame:Hide()
    else
      CastingBarFrame:SetAlpha(CastingBar.fade / CASTING_BAR_FADE)
    end
  end
end
