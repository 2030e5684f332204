// One process of the load run: many clients that create their accounts, log in under the session
// key and exchange requests with the router, every answer read back from the connection and counted.
// Usage: lexadore_load_client ROUTER_PORT FIRST_INDEX CLIENTS REQUESTS_EACH
// Prints "ok CLIENTS ANSWERS" when every client logged in and every request was answered.
#include "servers/road_support.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: lexadore_load_client ROUTER_PORT FIRST_INDEX CLIENTS REQUESTS_EACH\n");
        return 2;
    }
    uint16_t port = uint16_t(std::atoi(argv[1]));
    int first = std::atoi(argv[2]), count = std::atoi(argv[3]), requests = std::atoi(argv[4]);
    pwNetStartup(nullptr);
    ClockSetWaitGrace(10000);
    std::vector<std::unique_ptr<RoadClient>> clients;
    for (int i = 0; i < count; i++) {
        std::string name = "load" + std::to_string(first + i);
        clients.emplace_back(new RoadClient(name));
        RoadClient& c = *clients.back();
        if (!c.Client().ConnectRouter("127.0.0.1", port) || c.CreateAccount("load-pass-7") != 0 ||
            c.Login("load-pass-7") != 0) {
            std::printf("failed login %s\n", name.c_str());
            return 1;
        }
    }
    // every client asks for a service's servers, requests times over, all at once
    for (auto& c : clients) {
        for (int r = 0; r < requests; r++) {
            clDataList which, join;
            which.AddString(("service" + std::to_string(r)).c_str());
            which.AddNumber(r);
            which.AddNumber(0);
            join.AddNumber(kServiceJoin);
            join.AddList(which);
            if (!c->Client().Router()->Send(kProxyRelayMessage, kRouterRouting, &join)) {
                std::printf("failed send\n");
                return 1;
            }
        }
    }
    std::vector<std::vector<std::unique_ptr<CCurMessage>>> received(clients.size());
    size_t answers = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answers < size_t(count * requests) && std::chrono::steady_clock::now() < end) {
        answers = 0;
        for (size_t i = 0; i < clients.size(); i++) answers += clients[i]->ReadRouterDirect(received[i]);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // each answer names the service it answers: all of them, once each
    for (auto& answersOfOne : received) {
        std::vector<bool> seen(size_t(requests), false);
        for (auto& m : answersOfOne) {
            clDataList *inner = nullptr, *items = nullptr;
            int32_t x = -1;
            if (m->m_list->GetListItem(1, inner) && inner->GetListItem(1, items) && items->GetLong(1, x) &&
                x >= 0 && x < requests && !seen[size_t(x)])
                seen[size_t(x)] = true;
            else
                answers = 0;
        }
    }
    std::printf("%s %d %zu\n", answers == size_t(count * requests) ? "ok" : "short", count, answers);
    return answers == size_t(count * requests) ? 0 : 1;
}
