// Fuzz target: an archive index is refused or loaded whole, and every entry of a loaded one is a
// named item inside its data file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/packlore/packlore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DatFileIndex* index = datParseFileIndex(data, size);
    if (!index) return 0;
    for (DWORD i = 0; i < index->itemCount; ++i) {
        const DatItemRecord& e = index->entries[i];
        if (!memchr(e.name, 0, DAT_ITEM_NAME_SIZE) || !e.name[0]) __builtin_trap();
        if (index->offsets[i] < DAT_DATA_HEADER_SIZE || index->offsets[i] > index->dataSize ||
            e.size > index->dataSize - index->offsets[i])
            __builtin_trap();
    }
    datUnloadFileIndex(index);
    return 0;
}
