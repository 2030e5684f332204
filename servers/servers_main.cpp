// The stand-in servers' program: roles from the command line, served until SIGTERM or SIGINT,
// then stopped cleanly; or `admin`, the operator's commands on the database file.
#include "servers/server_roles.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/signalfd.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "admin") == 0) {
        std::string out;
        // The argument list is shifted by one, so the word admin stands where the program name
        // normally would.
        int status = RunAdmin(argc - 1, argv + 1, out);
        // Output of a failed command goes to the error stream, and the command's status becomes
        // the exit code, so scripts can tell the two apart.
        std::fputs(out.c_str(), status == 0 ? stdout : stderr);
        return status;
    }
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf(
            "usage: lexadore_servers --db FILE [--listen ADDRESS] [--router [HOST:]PORT --wait-module "
            "[HOST:]PORT]\n"
            "         [--lobby ID=[HOST:]PORT]... [--lobby-at ID=[HOST:]PORT]... [--room "
            "GROUP=NAME@SERVER]...\n"
            "         [--proxy [HOST:]PORT --services [HOST:]PORT] [--chat [HOST:]PORT --ircd HOST:PORT]\n"
            "         [--http [HOST:]PORT] [--list-router HOST:PORT] [--list-chat HOST:PORT] [--request-ms N]\n"
            "         [--log-level error|warn|info|debug]\n"
            "         [--workers N] [--pbkdf2-iterations N] [--keepalive-ms N] [--idle-ms N] [--login-ms N]\n"
            "         [--max-connections N] [--max-per-address N] [--max-message BYTES] [--max-output "
            "BYTES]\n"
            "         [--handover-ms N] [--ticket-ms N] [--account-failures N] [--address-failures N]\n"
            "         [--free-failures N] [--login-delay-ms N] [--login-delay-max-ms N] [--lockout-ms N]\n"
            "         [--accounts-per-address N] [--account-window-ms N] [--stop-ms N]\n"
            "       lexadore_servers admin --db FILE sessions | unlock NAME | unlock-address ADDRESS | unban "
            "NAME\n");
        return 0;
    }
    ServerConfig config;
    std::string error;
    if (!ParseServerArguments(argc, argv, config, error)) {
        std::fprintf(stderr, "lexadore_servers: %s\n", error.c_str());
        // Exit code 2 means the arguments were refused; 1, further down, means the servers could
        // not start.
        return 2;
    }
    // the stop signals are read from a descriptor by the loop (the worker threads inherit the mask)
    sigset_t stops;
    // The mask must be set before the servers exist. A thread started earlier would still have
    // these signals unblocked, and one delivered there would end the process by default instead of
    // reaching the descriptor.
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    int stopFd = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    // Writing to a socket whose peer has gone would otherwise kill the whole process; ignored, the
    // write just fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    CServers servers(config);
    // The descriptor is tested first, so nothing is started when there would be no way to receive
    // the stop signals.
    if (stopFd < 0 || !servers.Start(error)) {
        std::fprintf(stderr, "lexadore_servers: %s\n", error.c_str());
        return 1;
    }
    servers.Run(stopFd);
    // The descriptor belongs to main and is closed only once the loop that reads it has returned.
    close(stopFd);
    return 0;
}
