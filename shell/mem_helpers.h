// The program's heap: every record and string copy of the program's own code comes from
// Heapwell under one allocation tag, and gives none (never an exception) when memory runs out.
//
// The global operator new and delete stay the standard ones: a replacement that returned none
// would break the language's rules for new, and it would also route the platform layer's own
// bookkeeping (Heapwell included) through Heapwell. Records the program makes and frees itself
// use memAlloc_rel / memStrdup_rel / memFree_rel with PROGRAM_HEAP_TAG directly.
#pragma once

#include "platform/heapwell/heapwell.h"

// The allocation tag of every block of the program's own code.
#define PROGRAM_HEAP_TAG 66
