#pragma once

#include "platform/sockets/Socket.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sample {

class ZoneScript;

/// The item mall's web pages on 127.0.0.1: the web shop, whose goods go into the web bag that the client polls, the
/// top-up page that adds runestones to the account, and the page shown while the shop loads. Each page is opened with
/// the player's role id and a web session that the zone gave the client; a page with another session is refused.
/// Like the scripted server it works only inside Poll, on the thread that steps the zone.
class WebShopService {
public:
    /// Throws std::runtime_error when it cannot listen.
    WebShopService();

    int Port() const { return m_port; }
    /// The region's boot settings that turn the web shop on and lead the client to its pages.
    std::string BootSettings() const;
    /// Where the shop's pages are, "http://127.0.0.1:port"; the top-up page's address template is this and
    /// kTopupPath.
    std::string Origin() const;
    void Poll(ZoneScript& zone);
    /// The first line of each request that has come.
    const std::vector<std::string>& Requests() const { return m_requests; }

    /// The top-up page's address template after the origin.
    static constexpr std::string_view kTopupPath =
        "/topup?role=[$ROLEDBID]&world=[$WORLDID]&type=[$SESSIONTYPE]&session=[$SESSIONID]&lang=[$LANGUAGE]";
    /// The size of the in-game page, which the shop's layout is drawn for.
    static constexpr int kPageWidth = 808;
    static constexpr int kPageHeight = 660;

    /// What one request asks for and what the page answers: the status, its type and body, and where a form's post
    /// sends the browser next. Separate from the sockets so that the pages can be tested by their bytes.
    struct Reply {
        int status = 200;
        std::string type = "text/html; charset=utf-8";
        std::string body;
        std::string location;
    };
    /// `target` is the request's path and query; `form` is a post's body, empty for a get.
    static Reply Answer(ZoneScript& zone, std::string_view method, std::string_view target, std::string_view form);
    /// The whole response of a reply, head and body.
    static std::string ResponseOf(const Reply& reply);

private:
    struct Client {
        platform::Socket socket;
        std::string request;
        std::string reply;
        std::size_t written = 0;
    };

    void Read(Client& client, ZoneScript& zone);

    platform::Socket m_listener;
    int m_port = 0;
    std::list<Client> m_clients;
    std::vector<std::string> m_requests;
};

} // namespace sample
