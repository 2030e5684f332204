// The hashing pool.
#include "servers/server_workers.h"

#include <openssl/crypto.h>
#include <sys/eventfd.h>
#include <unistd.h>

CHashWorkers::~CHashWorkers() {
    Stop();
}

bool CHashWorkers::Start(int threads) {
    // Made before the threads, since each worker writes to it after a job. Being non-blocking, it
    // lets Take return at once when nothing has finished.
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0) return false;
    for (int i = 0; i < threads; i++) m_threads.emplace_back([this] { Work(); });
    return true;
}

void CHashWorkers::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_ready.notify_all();
    // Workers finish the hash they are on; jobs still queued are not started. The descriptor is
    // closed only after the joins, so no worker writes to a closed one. A second call finds
    // nothing left to do.
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
    if (m_wake >= 0) close(m_wake);
    m_wake = -1;
}

void CHashWorkers::Submit(HashJob job) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_jobs.push_back(std::move(job));
    }
    m_ready.notify_one();
}

std::vector<HashJob> CHashWorkers::Take() {
    uint64_t count = 0;
    // The wake-up count is cleared before the queue is emptied. In the other order, a job
    // finishing in between would lose its wake-up and sit unnoticed.
    if (read(m_wake, &count, sizeof count) < 0) count = 0;
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<HashJob> done;
    done.swap(m_done);
    return done;
}

size_t CHashWorkers::InFlight() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_jobs.size() + m_running + m_done.size();
}

void CHashWorkers::Hold(bool held) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_hold = held;
    }
    m_ready.notify_all();
}

void CHashWorkers::Work() {
    for (;;) {
        HashJob job;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_ready.wait(hold, [this] { return m_stop || (!m_hold && !m_jobs.empty()); });
            if (m_stop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Counted under the same lock that removes it from the queue, so InFlight never misses
            // a job between stages.
            m_running++;
        }
        // Hashing runs without the lock, so other threads can submit, take and work meanwhile.
        job.hash = PasswordHash(job.password, job.salt, job.iterations);
        job.matches = job.expected.size() == job.hash.size() &&
                      CRYPTO_memcmp(job.expected.data(), job.hash.data(), job.hash.size()) == 0;
        OPENSSL_cleanse(&job.password[0], job.password.size());
        job.password.clear();
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_running--;
            m_done.push_back(std::move(job));
        }
        uint64_t one = 1;
        if (write(m_wake, &one, sizeof one) < 0) {
        }
    }
}
