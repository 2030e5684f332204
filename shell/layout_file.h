// Layout files: where each room's panes stand, read when a user connects and written when the
// user disconnects.
#pragma once

// Reads a whole layout file and applies the current room's layout; -1 when the user declined a
// layout saved on a larger desktop, else 0.
int LoadUserLayout(const char* file);
// Writes the connected user's layout file "<user folder>\<user>.lay"; 0.
int SaveUserLayout();
