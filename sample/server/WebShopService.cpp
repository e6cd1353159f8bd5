#include "sample/server/WebShopService.h"

#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "util/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace sample {

namespace {

constexpr int kBacklog = 8;
/// A request's head longer than this is not one of a browser's.
constexpr std::size_t kLongestHead = 8192;
/// The forms post a few numbers.
constexpr std::size_t kLongestForm = 1024;

/// The session types that the client asks for: the top-up page's, and the web shop's by the login that was used.
constexpr std::int32_t kTopupSession = 1;
constexpr std::int32_t kFirstShopSession = 2;
constexpr std::int32_t kLastShopSession = 4;

/// The amounts that the top-up page offers.
constexpr std::int32_t kTopupAmounts[] = {100, 500, 1000};

/// What the web shop sells: its own sale ids, the goods and their count, and the price in runestones. The kind is
/// what the page's list of kinds filters by, and the colour that of the item's picture.
struct WebGoods {
    std::int32_t saleId;
    std::int32_t objectId;
    std::int32_t count;
    std::int32_t price;
    const char* name;
    const char* kind;
    const char* colour;
};

constexpr WebGoods kGoods[] = {
    {401, id::kHealingPotion, 5, 20, "Healing Potion", "potions", "#d03030"},
    {402, id::kWolfPelt, 3, 30, "Wolf Pelt", "materials", "#8a6038"},
    {403, id::kRefineStone, 1, 50, "Refine Stone", "materials", "#6c8cc8"},
    {404, id::kShortSword, 1, 120, "Short Sword", "arms", "#c8d0dc"},
    {405, id::kTalisman, 1, 300, "Talisman", "arms", "#e0b040"},
};

const WebGoods* FindGoods(std::int32_t saleId)
{
    const auto found = std::ranges::find(kGoods, saleId, &WebGoods::saleId);
    return found != std::end(kGoods) ? &*found : nullptr;
}

/// The value of a field of a query or a form, undecoded: the fields that the pages read are numbers.
std::optional<std::string_view> Field(std::string_view fields, std::string_view name)
{
    while (!fields.empty()) {
        const std::size_t end = std::min(fields.find('&'), fields.size());
        const std::string_view pair = fields.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name)
            return pair.substr(equals + 1);
        fields.remove_prefix(std::min(end + 1, fields.size()));
    }
    return std::nullopt;
}

std::optional<std::int32_t> NumberField(std::string_view fields, std::string_view name)
{
    const std::optional<std::string_view> text = Field(fields, name);
    std::int32_t value = 0;
    if (!text || text->empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

/// The session a page was opened with, when it is the one that the zone gave the player for a type that the page
/// takes. The type and the session travel in the page's own address and in its forms.
std::optional<std::int32_t> CheckedSession(const ZoneScript& zone, std::string_view fields, std::int32_t firstType,
                                           std::int32_t lastType)
{
    const auto role = NumberField(fields, "role");
    const auto type = NumberField(fields, "type");
    const auto session = NumberField(fields, "session");
    if (!role || !type || !session || *type < firstType || *type > lastType)
        return std::nullopt;
    const ZoneState& state = zone.State();
    const auto known = state.trade.webSessions.find(*type);
    if (*role != state.currentKey || known == state.trade.webSessions.end() || known->second != *session)
        return std::nullopt;
    return *type;
}

/// The fields that keep a page's session, for its links and forms.
std::string SessionFields(const ZoneScript& zone, std::int32_t type)
{
    const ZoneState& state = zone.State();
    return FormatText("role=%d&type=%d&session=%d", state.currentKey, type, state.trade.webSessions.at(type));
}

std::string HiddenSessionInputs(const ZoneScript& zone, std::int32_t type)
{
    const ZoneState& state = zone.State();
    return FormatText("<input type=\"hidden\" name=\"role\" value=\"%d\">"
                      "<input type=\"hidden\" name=\"type\" value=\"%d\">"
                      "<input type=\"hidden\" name=\"session\" value=\"%d\">",
                      state.currentKey, type, state.trade.webSessions.at(type));
}

constexpr std::string_view kStyle =
    "<style>"
    "html,body{margin:0;padding:0;width:808px;height:660px;overflow:hidden;background:#1b2030;color:#e6ebf5;"
    "font:16px sans-serif}"
    "h1{margin:0;height:56px;line-height:56px;padding-left:24px;font-size:26px;color:#ffd94d;background:#283048}"
    "#balance{position:absolute;left:480px;top:0;width:304px;height:56px;line-height:56px;text-align:right;"
    "font-size:18px}"
    "#tools{position:absolute;left:24px;top:68px;height:32px}"
    "#search{position:absolute;left:0;top:0;width:300px;height:28px;font-size:16px}"
    "#kind{position:absolute;left:330px;top:0;width:180px;height:32px;font-size:16px}"
    "#showing{position:absolute;left:530px;top:6px;width:250px;font-size:15px;color:#ccd6e6}"
    ".row{position:absolute;left:24px;width:760px;height:64px;background:#232a40}"
    ".row svg{position:absolute;left:8px;top:8px}"
    ".name{position:absolute;left:72px;top:10px;font-size:18px}"
    ".price{position:absolute;left:72px;top:36px;font-size:14px;color:#ccd6e6}"
    ".buy{position:absolute;left:640px;top:12px;width:104px;height:40px;font-size:18px;background:#3c8c3c;"
    "color:#fff;border:0}"
    "#status{position:absolute;left:24px;top:600px;width:760px;height:36px;line-height:36px;font-size:18px;"
    "color:#60e060}"
    ".refused{color:#ff6050}"
    "</style>";

std::string Page(std::string_view title, std::string_view body)
{
    return FormatText("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title>%s</head><body>%s</body>"
                      "</html>",
                      std::string(title), std::string(kStyle), std::string(body));
}

std::string Picture(const WebGoods& goods)
{
    return FormatText("<svg width=\"48\" height=\"48\"><rect x=\"2\" y=\"2\" width=\"44\" height=\"44\" rx=\"8\" "
                      "fill=\"%s\"/></svg>",
                      goods.colour);
}

WebShopService::Reply Refused()
{
    WebShopService::Reply reply;
    reply.status = 403;
    reply.body = Page("Not available", "<h1>Web Shop</h1><div id=\"status\" class=\"refused\">This page was opened "
                                       "with a session that is not yours. Open it again from the game.</div>");
    return reply;
}

WebShopService::Reply NotFound()
{
    WebShopService::Reply reply;
    reply.status = 404;
    reply.type = "text/plain; charset=utf-8";
    reply.body = "Not found";
    return reply;
}

WebShopService::Reply BadRequest()
{
    WebShopService::Reply reply = NotFound();
    reply.status = 400;
    reply.body = "Bad request";
    return reply;
}

WebShopService::Reply Redirect(std::string location)
{
    WebShopService::Reply reply;
    reply.status = 303;
    reply.location = std::move(location);
    return reply;
}

/// The shop: its goods with their pictures, prices and Buy buttons, a box whose words filter the list by name, and
/// a list of kinds that filters it by kind.
WebShopService::Reply ShopPage(const ZoneScript& zone, std::int32_t type, std::string_view query)
{
    std::string rows;
    int row = 0;
    for (const WebGoods& goods : kGoods) {
        rows += FormatText("<div class=\"row\" style=\"top:%dpx\" data-name=\"%s\" data-kind=\"%s\" "
                           "onmouseenter=\"preview(%d)\" onmouseleave=\"preview(0)\">%s<div "
                           "class=\"name\">%s%s</div><div class=\"price\">%d runestones</div>"
                           "<form method=\"post\" action=\"/buy\">%s<input type=\"hidden\" name=\"sale\" value=\"%d\">"
                           "<button class=\"buy\" type=\"submit\">Buy</button></form></div>",
                           112 + row * 72, goods.name, goods.kind, goods.objectId, Picture(goods), goods.name,
                           goods.count > 1 ? FormatText(" x %d", goods.count) : std::string(), goods.price,
                           HiddenSessionInputs(zone, type), goods.saleId);
        ++row;
    }
    std::string status;
    if (const auto bought = NumberField(query, "bought"); bought && FindGoods(*bought))
        status = FormatText("Bought %s: it comes to your bag in a moment.", FindGoods(*bought)->name);
    else if (Field(query, "short"))
        status = "<span class=\"refused\">Too few runestones.</span>";
    const std::string body = FormatText(
        "<h1>Web Shop</h1><div id=\"balance\">Runestones: %d</div>"
        "<div id=\"tools\"><input id=\"search\" type=\"text\" placeholder=\"Search\" oninput=\"filter()\">"
        "<select id=\"kind\" onchange=\"filter()\"><option value=\"\">All goods</option>"
        "<option value=\"potions\">Potions</option><option value=\"materials\">Materials</option>"
        "<option value=\"arms\">Arms</option></select><div id=\"showing\">Showing all goods</div></div>"
        "%s<div id=\"status\">%s</div>"
        "<script>"
        "function filter(){var w=document.getElementById('search').value.toLowerCase();"
        "var k=document.getElementById('kind');var top=112;"
        "document.getElementById('showing').textContent='Showing '+k.options[k.selectedIndex].text.toLowerCase();"
        "document.querySelectorAll('.row').forEach(function(r){"
        "var shown=r.dataset.name.toLowerCase().indexOf(w)>=0&&(!k.value||r.dataset.kind==k.value);"
        "r.style.display=shown?'block':'none';if(shown){r.style.top=top+'px';top+=72;}});}"
        "function preview(id){if(window.game&&window.game.previewItem)window.game.previewItem(id);}"
        "</script>",
        zone.State().items.accountMoney, rows, status);
    WebShopService::Reply reply;
    reply.body = Page("Web Shop", body);
    return reply;
}

WebShopService::Reply TopupPage(const ZoneScript& zone, std::int32_t type, std::string_view query)
{
    std::string buttons;
    int column = 0;
    for (const std::int32_t amount : kTopupAmounts) {
        buttons += FormatText("<form method=\"post\" action=\"/topup\">%s<input type=\"hidden\" name=\"amount\" "
                              "value=\"%d\"><button class=\"buy\" type=\"submit\" style=\"left:%dpx;top:140px;"
                              "width:200px;height:56px\">Add %d</button></form>",
                              HiddenSessionInputs(zone, type), amount, 24 + column * 240, amount);
        ++column;
    }
    std::string status;
    if (const auto added = NumberField(query, "added"))
        status = FormatText("%d runestones added.", *added);
    const std::string body =
        FormatText("<h1>Top up</h1><div id=\"balance\">Runestones: %d</div><div id=\"tools\">Choose how many "
                   "runestones to add to your account.</div>%s<div id=\"status\">%s</div>",
                   zone.State().items.accountMoney, buttons, status);
    WebShopService::Reply reply;
    reply.body = Page("Top up", body);
    return reply;
}

WebShopService::Reply LoadingPage()
{
    WebShopService::Reply reply;
    reply.body = Page("Web Shop", "<h1>Web Shop</h1><div id=\"status\" style=\"top:300px;text-align:center;"
                                  "color:#ccd6e6\">Loading the web shop...</div>");
    return reply;
}

/// A purchase: paid from the account's runestones, the goods wait in the web bag until the client asks for it.
WebShopService::Reply Buy(ZoneScript& zone, std::int32_t type, std::string_view form)
{
    const std::string back = "/shop?" + SessionFields(zone, type);
    const auto saleId = NumberField(form, "sale");
    const WebGoods* goods = saleId ? FindGoods(*saleId) : nullptr;
    if (!goods)
        return NotFound();
    ZoneItems& items = zone.State().items;
    if (items.accountMoney < goods->price)
        return Redirect(back + "&short=1");
    items.accountMoney -= goods->price;
    zone.State().trade.webBag.push_back({goods->objectId, goods->count});
    zone.SendZone(wire::MoneyInfo(items));
    return Redirect(FormatText("%s&bought=%d", back, goods->saleId));
}

WebShopService::Reply TopUp(ZoneScript& zone, std::int32_t type, std::string_view form)
{
    const auto amount = NumberField(form, "amount");
    if (!amount || std::ranges::find(kTopupAmounts, *amount) == std::end(kTopupAmounts))
        return NotFound();
    ZoneItems& items = zone.State().items;
    items.accountMoney += *amount;
    zone.SendZone(wire::MoneyInfo(items));
    return Redirect(FormatText("/topup?%s&added=%d", SessionFields(zone, type), *amount));
}

std::string_view StatusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 405: return "Method Not Allowed";
    default: return "Not Found";
    }
}

/// The value of a header of a request's head, by its name in lower case.
std::optional<std::string_view> Header(std::string_view head, std::string_view name)
{
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos && at + 2 < head.size();) {
        const std::size_t end = head.find("\r\n", at + 2);
        const std::string_view line = head.substr(at + 2, end == std::string_view::npos ? end : end - at - 2);
        const std::size_t colon = line.find(':');
        if (colon == name.size() && std::ranges::equal(line.substr(0, colon), name, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            return value;
        }
        at = end;
    }
    return std::nullopt;
}

} // namespace

WebShopService::WebShopService() : m_listener(platform::Socket::OpenTcp())
{
    if (!m_listener.Listen({platform::kLoopbackAddress, 0}, kBacklog) || !m_listener.SetNonBlocking(true))
        throw std::runtime_error("The web shop cannot listen on the loopback address");
    m_port = m_listener.LocalAddress().value().port;
}

std::string WebShopService::Origin() const
{
    return FormatText("http://127.0.0.1:%d", m_port);
}

std::string WebShopService::BootSettings() const
{
    const std::string origin = Origin();
    return FormatText("EnableZShop=1\n"
                      "ZShopURL=%s/shop?role=[$ROLEDBID]&world=[$WORLDID]&type=[$SESSIONTYPE]&session=[$SESSIONID]"
                      "&lang=[$LANGUAGE]\n"
                      "ZShopLoadingURL=%s/loading\n"
                      "WebBrowserWidth=%d\nWebBrowserHeight=%d\n",
                      origin, origin, kPageWidth, kPageHeight);
}

WebShopService::Reply WebShopService::Answer(ZoneScript& zone, std::string_view method, std::string_view target,
                                             std::string_view form)
{
    const std::size_t mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    const bool get = method == "GET";
    if (path == "/loading" && get)
        return LoadingPage();
    const bool shop = path == "/shop" || path == "/buy";
    if (!shop && path != "/topup")
        return NotFound();
    if (!get && method != "POST") {
        Reply reply = NotFound();
        reply.status = 405;
        return reply;
    }
    const std::string_view fields = get ? query : form;
    const std::optional<std::int32_t> type = shop ? CheckedSession(zone, fields, kFirstShopSession, kLastShopSession)
                                                  : CheckedSession(zone, fields, kTopupSession, kTopupSession);
    if (!type)
        return Refused();
    if (path == "/shop")
        return get ? ShopPage(zone, *type, query) : NotFound();
    if (path == "/buy")
        return get ? NotFound() : Buy(zone, *type, form);
    return get ? TopupPage(zone, *type, query) : TopUp(zone, *type, form);
}

std::string WebShopService::ResponseOf(const Reply& reply)
{
    std::string response = FormatText("HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n"
                                      "Cache-Control: no-store\r\nConnection: close\r\n",
                                      reply.status, std::string(StatusText(reply.status)), reply.type,
                                      static_cast<int>(reply.body.size()));
    if (!reply.location.empty())
        response += "Location: " + reply.location + "\r\n";
    return response + "\r\n" + reply.body;
}

void WebShopService::Poll(ZoneScript& zone)
{
    for (platform::Socket socket; (socket = m_listener.Accept()).IsOpen();) {
        if (socket.SetNonBlocking(true))
            m_clients.emplace_back().socket = std::move(socket);
    }
    for (Client& client : m_clients) {
        Read(client, zone);
        while (client.socket.IsOpen() && client.written < client.reply.size()) {
            const std::string_view left = std::string_view(client.reply).substr(client.written);
            const std::optional<std::size_t> sent =
                client.socket.Send({reinterpret_cast<const std::uint8_t*>(left.data()), left.size()});
            if (!sent || *sent == 0)
                break;
            client.written += *sent;
        }
        if (!client.reply.empty() && client.written == client.reply.size())
            client.socket.Close();
    }
    m_clients.remove_if([](const Client& client) { return !client.socket.IsOpen(); });
}

void WebShopService::Read(Client& client, ZoneScript& zone)
{
    std::array<std::uint8_t, 2048> piece{};
    while (client.reply.empty()) {
        const std::optional<std::size_t> got = client.socket.Receive(piece);
        if (!got || *got == 0) {
            if (got)
                client.socket.Close();
            return;
        }
        client.request.append(reinterpret_cast<const char*>(piece.data()), *got);
        const std::size_t headEnd = client.request.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            if (client.request.size() > kLongestHead)
                client.socket.Close();
            continue;
        }
        const std::string_view head = std::string_view(client.request).substr(0, headEnd);
        std::size_t formLength = 0;
        if (const auto length = Header(head, "content-length")) {
            const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), formLength);
            if (error != std::errc() || formLength > kLongestForm) {
                client.reply = ResponseOf(BadRequest());
                return;
            }
        }
        if (client.request.size() < headEnd + 4 + formLength)
            continue;
        const std::string_view line = head.substr(0, head.find("\r\n"));
        m_requests.emplace_back(line);
        const std::size_t space = line.find(' ');
        const std::size_t second = line.find(' ', space == std::string_view::npos ? line.size() : space + 1);
        if (space == std::string_view::npos || second == std::string_view::npos) {
            client.reply = ResponseOf(BadRequest());
            return;
        }
        const std::string_view form = std::string_view(client.request).substr(headEnd + 4, formLength);
        client.reply =
            ResponseOf(Answer(zone, line.substr(0, space), line.substr(space + 1, second - space - 1), form));
    }
}

} // namespace sample
