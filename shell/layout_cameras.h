// The board and rack frame positions kept in the connected user's layout file ("Board
// position" and "Rack position" of the current room's section).
#pragma once

// Reads three floats into position (the defaults when the file has none).
void LoadBoardCamera(float* position);
void LoadRackCamera(float* position);
// Writes them as "%.4f %.4f %.4f".
void SaveBoardCamera(const float* position);
void SaveRackCamera(const float* position);
