// Move evaluation of a new candidate: ten times its score and the profile's terms
// (core/move_terms.h).
#include "core/engine.h"
#include "core/move_terms.h"

void CBotEngine::EvaluateCandidate(MoveRecord* move, const int32_t* leave) {
    static const int32_t kNoLeave[kLetterCodes] = {};
    EvaluateMoveTerms(m_pProfile, m_pRules, m_Analyser, m_bNoEvaluation != 0, move, leave ? leave : kNoLeave);
}
