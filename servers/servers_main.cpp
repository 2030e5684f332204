// The stand-in servers' program: roles from the command line, served until the process ends.
#include "servers/server_roles.h"

#include <cstdio>

int main(int argc, char** argv) {
    ServerConfig config;
    std::string error;
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf(
            "usage: lexadore_servers --db FILE [--router HOST:PORT --wait-module HOST:PORT]\n"
            "         [--lobby ID=HOST:PORT]... [--lobby-at ID=HOST:PORT]... [--room GROUP=NAME@SERVER]...\n"
            "         [--proxy HOST:PORT --services HOST:PORT] [--keepalive-ms N] [--idle-ms N]\n"
            "         [--pbkdf2-iterations N]\n");
        return 0;
    }
    if (!ParseServerArguments(argc, argv, config, error)) {
        std::fprintf(stderr, "lexadore_servers: %s\n", error.c_str());
        return 2;
    }
    CServers servers(config);
    if (!servers.Start(error)) {
        std::fprintf(stderr, "lexadore_servers: %s\n", error.c_str());
        return 1;
    }
    servers.Run();
    return 0;
}
