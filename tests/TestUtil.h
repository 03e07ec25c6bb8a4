#pragma once
// Helpers shared by the test programs: a scratch folder, whole-file bytes, record makers.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "chip/AChipFunc.h"
#include "chip/CoverTable.h"
#include "model/ChipStream.h"

namespace qzd::test {

// A fresh folder under the temporary folder, removed when the object goes.
class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> seq{0};
        path_ = std::filesystem::temp_directory_path() /
                ("qzd_test_" + std::to_string(::getpid()) + "_" + std::to_string(seq++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Dir() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline TBinChipF Rec(const std::string& text) { return TAChipFunc::ChipStr2Bin(text); }
inline std::string Text(const TBinChipF& r) { return TAChipFunc::ChipBin2Str(r); }

inline std::vector<std::string> Texts(const TChipStream& s) {
    std::vector<std::string> list;
    s.GetAllChipStr(list, false);
    return list;
}

// A shipped cover table with one bit flipped in the first row of the shape key (which must be
// in the table): slot 1 goes to another valid group, so the layout stays sound and only the
// cover breaks. Shape 81 of yxb.dll is a perfect code, so any change to it uncovers something.
inline std::string FlipCoverBit(std::string table, uint32_t key) {
    TCoverTable t;
    const TCoverIndexEntry* e = t.LoadFromBytes(table) ? t.Find(key) : nullptr;
    if (!e) return {};
    const size_t at = e->RowOffset - 1;
    const int group = static_cast<uint8_t>(table[at]) & 3;
    table[at] = static_cast<char>(table[at] ^ (group == 1 ? 2 : 1));  // 1 -> 3, 2 -> 3, 3 -> 2
    return table;
}

}  // namespace qzd::test
