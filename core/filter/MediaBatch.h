#pragma once
// Batch media filtering: a list of super media files (.jsm) run as one super media filter each,
// all taking part in one total tolerance; and the list as it is kept in a filter settings file
// (section "过滤", key "批量媒体过滤": "E|low-high;" when the tolerance is on, then the files joined by ";").
#include <string>
#include <vector>

#include "filter/FilterFactory.h"

namespace qzd {

inline constexpr const char* kMediaBatchKey = "批量媒体过滤";
inline constexpr const char* kMsgMediaBatchCheckFailed = "对不起，过滤条件设置错误，批量校验取消！";

struct TMediaBatch {
    std::vector<std::string> Files;
    bool TotalOn = false;
    int Low = 0;
    int High = 0;
};

// Clears the set and adds one super media filter per file (its condition text is the file name),
// each taking part in the total tolerance; the total tolerance is the batch's, 0 to 0 when off.
void BuildMediaBatch(TFilterFactoryBase& filters, const TMediaBatch& batch);

// The stored text of the key and back.
std::string MediaBatchText(const TMediaBatch& batch);
TMediaBatch ParseMediaBatchText(std::string_view text);
// The key in a .flt file (other keys of the file stay as they are).
bool SaveMediaBatch(const std::string& path, const TMediaBatch& batch);
bool LoadMediaBatch(const std::string& path, TMediaBatch& batch);

}  // namespace qzd
