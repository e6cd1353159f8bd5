// Writes the sample installation into a folder, and serves it a login server:
//   corthwyne-sample install DIR
//   corthwyne-sample serve DIR      (until it is ended)

#include "sample/install/Installation.h"
#include "sample/server/ScriptedServer.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string_view>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void Stop(int)
{
    g_stop = 1;
}

int Serve(std::string_view root)
{
    sample::ScriptedServer server;
    sample::install::WriteRegionArchive(root, server.Port(sample::Service::ServerList));
    std::printf("The scripted login server listens on %s:%d.\n", sample::ScriptedServer::kHost.data(),
                server.Port(sample::Service::ServerList));
    std::fflush(stdout);
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    while (!g_stop)
        server.Poll(100);
    return 0;
}

} // namespace

int main(int argumentCount, char** arguments)
{
    const std::string_view command = argumentCount == 3 ? arguments[1] : "";
    if (command != "install" && command != "serve") {
        std::fprintf(stderr, "usage: corthwyne-sample install|serve DIR\n");
        return 2;
    }
    try {
        if (command == "serve")
            return Serve(arguments[2]);
        sample::install::WriteInstallation(arguments[2]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corthwyne-sample: %s\n", error.what());
        return 1;
    }
}
