// A small pool of threads that hash passwords for the servers' loop: jobs go in, results come
// back through a queue the loop drains when its wake-up descriptor turns readable.
#pragma once

#include "servers/server_wire.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HashJob {
    uint64_t link = 0;   // the connection's serial number
    uint8_t request = 0; // the message type answered
    std::string name;
    std::string password;
    Bytes salt;
    int iterations = 0;
    // a check: the stored hash to compare with (the loop fills a dummy one for an unknown name)
    Bytes expected;
    bool known = false; // a check of an existing account, and its status
    int status = 0;
    // filled by the worker
    Bytes hash;
    bool matches = false;
    int stored = -1; // the loop: what the store did with a new account (a CreateResult)
};

class CHashWorkers {
public:
    CHashWorkers() = default;
    ~CHashWorkers();
    CHashWorkers(const CHashWorkers&) = delete;
    CHashWorkers& operator=(const CHashWorkers&) = delete;

    bool Start(int threads);
    void Stop();
    void Submit(HashJob job);
    // Finished jobs, oldest first.
    std::vector<HashJob> Take();
    // Readable while finished jobs wait.
    int WakeDescriptor() const { return m_wake; }
    size_t InFlight();
    // While held, no job is started (the tests use it to keep a job pending).
    void Hold(bool hold);

private:
    void Work();
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<HashJob> m_jobs;
    std::vector<HashJob> m_done;
    std::vector<std::thread> m_threads;
    size_t m_running = 0;
    bool m_stop = false;
    bool m_hold = false;
    int m_wake = -1;
};
