// Sound: the effects of the current theme's ambiance.
#pragma once

// Plays the wave file of that name from the sound folder, repeat times more (0 plays it once).
void PlaySoundEffect(const char* name, int repeat);
