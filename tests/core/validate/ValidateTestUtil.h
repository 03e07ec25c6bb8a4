#pragma once
// Helpers of the validation and batch tests: real scheme files written by the engine, result sets
// of chosen lines, and a progress sink that cancels at a chosen position.
#include <string>
#include <utility>
#include <vector>

#include "TestUtil.h"
#include "filter/FilterFactory.h"
#include "main/SchemeFile.h"
#include "model/ChipStream.h"
#include "shell/Progress.h"

namespace qzd::test {

// A scheme file holding the filter set of the given (name, condition text) pairs.
inline std::string WriteScheme(const ScratchDir& dir, const std::string& name,
                               const std::vector<std::pair<std::string, std::string>>& filters) {
    TFilterFactory fac;
    for (const auto& [n, text] : filters) fac.Add(n)->FilterStr = text;
    const std::string path = dir.File(name);
    EXPECT_TRUE(SaveSchemeFile(path, nullptr, &fac));
    return path;
}

// A scheme whose one filter rejects the lines with code 0 at the position (1-based).
inline std::string ZeroAtScheme(const ScratchDir& dir, int pos) {
    std::string mask(8, 'n');
    mask[static_cast<size_t>(pos - 1)] = 'Y';
    return WriteScheme(dir, "zero" + std::to_string(pos) + ".zcp", {{"分组场次过滤", "K|进0球个数:" + mask + ":0~0"}});
}

inline TChipStream StreamOf(const std::vector<std::string>& texts) {
    TChipStream s;
    for (const auto& t : texts) s.Add(t);
    return s;
}

inline int Digit(const TBinChipF& rec, int pos) { return LotTables::Mask2Value[rec[static_cast<size_t>(pos - 1)]]; }

class CancelAtProgress : public IProgress {
public:
    explicit CancelAtProgress(int64_t at = -1) : at_(at) { UserCancelFlag().store(false); }
    ~CancelAtProgress() override { UserCancelFlag().store(false); }
    void SetPos(int64_t p) override {
        Positions.push_back(p);
        if (at_ >= 0 && p >= at_) UserCancelFlag().store(true);
    }
    void SetLabel(const std::string& t) override { Labels.push_back(t); }
    std::vector<int64_t> Positions;
    std::vector<std::string> Labels;

private:
    int64_t at_;
};

}  // namespace qzd::test
