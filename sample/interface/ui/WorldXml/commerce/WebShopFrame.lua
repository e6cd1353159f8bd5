-- The item mall's web pages inside the game: the web shop, which shows its loading page first where it has one, and the
-- top-up page.
-- The page is drawn by a program of its own; this window gives it a title bar, hands it the keys while one of its
-- text boxes has the keyboard, shows its drop-down lists as the interface's own and the tooltip of an item that the
-- mouse is on. What is bought on the page comes into the bag with the web bag, which is asked for while it is open.

-- The top-up page's address after the web shop's site; its placeholders are filled in by the client.
WEB_SHOP_TOPUP_PATH = "/topup?role=[$ROLEDBID]&world=[$WORLDID]&type=[$SESSIONTYPE]&session=[$SESSIONID]&lang=[$LANGUAGE]"
local WEB_SHOP_ITEMS = 8
-- Seconds that the loading page stays before the shop is loaded anyway, when its end is not told.
local LOADING_SECONDS = 2

-- The address that came with the last "WEBFRAM_URL", and the loading page that came with it, if any. Only the web
-- shop comes with a loading address, which may be empty: then it has no loading page.
local pendingAddress = nil
local pendingLoading = nil
local pendingShop = false
-- The site of the web shop, once it has been opened: the top-up page is on it.
local shopSite = nil
-- A top-up that waits for the web shop's site to be known.
local topupWanted = false
-- The web shop was asked for and has not come up in the window.
local shopAsked = false
-- The web shop has come up in this window before: the realm shows it in the game, so one that was asked for and has
-- not come up is on its way here or came to nothing, and is not in the desktop's browser.
local shopInGame = false
-- The pages opened in the window, the one shown last; Back goes to the one before.
local history = {}
-- The shop's address, loaded after its loading page; and how long the loading page has shown.
local afterLoading = nil
local loadingShown = 0
-- The session of the last page, whose cookies are cleared when another session begins.
local lastSession = nil
-- The views that the page opened besides the first one, which go when the window closes.
local extraViews = {}
local dropDownItems = {}
-- The page was closed or its program lost: the window says so until the next page.
local pageLost = false

function WebShopFrame_OnLoad(frame)
  for _, event in ipairs({ "WEBFRAM_URL", "WEBFRAME_SET_LOADINGURL", "WEBFRAM_SHOW", "WEBFRAM_CLOSE",
                           "WEBFRAME_TITLE_TEXT_CHANGED", "WEBFRAME_WEB_BEGIN_LOADING", "WEBFRAME_WEB_LOAD_FINISH",
                           "WEBFRAME_WEB_DOC_READY", "ENABLE_INPUT_TEXT", "INPUT_TEXT_POSCHANGED",
                           "WEBFRAME_ADD_NEW_TABPAGE", "WEBFRAME_FOCUS_TABPAGE", "WEBFRAME_SHOW_ITEM_DROPDOWN_LIST",
                           "WEBFRAME_HIDE_ITEMSMENU", "WEBFRAME_WEB_HOVER_ITEM", "WEBFRAME_RESOLUTION_CHANGED" }) do
    frame:RegisterEvent(event)
  end
end

-- The mall's buttons: the web shop, and the top-up page, whose address is on the web shop's site.
function WebShopFrame_OpenShop()
  topupWanted = false
  shopAsked = true
  OpenZShop()
end

-- Whether the web shop may be open in the desktop's browser, where the client polls the web bag for what is bought in
-- it: it was asked for and has not opened in the game. The client says nothing of a request that came to nothing,
-- nor of the browser, so only a realm whose shop has come up in the game tells the two apart.
function WebShopFrame_IsOutside()
  return shopAsked and not shopInGame
end

function WebShopFrame_OpenTopup()
  if shopSite then
    OpenTopupPage(shopSite .. WEB_SHOP_TOPUP_PATH)
  else
    topupWanted = true
    OpenZShop()
  end
end

-- The page fits the screen: the boot configuration's size, at most what the screen has room for.
local function FitPage()
  local page = WebShopFramePage
  local width, height = LuaFunc_WebBrowserFrame_GetInitSize()
  local mostWidth, mostHeight = LuaFunc_WebBrowserFrame_GetResolution()
  width = math.min(width or 808, mostWidth or width or 808)
  height = math.min(height or 660, mostHeight or height or 660)
  page:SetSize(width, height)
  WebShopFrame:SetSize(width + 8, height + 40)
end

local function Load(address)
  pageLost = false
  WebShopFrameNotice:SetText("Loading the page...")
  WebShopFramePage:Show()
  LuaFunc_WebBrowserFrame_LoadUrl(address)
end

local function Open(address, loading)
  local session = string.match(address, "[?&]session=(%d+)")
  if lastSession and session and session ~= lastSession then
    LuaFunc_WebBrowserFrame_ClearCookie(1)
  end
  lastSession = session or lastSession
  table.insert(history, address)
  if loading then
    afterLoading = address
    loadingShown = 0
    Load(loading)
  else
    afterLoading = nil
    Load(address)
  end
end

local function ShowPage()
  local address, loading, shop = pendingAddress, pendingLoading, pendingShop
  pendingAddress, pendingLoading, pendingShop = nil, nil, false
  if not address then
    return
  end
  if shop then
    shopAsked = false
    shopInGame = true
    shopSite = string.match(address, "^(https?://[^/?#]+)") or shopSite
    if topupWanted and shopSite then
      topupWanted = false
      OpenTopupPage(shopSite .. WEB_SHOP_TOPUP_PATH)
      return
    end
  end
  FitPage()
  history = {}
  WebShopFrame:Show()
  Open(address, loading)
end

local function HideItems()
  WebShopFrameItems:Hide()
end

local function ShowItems(x, y)
  dropDownItems = {}
  local list = LuaFunc_WebBrowserFrame_GetItemsList() or {}
  local count = 0
  for index = 0, WEB_SHOP_ITEMS - 1 do
    local button = getglobal("WebShopFrameItemsItem" .. (index + 1))
    local text = list[index]
    if text then
      count = index + 1
      button:SetText(text)
      button:Show()
    else
      button:Hide()
    end
  end
  if count == 0 then
    HideItems()
    return
  end
  WebShopFrameItems:SetHeight(count * 22 + 12)
  WebShopFrameItems:ClearAllAnchors()
  WebShopFrameItems:SetAnchor("TOPLEFT", "TOPLEFT", WebShopFrame, (x or 0) - WebShopFrame:GetLeft(),
    (y or 0) - WebShopFrame:GetTop())
  WebShopFrameItems:Show()
end

function WebShopFrame_PickItem(id)
  HideItems()
  LuaFunc_WebBrowserFrame_SelectMuItem(id - 1, 0)
end

function WebShopFrame_Back()
  if #history < 2 then
    return
  end
  table.remove(history)
  afterLoading = nil
  Load(history[#history])
end

function WebShopFrame_Home()
  if history[1] then
    history = { history[1] }
    afterLoading = nil
    Load(history[1])
  end
end

function WebShopFrameInput_OnTextChanged(box)
  local text = box:GetText()
  if text and text ~= "" then
    box:SetText("")
    LuaFunc_WebBrowserFrame_OnRecvString(text)
  end
end

-- The keys that edit and move in a text box go to the page as keys; the page has the rest, Space among them, as text.
local WEB_SHOP_KEYS = { BACKSPACE = true, DELETE = true, TAB = true, ENTER = true, HOME = true, END = true,
                        LEFT = true, RIGHT = true, UP = true, DOWN = true }

function WebShopFrameInput_Key(action, key)
  if type(key) == "string" and WEB_SHOP_KEYS[key] then
    LuaFunc_WebBrowserFrame_SendKeyAct(action, key)
  end
end

function WebShopFrame_OnShow()
  WebShopFrameTitle:SetText("Web Shop")
  WebShopFrameState:SetText("")
  -- What is bought on the page comes to the bag meanwhile.
  SetOnTimeWebBagRequest(1)
end

function WebShopFrame_OnHide()
  HideItems()
  GameTooltip:Hide()
  WebShopFrameInput:ClearFocus()
  WebShopFrameInput:Hide()
  if not ItemMallFrame:IsVisible() then
    SetOnTimeWebBagRequest(0)
  end
  for _, view in ipairs(extraViews) do
    LuaFunc_WebBrowserFrame_RemoveWebView(view)
  end
  extraViews = {}
  afterLoading = nil
  -- The page goes, so that the next one does not open over the last; a page that was lost has gone already.
  if not pageLost then
    LuaFunc_WebBrowserFrame_GoHomePage()
  end
end

function WebShopFrame_OnUpdate(elapsed)
  if afterLoading then
    loadingShown = loadingShown + (elapsed or 0)
    if loadingShown >= LOADING_SECONDS then
      local address = afterLoading
      afterLoading = nil
      Load(address)
    end
  end
end

function WebShopFrame_OnEvent(event)
  if event == "WEBFRAM_URL" then
    pendingAddress = arg1
    pendingLoading = nil
    pendingShop = false
  elseif event == "WEBFRAME_SET_LOADINGURL" then
    pendingShop = true
    if arg1 and arg1 ~= "" then
      pendingLoading = arg1
    else
      pendingLoading = nil
    end
  elseif event == "WEBFRAM_SHOW" then
    ShowPage()
  elseif not WebShopFrame:IsVisible() then
    return
  elseif event == "WEBFRAM_CLOSE" then
    -- The page asked to close, or its program is gone: the window says so until the next page.
    WebShopFramePage:Hide()
    pageLost = true
    afterLoading = nil
    WebShopFrameState:SetText("")
    WebShopFrameNotice:SetText("The page is not available.")
  elseif event == "WEBFRAME_TITLE_TEXT_CHANGED" then
    if title and title ~= "" then
      WebShopFrameTitle:SetText(title)
    end
  elseif event == "WEBFRAME_WEB_BEGIN_LOADING" then
    WebShopFrameState:SetText("Loading...")
  elseif event == "WEBFRAME_WEB_LOAD_FINISH" then
    WebShopFrameState:SetText("")
    -- The loading page is up: now the shop itself.
    if afterLoading then
      local address = afterLoading
      afterLoading = nil
      Load(address)
    end
  elseif event == "WEBFRAME_WEB_DOC_READY" then
    WebShopFrameNotice:SetText("")
  elseif event == "ENABLE_INPUT_TEXT" then
    if enable then
      WebShopFrameInput:Show()
      WebShopFrameInput:SetFocus()
    else
      WebShopFrameInput:ClearFocus()
      WebShopFrameInput:Hide()
    end
  elseif event == "INPUT_TEXT_POSCHANGED" then
    WebShopFrameInput:ClearAllAnchors()
    WebShopFrameInput:SetAnchor("TOPLEFT", "TOPLEFT", WebShopFrame, (x or 0) - WebShopFrame:GetLeft(),
      (y or 0) - WebShopFrame:GetTop())
  elseif event == "WEBFRAME_ADD_NEW_TABPAGE" then
    table.insert(extraViews, id)
    LuaFunc_WebBrowserFrame_FocusWebView(id)
  elseif event == "WEBFRAME_FOCUS_TABPAGE" then
    WebShopFrameState:SetText("")
  elseif event == "WEBFRAME_SHOW_ITEM_DROPDOWN_LIST" then
    ShowItems(x, y)
  elseif event == "WEBFRAME_HIDE_ITEMSMENU" then
    HideItems()
  elseif event == "WEBFRAME_WEB_HOVER_ITEM" then
    if itemID and itemID > 0 then
      GameTooltip:SetOwner(WebShopFramePage, "ANCHOR_CENTER", 60, 0)
      GameTooltip:SetItemDB(itemID)
      GameTooltip:Show()
    else
      GameTooltip:Hide()
    end
  elseif event == "WEBFRAME_RESOLUTION_CHANGED" then
    FitPage()
  end
end
