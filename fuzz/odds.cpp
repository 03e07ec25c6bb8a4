// Odds texts (European, correct score, goal count) as the entry windows and the imports check
// and read them, and odds files (".pl"), whose three sections hold such texts.
#include <cstdlib>

#include "FuzzUtil.h"
#include "data/EuroBet.h"

using namespace qzd;

namespace {

// Each call's result is dropped, so the harness catches only crashes and sanitizer findings for
// this kind's checkers, converters and aggregates, not wrong answers.
void OddsTexts(TOddsKind kind, const std::string& text) {
    TEuroBet::CheckOddsText(kind, text, "fuzz");
    TEuroBet::CheckOddsValue(kind, text);
    TEuroBet::HoldsOdds(kind, text);
    TOddsVal v = 0;
    // Only a value that StrToOdds accepted is formatted back, so OddsToStr never sees a value left
    // over from a failed parse.
    if (TEuroBet::StrToOdds(text, v)) TEuroBet::OddsToStr(v, 4);
    TBinChipD line{};
    // Every slot of both selections is set to 1 (eight position flags, four match flags), and the
    // aggregates below take these as given.
    TPosSelect all{1, 1, 1, 1, 1, 1, 1, 1};
    TMatchSelect matches{1, 1, 1, 1};
    switch (kind) {
        case TOddsKind::Euro: {
            TBet310 rec;
            // Unlike the score and goal-count cases, the conversion's answer is not checked, so
            // the getters also run on whatever a refused conversion leaves in rec.
            TEuroBet::ConvertBet310Str2Rec(text, rec);
            std::string a, b, c;
            TEuroBet::GetChipByBet310(rec, a, b, c);
            TEuroBet::GetBet310Sum(rec, line);
            TEuroBet::GetBet310Mult(rec, line);
            break;
        }
        case TOddsKind::Score: {
            TBetScore rec;
            if (TEuroBet::ConvertScoreBetStr2Rec(text, rec)) {
                TEuroBet::GetBetScoreSum(rec, line, matches);
                TEuroBet::GetBetScoreAvg(rec, line, matches);
                TEuroBet::GetBetScoreMult(rec, line, matches);
            }
            break;
        }
        case TOddsKind::Jqs: {
            TBetJqs rec;
            if (TEuroBet::ConvertJqsBetStr2Rec(text, rec)) {
                TEuroBet::GetBetJqsSum(rec, line, all);
                TEuroBet::GetBetJqsMult(rec, line, all);
                TEuroBet::GetBetJqsAvg(rec, line, all);
                TEuroBet::GetBetJqsAvg1st(rec, all);
            }
            // The text overload runs whether or not the record conversion succeeded, so it also
            // gets raw text the converter refused.
            TEuroBet::GetBetJqsAvg1st(text, all);
            break;
        }
    }
}

// The bytes are written once as in.pl; each section loader reads the same file, and its text goes
// to the checks of its own kind.
void OddsFile(const std::string& bytes) {
    const std::string file = fuzz::ScratchFile("in.pl", bytes);
    OddsTexts(TOddsKind::Euro, TEuroBet::LoadEuroBetFromFile(file));
    OddsTexts(TOddsKind::Score, TEuroBet::LoadScoreBetFromFile(file));
    OddsTexts(TOddsKind::Jqs, TEuroBet::LoadJqsBetFromFile(file));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto in = fuzz::SplitInput(data, size);
    // Selector 0..2 picks one kind for a bare text and 3 reads the text as an odds file; for
    // example, selector 7 gives 7 % 4 = 3, the file case.
    switch (in.Selector % 4) {
        case 0: OddsTexts(TOddsKind::Euro, in.Text); break;
        case 1: OddsTexts(TOddsKind::Score, in.Text); break;
        case 2: OddsTexts(TOddsKind::Jqs, in.Text); break;
        default: OddsFile(in.Text); break;
    }
    return 0;
}
