-- The banner at the top of the view: the server's announcements, each shown for a while, a newer one in place of the
-- one before. Those that name where they come from say so in front.

SCROLL_BANNER_SECONDS = 8
SCROLL_BANNER_SOURCES = {
  gm = "|cffff9933Game master:|r ",
  monitor = "|cff80c8ffNotice:|r ",
  shop = "|cff66ff66Item mall:|r ",
}
ScrollBanner_Left = 0

function ScrollBanner_OnLoad(frame)
  frame:RegisterEvent("ScrollBannerMessage")
  frame:RegisterEvent("ScrollBannerMessageEX")
end

function ScrollBanner_OnEvent(event)
  local text = arg1
  if not text or text == "" then
    return
  end
  local source = event == "ScrollBannerMessageEX" and SCROLL_BANNER_SOURCES[arg2] or ""
  ScrollBannerFrameText:SetText(source .. text)
  ScrollBanner_Left = SCROLL_BANNER_SECONDS
  ScrollBannerFrame:Show()
end

function ScrollBanner_OnUpdate(elapsed)
  ScrollBanner_Left = ScrollBanner_Left - (elapsed or 0)
  if ScrollBanner_Left <= 0 then
    ScrollBannerFrame:Hide()
  end
end
