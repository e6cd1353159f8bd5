#pragma once

#include "platform/sockets/Socket.h"

#include <list>
#include <string>
#include <vector>

namespace sample {

/// A web server of one page on 127.0.0.1: the realm's board text, which the login screen fetches and shows. Like
/// the scripted server it works only inside Poll, and answers every path with the page, each connection once.
class BoardService {
public:
    /// Throws std::runtime_error when it cannot listen.
    explicit BoardService(std::string text);

    int Port() const { return m_port; }
    /// The region's boot settings that lead the client to the page: its address, and the port of the downloads,
    /// which the client takes over the address's own.
    std::string BootSettings() const;
    void Poll();
    /// The first line of each request that has come, the newest kRememberedRequests of them.
    const std::vector<std::string>& Requests() const { return m_requests; }

    static constexpr std::size_t kRememberedRequests = 64;

    static constexpr const char* kPage = "board.txt";
    /// What the sample's realm posts on its board.
    static constexpr const char* kSampleText = "Meadowlands is open.\nThe wolf has been seen by the shore again: "
                                               "travel in pairs.";

private:
    struct Client {
        platform::Socket socket;
        std::string request;
        std::string reply;
        std::size_t written = 0;
    };

    void Answer(Client& client);

    platform::Socket m_listener;
    int m_port = 0;
    std::string m_text;
    std::list<Client> m_clients;
    std::vector<std::string> m_requests;
};

} // namespace sample
