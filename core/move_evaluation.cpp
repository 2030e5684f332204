// Move evaluation of a new candidate: the score-based start of every evaluation.
#include "core/engine.h"

// Every candidate starts from ten times its score with its terms cleared; with the
// no-evaluation flag that is its evaluation. The profile's rack, board and end-game terms are
// added by the computer player's evaluation on top of this start.
void CBotEngine::EvaluateCandidate(MoveRecord* move, const int32_t* /*leave*/) {
    move->m_nRackLeaveTerm = 0;
    move->m_nRackBalanceTerm = 0;
    move->m_nBlockingTerm = 0;
    move->m_nOpennessTerm = 0;
    move->m_nEndGameTerm = 0;
    move->m_fEvaluation = 10.0f * static_cast<float>(move->m_nScore);
}
