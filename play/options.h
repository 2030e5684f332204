// The user's options: the [Options] section of the current ini.
#pragma once

// Reads the [Options] keys of the current ini into the options record and applies the volumes
// and the skin's room backgrounds.
void ReadOptions();
