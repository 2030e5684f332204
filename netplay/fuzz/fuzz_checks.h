// What the saved-logins fuzz target checks on one input; the regression test replays kept inputs
// through the same.
#pragma once

#include "netplay/saved_logins.h"

#include <cstdint>
#include <cstring>

// Any bytes read as the saved-logins file give an image in range: the count at most ten, the
// last-used entry among the valid ones, the next slot the first free one until all are taken,
// every name terminated, no password without its keep flag, no entry past the count; a kept
// password deciphers to at most 16 characters; and the image writes back to bytes that read
// again to the same image.
inline bool CheckSavedLogins(const uint8_t* data, size_t size) {
    SavedLoginsImage image;
    ReadSavedLoginsImage(data, size, image);
    if (image.count > uint32_t(kSavedLoginSlots)) return false;
    if (image.count ? image.lastUsed >= image.count : image.lastUsed != 0) return false;
    if (image.nextSlot >= uint32_t(kSavedLoginSlots)) return false;
    if (image.count < uint32_t(kSavedLoginSlots) && image.nextSlot != image.count) return false;
    static const uint8_t kZeros[kSavedLoginBytes] = {};
    for (uint32_t i = 0; i < uint32_t(kSavedLoginSlots); ++i) {
        const SavedLogin& entry = image.entries[i];
        if (entry.name[kSavedLoginNameBytes - 1] != 0 || entry.keep > 1) return false;
        if (!entry.keep && std::memcmp(entry.password, kZeros, kSavedPasswordBytes) != 0) return false;
        if (i >= image.count && std::memcmp(&entry, kZeros, sizeof entry) != 0) return false;
        if (strnlen(DecryptPassword(entry.password), kSavedPasswordBytes) > size_t(kLoginPasswordMaxChars))
            return false;
    }
    uint8_t written[kSavedLoginsFileBytes];
    WriteSavedLoginsImage(image, written);
    SavedLoginsImage again;
    ReadSavedLoginsImage(written, sizeof written, again);
    return std::memcmp(&image, &again, sizeof image) == 0;
}
