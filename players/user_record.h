// The connected user's record: what the game core asks of it.
#pragma once

// The language of the connected user's profile (0 English, 1 French); 0 without a user.
int GetCurrentUserLanguage();
