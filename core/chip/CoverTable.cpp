#include "chip/CoverTable.h"

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <set>
#include <vector>

#include "shell/Encoding.h"
#include "shell/RegularFile.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {

uint32_t GetU32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

void PutU32(std::string& b, size_t at, uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    b[at + 2] = static_cast<char>((v >> 16) & 0xFF);
    b[at + 3] = static_cast<char>((v >> 24) & 0xFF);
}

std::string Num(uint64_t v) { return std::to_string(v); }

}  // namespace

const char* CoverFileName(int misses) {
    switch (misses) {
        case 1: return "yxb.dll";
        case 2: return "xeq.dll";
        case 3: return "zizi.dll";
        default: return "";
    }
}

int CoverMissesOfFile(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (int k = 1; k <= 3; ++k)
        if (SameTextAscii(name, CoverFileName(k))) return k;
    return 0;
}

int CoverTypeOfText(std::string_view coverText) {
    if (coverText == "中8保6") return 2;
    if (coverText == "中8保5") return 3;
    return 1;
}

uint32_t CoverShapeKey(int twoWay, int threeWay) {
    if (twoWay < 0 || threeWay < 0 || twoWay + threeWay > kCoverSlotCount) return 0;
    uint32_t key = 1;
    for (int i = 0; i < twoWay; ++i) key *= 2;
    for (int i = 0; i < threeWay; ++i) key *= 3;
    return key;
}

bool CoverShapeOfKey(uint32_t key, int& twoWay, int& threeWay) {
    twoWay = threeWay = 0;
    if (key == 0) return false;
    while (key % 2 == 0) { key /= 2; ++twoWay; }
    while (key % 3 == 0) { key /= 3; ++threeWay; }
    if (key != 1 || twoWay + threeWay > kCoverSlotCount) {
        twoWay = threeWay = 0;
        return false;
    }
    return true;
}

int CoverSlotGroups(int twoWay, int threeWay, int slot) {
    if (slot <= threeWay) return 3;
    if (slot <= threeWay + twoWay) return 2;
    return 1;
}

uint32_t CoverRowOfGroups(const int* groups) {
    uint32_t row = 0;
    for (int s = 1; s <= kCoverSlotCount; ++s) row |= (static_cast<uint32_t>(groups[s - 1]) & 3u) << (2 * s - 2);
    return row;
}

std::string CheckCoverRows(uint32_t key, const std::vector<uint32_t>& rows) {
    int a = 0, b = 0;
    if (!CoverShapeOfKey(key, a, b)) return "组合类型 " + Num(key) + " 不是 2^a×3^b（a+b≤8）的形式";
    // The shape has exactly `key` points; a cover never needs a point twice, so a longer table or
    // a repeated row can only give the same lines again.
    if (rows.size() > key)
        return "组合类型 " + Num(key) + " 有 " + Num(rows.size()) + " 行，多于该类型的全部 " + Num(key) + " 种组合";
    // One bit per possible row: a table is checked for every shape on each load, and a bit set is
    // cheap to clear; the earlier twin of a repeated row is looked up only when one shows.
    std::bitset<(1u << (2 * kCoverSlotCount))> seen;
    for (size_t r = 0; r < rows.size(); ++r) {
        const uint32_t point = rows[r] & 0xFFFFu;
        if (seen.test(point)) {
            size_t first = 0;
            while ((rows[first] & 0xFFFFu) != point) ++first;
            return "组合类型 " + Num(key) + " 的第 " + Num(r + 1) + " 行与第 " + Num(first + 1) + " 行重复";
        }
        seen.set(point);
        for (int s = 1; s <= kCoverSlotCount; ++s) {
            const int g = CoverRowGroup(rows[r], s);
            const int max = CoverSlotGroups(a, b, s);
            if (g < 1 || g > max)
                return "组合类型 " + Num(key) + " 的第 " + Num(r + 1) + " 行第 " + Num(s) + " 位的分组号 " +
                       Num(g) + " 不在 1.." + Num(max) + " 之内";
        }
    }
    return {};
}

namespace {

// Marks in `covered` (indexed by the low 16 bits of a row word) every vector that differs from
// `row` in at most `left` of the slots from `slot` on, slots 1..n being the ones of more than one group.
void MarkBall(uint32_t row, int slot, int n, int left, const int* groups, std::bitset<1u << 16>& covered) {
    covered.set(row & 0xFFFFu);
    if (left == 0) return;
    for (int s = slot; s <= n; ++s) {
        const int own = CoverRowGroup(row, s);
        for (int g = 1; g <= groups[s - 1]; ++g) {
            if (g == own) continue;
            const uint32_t other = (row & ~(3u << (2 * s - 2))) | (static_cast<uint32_t>(g) << (2 * s - 2));
            MarkBall(other, s + 1, n, left - 1, groups, covered);
        }
    }
}

}  // namespace

std::string CheckCoverRadius(uint32_t key, const std::vector<uint32_t>& rows, int misses) {
    int a = 0, b = 0;
    if (!CoverShapeOfKey(key, a, b)) return "组合类型 " + Num(key) + " 不是 2^a×3^b（a+b≤8）的形式";
    const int n = a + b;
    int groups[kCoverSlotCount];
    for (int s = 1; s <= kCoverSlotCount; ++s) groups[s - 1] = CoverSlotGroups(a, b, s);
    // Balls of radius `misses` around the rows; a radius of n or more covers everything from one row.
    std::bitset<1u << 16> covered;
    for (uint32_t row : rows) MarkBall(row, 1, n, std::min(misses, n), groups, covered);
    // Every vector of the shape, slots 1..n counting like an odometer, the single-way slots at 1.
    int g[kCoverSlotCount];
    for (int& v : g) v = 1;
    for (;;) {
        const uint32_t point = CoverRowOfGroups(g);
        if (!covered.test(point & 0xFFFFu)) {
            std::string text;
            for (int s = 0; s < n; ++s) text += static_cast<char>('0' + g[s]);
            return "组合类型 " + Num(key) + " 的 " + Num(rows.size()) + " 行不能覆盖分组 " + text + "（允许错 " +
                   Num(misses) + " 位）";
        }
        int s = 0;
        while (s < n && g[s] == groups[s]) g[s++] = 1;
        if (s == n) break;
        ++g[s];
    }
    return {};
}

bool TCoverTable::Fail(std::string text) {
    bytes_.clear();
    entries_.clear();
    loaded_ = false;
    fault_ = text;
    message_ = "对不起，缩水库文件" + (name_.empty() ? std::string() : "“" + name_ + "”") + "已损坏：" + text + "！";
    return false;
}

bool TCoverTable::LoadFromFile(const std::string& path) {
    name_ = std::filesystem::path(path).filename().string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        bytes_.clear();
        entries_.clear();
        loaded_ = false;
        message_ = fault_ = "对不起，缩水库文件丢失！";
        return false;
    }
    std::string bytes, err;
    if (!ReadRegularFile(path, kMaxCoverTableBytes, bytes, err)) {
        bytes_.clear();
        entries_.clear();
        loaded_ = false;
        message_ = fault_ = err;
        return false;
    }
    const int misses = CoverMissesOfFile(path);
    if (misses == 0) return Fail("文件名不是 yxb.dll、xeq.dll 或 zizi.dll");
    return Load(std::move(bytes), misses);
}

bool TCoverTable::LoadFromBytes(std::string bytes, int misses) {
    name_.clear();
    return Load(std::move(bytes), misses);
}

bool TCoverTable::Load(std::string bytes, int misses) {
    bytes_ = std::move(bytes);
    entries_.clear();
    message_.clear();
    fault_.clear();
    loaded_ = false;
    const uint64_t size = bytes_.size();
    if (size < static_cast<uint64_t>(kCoverIndexEnd))
        return Fail("文件长度 " + Num(size) + " 字节，不足以容纳 " + Num(kCoverIndexEnd) + " 字节的文件头和索引");

    std::set<uint32_t> seen;
    std::vector<uint32_t> rows;
    for (int i = 0; i < kCoverIndexMax; ++i) {
        const size_t at = kCoverHeaderSize + static_cast<size_t>(i) * kCoverIndexEntrySize;
        TCoverIndexEntry e;
        e.Key = GetU32(bytes_, at);
        e.RowCount = GetU32(bytes_, at + 4);
        e.RowOffset = GetU32(bytes_, at + 8);
        e.Unused = GetU32(bytes_, at + 12);
        if (e.Key == 0) continue;
        const std::string where = "索引项 " + Num(i + 1) + "（组合类型 " + Num(e.Key) + "）";
        int a = 0, b = 0;
        if (!CoverShapeOfKey(e.Key, a, b)) return Fail(where + "的组合类型不是 2^a×3^b（a+b≤8）的形式");
        if (!seen.insert(e.Key).second) return Fail(where + "的组合类型重复出现");
        if (e.RowCount == 0) return Fail(where + "没有任何行");
        if (e.RowOffset == 0) return Fail(where + "的行偏移为 0（偏移从 1 起算）");
        const uint64_t first = static_cast<uint64_t>(e.RowOffset) - 1;
        const uint64_t end = first + 4ull * e.RowCount;
        if (first < static_cast<uint64_t>(kCoverIndexEnd) || end > size)
            return Fail(where + "的行（字节 " + Num(first) + ".." + Num(end) + "）超出文件数据区（" +
                        Num(kCoverIndexEnd) + ".." + Num(size) + "）");
        rows.resize(e.RowCount);
        for (uint32_t r = 0; r < e.RowCount; ++r) rows[r] = GetU32(bytes_, first + 4ull * r);
        std::string bad = CheckCoverRows(e.Key, rows);
        if (bad.empty() && misses > 0) bad = CheckCoverRadius(e.Key, rows, misses);
        if (!bad.empty()) return Fail(where + "：" + bad);
        entries_.push_back(e);
    }
    loaded_ = true;
    return true;
}

const TCoverIndexEntry* TCoverTable::Find(uint32_t key) const {
    if (key == 0) return nullptr;
    for (const auto& e : entries_)
        if (e.Key == key) return &e;
    return nullptr;
}

bool TCoverTable::GetRows(uint32_t key, std::vector<uint32_t>& rows) const {
    rows.clear();
    const TCoverIndexEntry* e = Find(key);
    if (!e) return false;
    // Bounds were checked on load.
    const size_t first = static_cast<size_t>(e->RowOffset) - 1;
    rows.resize(e->RowCount);
    for (uint32_t r = 0; r < e->RowCount; ++r) rows[r] = GetU32(bytes_, first + 4ull * r);
    return true;
}

std::string BuildCoverTable(const std::vector<TCoverShapeRows>& shapes, std::string_view header,
                            std::string* error) {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return std::string();
    };
    if (shapes.size() > static_cast<size_t>(kCoverIndexMax))
        return fail(Num(shapes.size()) + " 个组合类型超过索引上限 " + Num(kCoverIndexMax));
    size_t total = 0;
    std::set<uint32_t> seen;
    for (const auto& s : shapes) {
        if (!seen.insert(s.Key).second) return fail("组合类型 " + Num(s.Key) + " 重复");
        if (s.Rows.empty()) return fail("组合类型 " + Num(s.Key) + " 没有任何行");
        std::string bad = CheckCoverRows(s.Key, s.Rows);
        if (!bad.empty()) return fail(bad);
        total += s.Rows.size();
    }
    std::string out(kCoverIndexEnd + 4 * total, '\0');
    for (size_t i = 0; i < header.size() && i < static_cast<size_t>(kCoverHeaderSize); ++i) out[i] = header[i];
    size_t next = kCoverIndexEnd;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const size_t at = kCoverHeaderSize + i * kCoverIndexEntrySize;
        PutU32(out, at, shapes[i].Key);
        PutU32(out, at + 4, static_cast<uint32_t>(shapes[i].Rows.size()));
        PutU32(out, at + 8, static_cast<uint32_t>(next + 1));
        PutU32(out, at + 12, 0);
        for (uint32_t row : shapes[i].Rows) {
            PutU32(out, next, row);
            next += 4;
        }
    }
    if (error) error->clear();
    return out;
}

bool WriteCoverTable(const std::string& path, const std::vector<TCoverShapeRows>& shapes,
                     std::string_view header, std::string* error) {
    std::string err;
    const std::string bytes = BuildCoverTable(shapes, header, &err);
    if (bytes.empty()) {
        if (error) *error = err;
        return false;
    }
    std::string why;
    if (!WriteFileAtomic(path, bytes, &why)) {
        if (error) *error = "无法写入 " + path + "：" + why;
        return false;
    }
    if (error) error->clear();
    return true;
}

}  // namespace qzd
