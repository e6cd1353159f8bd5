#include "sample/server/BoardService.h"

#include "util/Format.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace sample {

namespace {

constexpr int kBacklog = 4;
/// A request's head longer than this is not one of a browser's or the client's.
constexpr std::size_t kLongestRequest = 8192;

} // namespace

BoardService::BoardService(std::string text) : m_listener(platform::Socket::OpenTcp()), m_text(std::move(text))
{
    if (!m_listener.Listen({platform::kLoopbackAddress, 0}, kBacklog) || !m_listener.SetNonBlocking(true))
        throw std::runtime_error("The board cannot listen on the loopback address");
    m_port = m_listener.LocalAddress().value().port;
}

std::string BoardService::BootSettings() const
{
    return FormatText("NoticeURL=http://127.0.0.1:%d/%s\nDownloadPort=%d\n", m_port, kPage, m_port);
}

void BoardService::Poll()
{
    for (platform::Socket socket; (socket = m_listener.Accept()).IsOpen();) {
        if (socket.SetNonBlocking(true))
            m_clients.emplace_back().socket = std::move(socket);
    }
    for (Client& client : m_clients) {
        std::array<std::uint8_t, 1024> piece{};
        while (client.reply.empty()) {
            const std::optional<std::size_t> got = client.socket.Receive(piece);
            if (!got || *got == 0) {
                if (got)
                    client.socket.Close();
                break;
            }
            client.request.append(reinterpret_cast<const char*>(piece.data()), *got);
            if (client.request.find("\r\n\r\n") != std::string::npos)
                Answer(client);
            else if (client.request.size() > kLongestRequest)
                client.socket.Close();
        }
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

void BoardService::Answer(Client& client)
{
    // A client that asks again and again must not fill the memory.
    if (m_requests.size() == kRememberedRequests)
        m_requests.erase(m_requests.begin());
    m_requests.push_back(client.request.substr(0, client.request.find("\r\n")));
    client.reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                   std::to_string(m_text.size()) + "\r\nConnection: close\r\n\r\n" + m_text;
}

} // namespace sample
