// The in-game tools' services the program links before they are built: each gives the empty
// answer of a program without them.
#include "play/options.h"

// No options record yet: the defaults of every reader stand.
void ReadOptions() {}
