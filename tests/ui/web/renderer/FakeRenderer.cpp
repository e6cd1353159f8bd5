#include "support/pipe/PipeServer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

void Put(std::string& message, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        message.push_back(static_cast<char>(value >> shift));
}

std::uint32_t Get(const std::string& message, std::size_t offset)
{
    std::uint32_t value = 0;
    if (offset + 4 <= message.size())
        std::memcpy(&value, message.data() + offset, 4);
    return value;
}

void Log(const std::string& message)
{
    const char* path = std::getenv("CORTHWYNE_RENDERER_LOG");
    if (!path)
        return;
    if (std::FILE* file = std::fopen(path, "ab")) {
        for (const char c : message)
            std::fprintf(file, "%02x", static_cast<unsigned char>(c));
        std::fprintf(file, "\n");
        std::fclose(file);
    }
}

std::string Texture(std::uint32_t width, std::uint32_t height)
{
    std::string message;
    Put(message, 5);
    Put(message, width);
    Put(message, height);
    Put(message, width * height * 4);
    Put(message, 0);
    for (std::uint32_t pixel = 0; pixel < width * height; ++pixel)
        message += std::string("\xFF\x20\x00\xFF", 4);
    // The pixels start at offset 20, and four bytes after them make the length the image size + 24.
    Put(message, 0);
    return message;
}

} // namespace

int main(int argc, char** argv)
{
    std::string pid;
    std::string cid;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "-pid")
            pid = argv[i + 1];
        else if (option == "-cid")
            cid = argv[i + 1];
        else if (option == "-w")
            width = static_cast<std::uint32_t>(std::atoi(argv[i + 1]));
        else if (option == "-h")
            height = static_cast<std::uint32_t>(std::atoi(argv[i + 1]));
    }
    PipeServer server("ZANT_WEBBROWSER_PIPE_" + pid + "_" + cid);
    if (!server.Accept())
        return 1;
    for (;;) {
        const std::string message = server.Receive();
        if (message.empty())
            return 0;
        Log(message);
        switch (Get(message, 0)) {
        case 9: {
            std::string ping;
            Put(ping, 10);
            server.Send(ping);
            break;
        }
        case 3: {
            // Two addresses stand for a renderer that crashes and one that hangs.
            const std::string url = message.size() > 5 ? std::string(message.c_str() + 5) : std::string();
            if (url == "about:crash")
                std::_Exit(3);
            while (url == "about:hang")
                pause();
            std::string title;
            Put(title, 1);
            Put(title, 1);
            for (std::size_t at = 5; at < message.size() && message[at]; ++at) {
                title.push_back(message[at]);
                title.push_back('\0');
            }
            title += std::string(2, '\0');
            server.Send(title);
            server.Send(Texture(width, height));
            break;
        }
        default: break;
        }
    }
}
