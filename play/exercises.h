// Class-room exercises: the position, rack, question and expected answer of the exercise the
// user chose.
#pragma once

#include "core/move_record.h"

struct RoomContext;

struct ExerciseRecord {
    uint8_t board[16 * 16];
    char rack[16];
    const char* question;
    MoveRecord answer; // word, column, row, direction and length
};

// The class room's current exercise, or none.
ExerciseRecord* GetCurrentExercise(RoomContext* classRoom);
