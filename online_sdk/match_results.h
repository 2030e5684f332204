// The record of a rated match's results before they go to the lobby server: numbered values
// per player, turned into the list that LB_MATCHRESULTS carries.
#pragma once

#include "online_sdk/data_list.h"

#include <cstdint>

constexpr size_t kResultNameSize = 16; // 15 characters and the terminator

class clPlayerResults : public clExtalloc_Override_Baseclass {
public:
    clPlayerResults() = default;
    clPlayerResults(const clPlayerResults&) = default;
    clPlayerResults& operator=(const clPlayerResults&) = default;

    void SetName(const char* name);
    void SetResult(uint32_t index, int32_t value);
    void ToList(clDataList& list) const;

    const char* Name() const { return m_name; }
    uint32_t HighestIndex() const { return m_highest; }
    int32_t Count() const { return m_count; }
    uint32_t Mask() const { return m_mask; }

private:
    ExtAlloc::map<uint32_t, int32_t> m_results;
    char m_name[kResultNameSize] = "";
    uint32_t m_highest = 0;
    int32_t m_count = 0;
    uint32_t m_mask = 0;
};

class clMatchResults : public clExtalloc_Override_Baseclass {
public:
    explicit clMatchResults(int32_t beginValue) : m_begin(beginValue) {}

    // Players are kept under their name as written in the list: a name is cut at 15 characters,
    // so two names alike in those share one entry, as the server would read them.
    void AddResult(const char* name, uint32_t index, int32_t value);
    void ToList(clDataList& list) const;
    size_t PlayerCount() const { return m_players.size(); }

private:
    ExtAlloc::map<ExtAlloc::string, clPlayerResults> m_players;
    int32_t m_begin;
    int32_t m_second = 0;
};
