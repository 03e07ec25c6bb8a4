#include "model/UnDoList.h"

#include <algorithm>
#include <filesystem>

#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "shell/ShareFunc.h"

namespace qzd {

TUnDoList::TUnDoList(bool enabled, int maxRecord, TChipStream* target) : Enabled(enabled), target_(target) {
    SetMaxRecord(maxRecord);
}

void TUnDoList::SetMaxRecord(int n) {
    max_ = std::max(1, n);
    while (static_cast<int>(names_.size()) < max_) {
        names_.push_back(GetAppDirTempFile("~undo" + std::to_string(names_.size() + 1) + ".tmp"));
    }
}

TChipStream* TUnDoList::Target() const { return target_ ? target_ : ResultChips; }

const std::string& TUnDoList::SnapshotName(int index) { return names_[static_cast<size_t>(index % max_)]; }

bool TUnDoList::SaveSnapshot(int index) {
    TChipStream* target = Target();
    if (!target) return false;
    return target->SaveToBinFile(SnapshotName(index));
}

bool TUnDoList::LoadSnapshot(int index) {
    TChipStream* target = Target();
    if (!target) {
        lastDetail_ = "没有投注结果。";
        return false;
    }
    const std::string& name = SnapshotName(index);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) {
        lastDetail_ = "恢复文件不存在：" + name;
        return false;
    }
    // The loader keeps the result set as it was when the file is not a sound result file.
    if (target->LoadFromBinFile(name) < 0) {
        lastDetail_ = target->LastError();
        return false;
    }
    return true;
}

bool TUnDoList::DoRecord() {
    lastError_.clear();
    lastDetail_.clear();
    if (!Enabled) return false;
    if (!SaveSnapshot(current_)) {
        lastDetail_ = "无法写入恢复文件。";
        return false;
    }
    ++current_;
    top_ = current_;
    return true;
}

bool TUnDoList::Back() {
    lastError_.clear();
    lastDetail_.clear();
    if (!Enabled || current_ <= 0) return false;
    if (current_ == top_) SaveSnapshot(current_);
    if (!LoadSnapshot(current_ - 1)) {
        lastError_ = kMsgUndoLoadFailed;
        return false;
    }
    --current_;
    return current_ > 0 && top_ - current_ < max_ - 1;
}

bool TUnDoList::Next() {
    lastError_.clear();
    lastDetail_.clear();
    if (!Enabled || current_ >= top_) return false;
    if (!LoadSnapshot(current_ + 1)) {
        lastError_ = kMsgUndoLoadFailed;
        return false;
    }
    ++current_;
    return current_ < top_;
}

}  // namespace qzd
