#pragma once
// Cover tables ("matrices") for standard shrink: reading, checking and writing the table files
// of the Matrix folder ("yxb.dll" misses 1, "xeq.dll" misses 2, "zizi.dll" misses 3).
//
// File layout, every integer 32-bit little-endian:
//   offset 0            32 bytes  header (free text; never interpreted by the reader)
//   offset 32           16 x 119  index: { shape key, row count, row offset, unused }
//   (row offset - 1)    4 x rows  one word per row
// The row offset counts from 1 (the first byte of the file is offset 1). Index entries with key 0
// are empty. The shape key of a bet with a two-way and b three-way positions is 2^a * 3^b.
// In a row word slot s (1..8) occupies bits 2s-2 and 2s-1 and holds the group number of the
// position that got slot s: slots 1..b are the three-way positions (group 1..3), slots
// b+1..b+a the two-way positions (group 1..2) and the remaining slots the single-way positions
// (group 1). Bits 16..31 are never read.
//
// A table is checked completely when it is loaded: a file shorter than its index, an entry whose
// key is not a shape of eight positions, whose rows lie outside the file or hold a group number
// outside the range of their slot, or a key that appears twice, makes the whole file rejected
// with a message naming the fault. Nothing is ever read outside the loaded bytes. A table read for
// its misses k (every table file is) is also checked to be a cover: every group vector of each
// shape lies within k slots of one of its rows, which is the guarantee the shrink gives; a damaged
// table (a flipped bit) fails that check and is refused by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qzd {

constexpr int kCoverHeaderSize = 32;
constexpr int kCoverIndexMax = 119;
constexpr int kCoverIndexEntrySize = 16;
constexpr int kCoverIndexEnd = kCoverHeaderSize + kCoverIndexMax * kCoverIndexEntrySize;  // 1936
constexpr int kCoverSlotCount = 8;

// Misses 1..3 -> "yxb.dll", "xeq.dll", "zizi.dll"; anything else -> "".
const char* CoverFileName(int misses);
// The misses of a table file name (the last part of a path, any case); 0 when it is none of them.
int CoverMissesOfFile(std::string_view path);
// Largest table file read: 119 shapes of at most 3^8 rows each take about 3 MiB.
constexpr std::size_t kMaxCoverTableBytes = 8u << 20;
// Cover text -> type: "中8保6" 2, "中8保5" 3, any other text 1.
int CoverTypeOfText(std::string_view coverText);

// 2^twoWay * 3^threeWay; 0 when the counts are negative or add up to more than 8.
uint32_t CoverShapeKey(int twoWay, int threeWay);
// Splits a key into its counts; false when the key is not 2^a * 3^b with a + b <= 8.
bool CoverShapeOfKey(uint32_t key, int& twoWay, int& threeWay);
// Number of groups a slot (1..8) has in the shape: 3, 2 or 1.
int CoverSlotGroups(int twoWay, int threeWay, int slot);

// Group number (0..3) that slot s (1..8) of a row word holds.
inline int CoverRowGroup(uint32_t row, int slot) { return static_cast<int>((row >> (2 * slot - 2)) & 3u); }
// Row word of the group numbers g[0..7] of slots 1..8.
uint32_t CoverRowOfGroups(const int* groups /*8 entries*/);

struct TCoverIndexEntry {
    uint32_t Key = 0;
    uint32_t RowCount = 0;
    uint32_t RowOffset = 0;  // counted from 1
    uint32_t Unused = 0;
};

// Empty when every row of the shape holds group numbers within its slots; otherwise a message
// naming the first bad row and slot.
std::string CheckCoverRows(uint32_t key, const std::vector<uint32_t>& rows);
// Empty when every group vector of the shape lies within `misses` slots of a row (the rows passed
// CheckCoverRows); otherwise a message naming the first vector left uncovered.
std::string CheckCoverRadius(uint32_t key, const std::vector<uint32_t>& rows, int misses);

class TCoverTable {
public:
    // Loads and checks a table file, as a cover for the misses its name stands for. On failure the
    // table is empty and Message() tells why.
    bool LoadFromFile(const std::string& path);
    // Loads and checks table bytes; misses 1..3 also checks them as a cover, 0 only their layout.
    bool LoadFromBytes(std::string bytes, int misses = 0);

    const std::string& Message() const { return message_; }
    // The fault alone, without the file name around it ("" when loaded).
    const std::string& Fault() const { return fault_; }
    bool IsLoaded() const { return loaded_; }
    // The non-empty index entries in file order.
    const std::vector<TCoverIndexEntry>& Entries() const { return entries_; }

    // First index entry with this key (the index is read in order), or nullptr.
    const TCoverIndexEntry* Find(uint32_t key) const;
    // Rows of the shape key; false (rows cleared) when the key is not in the index.
    bool GetRows(uint32_t key, std::vector<uint32_t>& rows) const;

private:
    bool Load(std::string bytes, int misses);
    bool Fail(std::string text);

    std::string bytes_;
    std::vector<TCoverIndexEntry> entries_;
    std::string message_;
    std::string fault_;
    std::string name_;
    bool loaded_ = false;
};

struct TCoverShapeRows {
    uint32_t Key = 0;
    std::vector<uint32_t> Rows;
};

// Builds the bytes of a table file: header text (cut to 32 bytes, zero padded), index entries in
// the given order, then the rows of each shape in the same order. Returns an empty string and sets
// *error when there are more than 119 shapes, a key is invalid or repeated, a shape has no rows,
// or a row fails CheckCoverRows.
std::string BuildCoverTable(const std::vector<TCoverShapeRows>& shapes, std::string_view header,
                            std::string* error = nullptr);
// BuildCoverTable, then writes the file (temporary file and rename).
bool WriteCoverTable(const std::string& path, const std::vector<TCoverShapeRows>& shapes,
                     std::string_view header, std::string* error = nullptr);

}  // namespace qzd
