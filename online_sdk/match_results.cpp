// The match-results record and its list form.
#include "online_sdk/match_results.h"

#include <cstring>

// strncpy writes no terminator when the name has 15 or more characters, so the last byte is set by
// hand. Null gives an empty name.
void clPlayerResults::SetName(const char* name) {
    std::strncpy(m_name, name ? name : "", kResultNameSize - 1);
    m_name[kResultNameSize - 1] = '\0';
}

void clPlayerResults::SetResult(uint32_t index, int32_t value) {
    if (index > m_highest) m_highest = index;
    uint32_t bit = 1u << (index % 32);
    // Setting an index again replaces its value without counting it twice. Indices 0 and 4 give
    // count 2 and mask 1 + 16 = 17.
    if (!(m_mask & bit)) m_count++;
    m_mask |= bit;
    m_results[index] = value;
}

void clPlayerResults::ToList(clDataList& list) const {
    list.Clear();
    list.AddString(m_name);
    list.AddNumber(int32_t(m_highest));
    list.AddNumber(m_count);
    list.AddNumber(int32_t(m_mask));
    clDataList values;
    // The map runs in ascending index order, so for indices below 32 the values line up with the
    // set bits of the mask, lowest first.
    for (const auto& result : m_results) values.AddNumber(result.second);
    list.AddList(values);
}

void clMatchResults::AddResult(const char* name, uint32_t index, int32_t value) {
    char field[kResultNameSize];
    std::strncpy(field, name ? name : "", kResultNameSize - 1);
    field[kResultNameSize - 1] = '\0';
    auto found = m_players.find(ExtAlloc::string(field));
    if (found == m_players.end()) {
        found = m_players.emplace(ExtAlloc::string(field), clPlayerResults()).first;
        found->second.SetName(field);
    }
    found->second.SetResult(index, value);
}

void clMatchResults::ToList(clDataList& list) const {
    list.Clear();
    list.AddNumber(m_begin);
    list.AddNumber(m_second);
    clDataList scratch;
    for (const auto& player : m_players) {
        // The scratch list can be reused because the player's ToList clears it first.
        player.second.ToList(scratch);
        list.AddList(scratch);
    }
}
