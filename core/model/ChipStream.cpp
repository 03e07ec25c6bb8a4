/*
 * Holds a result set as one byte buffer: a header of kChipHeadSize bytes, whose first four
 * little-endian 32-bit fields are the line total, record count, record size and compound count,
 * followed by fixed-size records of one code mask per position. The public counters mirror that
 * header: methods that change records end with UpdateHead, and ReadHead goes the other way when a
 * buffer is taken over whole. The file format is chosen by extension, and the formatted, media and
 * odds parts go through static hook tables that do nothing until assigned. CombineResult,
 * UnCombineResult and Sort build the new record list aside and only then replace the buffer.
 */
#include "model/ChipStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "model/ChipText.h"
#include "model/LineExpand.h"
#include "model/LotteryGlobals.h"
#include "shell/Encoding.h"
#include "shell/RegularFile.h"
#include "shell/TextFile.h"

namespace qzd {

namespace {

// Little-endian whatever the host, so a file has the same bytes everywhere; GetInt32 reads that
// order back.
void PutInt32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t GetInt32(const uint8_t* p) {
    uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                 (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(u);
}

// Header fields are 32-bit; totals are counted in 64 bits and stored modulo 2^32.
int32_t To32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Blanks and control characters at both ends removed.
std::string_view TrimBlanks(std::string_view s) {
    // Every byte at or below the space counts as blank, so tabs, CR and other control bytes are
    // cut; bytes of multibyte text are above 0x7F as unsigned and stay.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

std::string LowerExt(const std::string& name) {
    // The extension keeps its dot, and only ASCII letters are lowered: "A.TXT" gives ".txt", and a
    // name without one gives "", which falls to the binary format.
    std::string ext = std::filesystem::path(name).extension().string();
    for (auto& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// Keys of one merge pass mapped to the first index seen with that key (open addressing, linear
// probing). K is the packed record type: 32 bits (a nibble per position) or 64 bits (a byte).
template <typename K>
class TFirstIndexTable {
public:
    // The capacity is a power of two, at least 16 and at least twice n (n = 100 gives 256). A pass
    // that adds n keys therefore fills at most half the slots, so a probe always reaches an empty
    // one. Index -1 marks an empty slot.
    void Reset(size_t n) {
        size_t cap = 16;
        while (cap < n * 2) cap <<= 1;
        slots_.assign(cap, TSlot{0, -1});
        mask_ = cap - 1;
    }
    // The index stored for key; stores index and returns -1 when there is none yet.
    int FindOrAdd(K key, int index) {
        // The product's bits from 40 upward, masked to the capacity, pick the home slot; a
        // collision walks to the next slot, wrapping through mask_.
        size_t h = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 40) & mask_;
        while (true) {
            TSlot& s = slots_[h];
            if (s.Index < 0) {
                s.Key = key;
                s.Index = index;
                return -1;
            }
            // An equal key keeps the index stored first, so the earliest index of a key always
            // wins.
            if (s.Key == key) return s.Index;
            h = (h + 1) & mask_;
        }
    }

private:
    struct TSlot {
        K Key;
        int32_t Index;
    };
    std::vector<TSlot> slots_;
    size_t mask_ = 0;
};

// Working memory of the merge, kept per thread so that repeated merges do not pay for fresh
// pages every time.
template <typename K>
struct TCombineScratch {
    // Recs holds the current records and Next the compacted ones; Side, Removed and Slot are
    // per-index arrays of one pass, resized to the record count each time.
    std::vector<K> Recs, Next;
    std::vector<uint8_t> Side, Removed;
    std::vector<int> Slot;
    TFirstIndexTable<K> Table;
};

template <typename K>
TCombineScratch<K>& CombineScratch() {
    // There is one instance per thread and per K; the vectors keep their capacity after a merge,
    // so the memory stays held until the thread ends.
    thread_local TCombineScratch<K> scratch;
    return scratch;
}

// The merge passes on packed records, W bits per position (records in w.Recs). Returns false
// when cancelled.
//
// For each position p, records equal on the other seven positions are joined: walking down from
// the last record, a record equal to an earlier one is merged into the nearest earlier one, and
// the last record moves into its slot. Within one pass no record is compared at a slot a move has
// written (a move only fills the slot being left, and comparisons only look at lower slots), so:
// - a record is removed exactly when an equal record stands before it in the array as the pass
//   found it, and the chain of merges ends in the first record of its key, which collects the
//   masks of the whole group;
// - the order that remains is that of replaying "move the last into the removed slot" for the
//   removed indices in descending order.
template <typename K, int W>
bool CombinePasses(TCombineScratch<K>& w, int n0, IProgress& progress) {
    // The low W bits are set: 15 for nibbles, 255 for bytes.
    constexpr K kField = static_cast<K>((K{1} << W) - 1);
    for (int p = 0; p < kPosCount; ++p) {
        const int n = static_cast<int>(w.Recs.size());
        const int shift = p * W;
        // The key for pass p is the record with position p set to kFullMask, so records that
        // differ only at p share a key, while the other seven positions must match exactly.
        const K keep = static_cast<K>(~(kField << shift));
        const K full = static_cast<K>(K{kFullMask} << shift);
        w.Side.resize(n);
        w.Removed.resize(n);
        w.Slot.resize(n);
        w.Table.Reset(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const K r = w.Recs[i];
            const uint8_t mask = static_cast<uint8_t>((r >> shift) & kField);
            // first < 0 means i opens its key and keeps its own mask in Side. Otherwise i is
            // removed and its mask is ORed into the first record's, which ends up holding the
            // union of the group.
            const int first = w.Table.FindOrAdd(static_cast<K>((r & keep) | full), i);
            w.Slot[i] = i;
            if (first < 0) {
                w.Side[i] = mask;
                w.Removed[i] = 0;
            } else {
                w.Side[first] |= mask;
                w.Removed[i] = 1;
            }
        }
        // Each removed index, from high to low, takes the source of the current last slot. Take n
        // = 4 with 1 and 3 removed: a = 3 takes Slot[3] and m becomes 3, then a = 1 takes Slot[2]
        // = 2 and m becomes 2, which leaves records 0 and 2. Index 0 is never removed, so the walk
        // stops at 1.
        int m = n;
        for (int a = n - 1; a >= 1; --a) {
            if (a % 500 == 0) {
                // The part for pass p climbs towards (p + 1)·n0 as a falls, within the maximum of
                // n0·kPosCount set by the caller.
                progress.SetPos(static_cast<int64_t>(p + 1) * n0 - a);
                progress.ProcessMessages();
                if (progress.IsCancelled()) return false;
            }
            if (!w.Removed[a]) continue;
            w.Slot[a] = w.Slot[m - 1];
            --m;
        }
        w.Next.resize(static_cast<size_t>(m));
        for (int i = 0; i < m; ++i) {
            const int id = w.Slot[i];
            // Every kept index is the first of its key, so Side[id] is the union of its group and
            // replaces position p; the other positions come unchanged.
            w.Next[i] = static_cast<K>((w.Recs[id] & keep) | (static_cast<K>(w.Side[id]) << shift));
        }
        // The next pass runs on the merged set, and the old vector is reused as Next.
        w.Recs.swap(w.Next);
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------------------------------------
// TChipStreamBase

TChipStreamBase::TChipStreamBase(const std::string& fileName) : fileName_(fileName) {
    // Init sets the counters, and the buffer starts as an all-zero header. An existing file is
    // read as binary; when that read fails, the buffer stays header-only and lastError_ says why.
    // UpdateHead then writes the counters into the header in either case.
    Init();
    buf_.assign(kChipHeadSize, 0);
    std::error_code ec;
    if (!fileName.empty() && std::filesystem::exists(fileName, ec)) LoadBinaryFile(fileName);
    UpdateHead();
}

void TChipStreamBase::Init() {
    LineTotal = 0;
    RecordCount = 0;
    CompoundIndicator = 0;
    RecordSize = kChipRecordSize;
    std::memset(Reserved, 0, sizeof Reserved);
}

void TChipStreamBase::SetChipID(int64_t index) {
    // index may equal RecordCount, which is the position just after the last record where
    // WriteChip appends; pos_ is a byte offset into buf_.
    if (index < 0 || index > RecordCount) throw EChipRange();
    pos_ = kChipHeadSize + index * kChipRecordSize;
}

bool TChipStreamBase::ReadChip(TBinChipF& rec) {
    // Returns false at the end of the buffer or with a negative position; the position only moves
    // on a successful read.
    if (pos_ < 0 || pos_ + kChipRecordSize > static_cast<int64_t>(buf_.size())) return false;
    std::memcpy(rec.data(), buf_.data() + pos_, kChipRecordSize);
    pos_ += kChipRecordSize;
    return true;
}

void TChipStreamBase::WriteChip(const TBinChipF& rec) {
    // Grows the buffer as needed but leaves RecordCount, the totals and the header alone;
    // StatResultLineCount and UpdateHead bring them up to date afterwards.
    if (pos_ + kChipRecordSize > static_cast<int64_t>(buf_.size())) buf_.resize(pos_ + kChipRecordSize, 0);
    std::memcpy(buf_.data() + pos_, rec.data(), kChipRecordSize);
    pos_ += kChipRecordSize;
}

void TChipStreamBase::UpdateHead() {
    if (buf_.size() < static_cast<size_t>(kChipHeadSize)) buf_.resize(kChipHeadSize, 0);
    uint8_t* p = buf_.data();
    // The fields go at offsets 0, 4, 8 and 12, then the reserved bytes from 16.
    PutInt32(p, To32(LineTotal));
    PutInt32(p + 4, RecordCount);
    PutInt32(p + 8, RecordSize);
    PutInt32(p + 12, CompoundIndicator);
    std::memcpy(p + 16, Reserved, sizeof Reserved);
}

// Takes the counters from the header as stored, without checking them against the records.
void TChipStreamBase::ReadHead() {
    const uint8_t* p = buf_.data();
    LineTotal = GetInt32(p);  // callers that load a file recount it from the records
    RecordCount = GetInt32(p + 4);
    RecordSize = GetInt32(p + 8);
    CompoundIndicator = GetInt32(p + 12);
    std::memcpy(Reserved, p + 16, sizeof Reserved);
}

int TChipStreamBase::StatResultLineCount() {
    int size = RecordSize > 0 ? RecordSize : kChipRecordSize;
    // Counts the bytes after the header divided by the record size, dropping any remainder: a
    // header plus 20 bytes at size 8 gives 2. A record size of 0 or less counts as
    // kChipRecordSize, and a buffer shorter than the header gives 0.
    RecordCount = static_cast<int32_t>((static_cast<int64_t>(buf_.size()) - kChipHeadSize) / size);
    if (RecordCount < 0) RecordCount = 0;
    return RecordCount;
}

void TChipStreamBase::Clear() {
    // Back to an empty header; RecordSize and Reserved keep their values, and UpdateHead writes
    // them again.
    buf_.assign(kChipHeadSize, 0);
    pos_ = 0;
    LineTotal = 0;
    RecordCount = 0;
    CompoundIndicator = 0;
    UpdateHead();
}

int TChipStreamBase::FGetPageCount() const {
    if (RecordCount <= 0) return 0;
    // Rounded up: kPageSize + 1 records give 2 pages, and no records give none.
    return (RecordCount + kPageSize - 1) / kPageSize;
}

bool TChipStreamBase::IsResultExists(bool warn) const {
    // Goes by the line total, not the record count; the warning is only sent when asked for and a
    // sink has been set.
    if (LineTotal > 0) return true;
    if (warn && WarningSink()) WarningSink()(kMsgResultEmpty);
    return false;
}

MessageFunc& TChipStreamBase::WarningSink() {
    // One sink serves every stream, and it is empty until something assigns it.
    static MessageFunc sink;
    return sink;
}

void TChipStreamBase::LoadStandardResultFile(const std::vector<std::string>& lines, TStrArrayChip& singles,
                                             TStrArrayChip& compounds, int /*width*/,
                                             std::vector<TSkippedLine>* skipped) {
    // What a line is follows from what it holds, not from its length: "0123012*" has eight
    // characters and still stands for four lines.
    for (size_t i = 0; i < lines.size(); ++i) {
        // Blank lines are passed over without being listed. A line that ReadChecked refuses is
        // listed with its 1-based index in lines and its trimmed text.
        std::string_view line = TrimBlanks(lines[i]);
        if (line.empty()) continue;
        TBinChipF rec;
        if (!ChipText::ReadChecked(line, rec)) {
            if (skipped) skipped->push_back({static_cast<int>(i + 1), std::string(line)});
            continue;
        }
        // IsSingleLine on the parsed record picks the list; the text kept is the trimmed line as
        // written.
        if (IsSingleLine(rec))
            singles.emplace_back(line);
        else
            compounds.emplace_back(line);
    }
}

// Five skipped lines with shown = 3 give the count line with 5, three quoted entries and a closing
// ellipsis line. An entry whose Line is 0 comes without a line number.
std::string SkippedLinesText(const std::vector<TSkippedLine>& skipped, size_t shown) {
    if (skipped.empty()) return {};
    std::string text = "跳过了 " + std::to_string(skipped.size()) + " 行无法识别的内容：";
    for (size_t i = 0; i < skipped.size() && i < shown; ++i) {
        text += "\r\n";
        if (skipped[i].Line > 0) text += "第 " + std::to_string(skipped[i].Line) + " 行：";
        text += "“" + QuoteForMessage(skipped[i].Text) + "”";
    }
    if (skipped.size() > shown) text += "\r\n……";
    return text;
}

TRecordTotals CountRecords(const TBinChipF* recs, size_t count) {
    TRecordTotals t;
    for (size_t i = 0; i < count; ++i) {
        // A record of more than one line counts as a compound.
        const int64_t n = RecordLineCount(recs[i]);
        t.Lines += n;
        if (n > 1) ++t.Compounds;
    }
    return t;
}

TResultFileFormat ResultFileFormatForPath(const std::string& path) {
    const std::string ext = LowerExt(path);
    // The match is on the lowered extension, so ".TXT" is text too; any other extension, or none,
    // means binary.
    if (ext == ".txt" || ext == ".zc") return TResultFileFormat::Text;
    if (ext == ".jsm") return TResultFileFormat::Media;
    return TResultFileFormat::Binary;
}

bool IsWritableResultFormat(TResultFileFormat format) { return format != TResultFileFormat::Media; }

const std::vector<TResultFileType>& WritableResultFileTypes() {
    // Media files can be read but are not offered for writing.
    static const std::vector<TResultFileType> types{
        {TResultFileFormat::Binary, "投注结果文件", "*.zsf"},
        {TResultFileFormat::Text, "投注结果文本文件", "*.txt *.zc"},
    };
    return types;
}

void TChipStreamBase::ResizeRecords(int64_t count) {
    // Truncates or zero-fills the records and sets RecordCount; the header and the totals are left
    // to the caller.
    buf_.resize(kChipHeadSize + static_cast<size_t>(count) * kChipRecordSize);
    RecordCount = static_cast<int32_t>(count);
}

std::string TChipStreamBase::CheckBinary(const std::string& bytes, int64_t& lineTotal) {
    lineTotal = 0;
    // Checks run from the header to the records, and the first failure is returned: short file,
    // record size, partial record, count mismatch, then each record in turn.
    if (bytes.size() < static_cast<size_t>(kChipHeadSize)) return "结果文件不足 32 字节，没有完整的文件头。";
    const uint8_t* head = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t count = GetInt32(head + 4);
    const int32_t recSize = GetInt32(head + 8);
    const int32_t compound = GetInt32(head + 12);
    const uint64_t body = bytes.size() - kChipHeadSize;
    if (recSize != kChipRecordSize) return "结果文件的记录长度不是 8 字节。";
    if (body % kChipRecordSize != 0) return "结果文件的长度不是整数条记录。";
    // The stored count must match the body exactly, so a body of 24 bytes needs a count of 3.
    if (count < 0 || static_cast<uint64_t>(count) != body / kChipRecordSize)
        return "结果文件头的记录数与文件长度不符。";
    const uint8_t* recs = head + kChipHeadSize;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* r = recs + static_cast<size_t>(i) * kChipRecordSize;
        int64_t n = 1;
        for (int p = 0; p < kPosCount; ++p) {
            // A zero mask would be a position with no code, and a bit above kFullMask a code
            // outside 0..3.
            if (r[p] == 0)
                return "第 " + std::to_string(i + 1) + " 条记录的第 " + std::to_string(p + 1) + " 位是空的（没有任何号码）。";
            if (r[p] > kFullMask)
                return "第 " + std::to_string(i + 1) + " 条记录的第 " + std::to_string(p + 1) + " 位含有 0～3 以外的号码。";
            // A record's lines are the product of its code counts: masks with 2, 3 and six times 1
            // bit give 6.
            n *= BitCount(r[p]);
        }
        lineTotal += n;
        // Only a header that claims no compounds is compared with the records; a nonzero field is
        // not compared, and the loader recounts it.
        if (compound == 0 && n > 1)
            return "文件头标明没有复式，第 " + std::to_string(i + 1) + " 条记录却是复式。";
    }
    return "";
}

bool TChipStreamBase::LoadBinaryFile(const std::string& name) {
    lastError_.clear();
    std::string bytes, err;
    // Reads only a regular file of at most kMaxBinaryResultBytes; any failure leaves the stream as
    // it was.
    if (!ReadRegularFile(name, kMaxBinaryResultBytes, bytes, err)) {
        lastError_ = err;
        return false;
    }
    // The whole file is checked before the stream takes it; the line total is the records' own.
    int64_t lines = 0;
    std::string why = CheckBinary(bytes, lines);
    if (!why.empty()) {
        lastError_ = why;
        return false;
    }
    buf_.assign(bytes.begin(), bytes.end());
    pos_ = 0;
    // ReadHead takes RecordCount and RecordSize from the checked header. LineTotal and
    // CompoundIndicator are then recounted from the records and written back, so the header agrees
    // with the records whatever totals the file stored.
    ReadHead();
    const TRecordTotals totals = CountRecords(Records(), static_cast<size_t>(RecordCount));
    LineTotal = totals.Lines;
    CompoundIndicator = totals.Compounds;
    UpdateHead();
    return true;
}

// ------------------------------------------------------------------------------------------
// TChipStream

TChipStream::TChipStream(const std::string& fileName) : TChipStreamBase(fileName) {
    if (fileName.empty()) return;
    const TChipStream* source = nullptr;
    // A name equal to the global result or filtered-result file name takes a copy of that stream's
    // buffer and counters, replacing what the base constructor read from disk; source != this
    // skips a copy from itself.
    if (ResultChips && fileName == ResultFileName)
        source = ResultChips;
    else if (FltResultChips && fileName == FltResultFileName)
        source = FltResultChips;
    if (source && source != this) {
        buf_ = source->buf_;
        pos_ = 0;
        ReadHead();
        lastError_.clear();
    }
}

void TChipStream::AppendRecords(const TBinChipF* recs, size_t count) {
    // Copies count records after the current end. RecordCount grows modulo 2^32 through To32, and
    // LineTotal, CompoundIndicator and the header are left to the caller.
    size_t old = buf_.size();
    buf_.resize(old + count * kChipRecordSize);
    if (count) std::memcpy(buf_.data() + old, recs, count * kChipRecordSize);
    RecordCount = To32(static_cast<int64_t>(RecordCount) + static_cast<int64_t>(count));
}

int64_t TChipStream::AddBin(const TBinChipF& rec) {
    // The record's lines join the total, a compound raises the compound count, and the header is
    // rewritten.
    int64_t lines = RecordLineCount(rec);
    AppendRecords(&rec, 1);
    LineTotal += lines;
    if (lines > 1) ++CompoundIndicator;
    UpdateHead();
    return lines;
}

// The text is read with ChipText::Read, without the check that ReadChecked makes.
int64_t TChipStream::Add(std::string_view text) { return AddBin(ChipText::Read(text)); }

// The index is ignored, and the record is appended at the end.
int64_t TChipStream::Insert(int /*index*/, std::string_view text) { return Add(text); }

int64_t TChipStream::Delete(int first, int last) {
    // The range is inclusive, and first > last deletes nothing without a range check. Delete(2, 4)
    // removes three records, shifts the rest down with memmove (the ranges overlap), subtracts
    // their lines and compounds, and shrinks the buffer.
    if (first > last) return 0;
    if (first < 0 || last >= RecordCount) throw EChipRange();
    TBinChipF* recs = Records();
    int64_t removed = 0;
    for (int i = first; i <= last; ++i) {
        int64_t lines = RecordLineCount(recs[i]);
        removed += lines;
        if (lines > 1) --CompoundIndicator;
    }
    int count = last - first + 1;
    std::memmove(recs + first, recs + last + 1, static_cast<size_t>(RecordCount - last - 1) * kChipRecordSize);
    LineTotal -= removed;
    ResizeRecords(RecordCount - count);
    UpdateHead();
    return removed;
}

TBinChipF TChipStream::GetChip(int index) const {
    if (index < 0 || index >= RecordCount) throw EChipRange();
    return Records()[index];
}

std::string TChipStream::GetChipStr(int index) const { return ChipText::Bracket(GetChip(index)); }

void TChipStream::SetChip(int index, const TBinChipF& rec) {
    if (index < 0 || index >= RecordCount) throw EChipRange();
    Records()[index] = rec;
}

void TChipStream::SetChipStr(int index, std::string_view text) { SetChip(index, ChipText::Read(text)); }

TArrBinChipF TChipStream::GetAllChipBin() const {
    return TArrBinChipF(Records(), Records() + RecordCount);
}

void TChipStream::SetAllChipBin(const TArrBinChipF& recs, int64_t lineTotal) {
    SetAllChipBin(recs.data(), recs.size(), lineTotal);
}

void TChipStream::SetAllChipBin(const TBinChipF* recs, size_t count, int64_t lineTotal) {
    // Only the start pointer is tested. A source that starts inside the records is copied out
    // first, because resizing the buffer below would move or overwrite it.
    if (recs >= Records() && recs < Records() + RecordCount) {
        // Source inside our own buffer: copy first.
        TArrBinChipF copy(recs, recs + count);
        SetAllChipBin(copy.data(), copy.size(), lineTotal);
        return;
    }
    buf_.resize(kChipHeadSize);
    RecordCount = 0;
    AppendRecords(recs, count);
    // A negative lineTotal keeps LineTotal and CompoundIndicator as they were. Otherwise the total
    // is taken as given, and only the compound count is recounted.
    if (lineTotal >= 0) {
        LineTotal = lineTotal;
        CompoundIndicator = CountRecords(Records(), count).Compounds;
    }
    pos_ = 0;
    UpdateHead();
}

int TChipStream::GetAllChipStr(std::vector<std::string>& list, bool numbered) const {
    const TBinChipF* recs = Records();
    // Appends to list, so the count returned includes entries it already held; numbered entries
    // read "1=...", counting from 1.
    list.reserve(list.size() + static_cast<size_t>(RecordCount));
    char text[kMaxBracketTextLen];
    for (int i = 0; i < RecordCount; ++i) {
        size_t n = ChipText::WriteBracket(recs[i], text);
        if (numbered)
            list.push_back(std::to_string(i + 1).append(1, '=').append(text, n));
        else
            list.emplace_back(text, n);
    }
    return static_cast<int>(list.size());
}

void TChipStream::GetAllChipStr(std::vector<std::string>& singles, std::vector<std::string>& compounds,
                                int width) const {
    const TBinChipF* recs = Records();
    char text[kMaxBracketTextLen];
    for (int i = 0; i < RecordCount; ++i) {
        size_t n = ChipText::WriteBracket(recs[i], text);
        // The length of the bracket text decides: with width 8, an eight-code single stays a
        // single, and any longer text goes to compounds.
        if (static_cast<int>(n) > width)
            compounds.emplace_back(text, n);
        else
            singles.emplace_back(text, n);
    }
}

std::string TChipStream::GetAllChipStr(std::string_view separator) const {
    std::string out;
    // The reserve allows eight characters per record plus the separator; compound texts grow past
    // it.
    out.reserve(static_cast<size_t>(RecordCount) * (kPosCount + separator.size()));
    const TBinChipF* recs = Records();
    char text[kMaxBracketTextLen];
    for (int i = 0; i < RecordCount; ++i) {
        size_t n = ChipText::WriteBracket(recs[i], text);
        out.append(text, n);
        out.append(separator);
    }
    return out;
}

void TChipStream::SetAllChipStr(const std::vector<std::string>& list, int64_t lineTotal) {
    TArrBinChipF recs;
    recs.reserve(list.size());
    for (const auto& s : list) recs.push_back(ChipText::Read(s));
    SetAllChipBin(recs, lineTotal);
}

// Each piece between breaks becomes a record, empty pieces included: "a\r\n\r\nb" gives "a", ""
// and "b". A final piece without a break is added, and a trailing break adds nothing.
void TChipStream::SetAllChipStr(std::string_view text, int64_t lineTotal, std::string_view separator) {
    TArrBinChipF recs;
    recs.reserve(text.size() / (kPosCount + 2) + 1);
    auto add = [&recs](std::string_view piece) { recs.push_back(ChipText::Read(piece)); };
    if (separator == "\r\n" || separator.empty()) {
        // Lines end at CR LF, LF or CR.
        size_t i = 0, start = 0;
        while (i < text.size()) {
            char c = text[i];
            if (c == '\r' || c == '\n') {
                add(text.substr(start, i - start));
                // CR LF counts as one break, not two.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                start = i + 1;
            }
            ++i;
        }
        if (start < text.size()) add(text.substr(start));
    } else {
        size_t start = 0;
        // With any other separator the text is cut at each occurrence; a separator at the very end
        // leaves no empty last piece.
        while (start < text.size()) {
            size_t hit = text.find(separator, start);
            if (hit == std::string_view::npos) {
                add(text.substr(start));
                break;
            }
            add(text.substr(start, hit - start));
            start = hit + separator.size();
        }
    }
    SetAllChipBin(recs, lineTotal);
}

void TChipStream::GetChipStrByPage(std::vector<std::string>& list, int page) const {
    list.clear();
    // Pages count from 1, and page 0 or a page past the end gives an empty list. Each item is a
    // space, the 1-based record number, '=' and the bracket text.
    if (page < 1) return;
    int64_t first = static_cast<int64_t>(page - 1) * kPageSize;
    int64_t last = std::min<int64_t>(first + kPageSize, RecordCount);
    const TBinChipF* recs = Records();
    char text[kMaxBracketTextLen];
    for (int64_t i = first; i < last; ++i) {
        size_t n = ChipText::WriteBracket(recs[i], text);
        std::string item(1, ' ');
        item.append(std::to_string(i + 1)).append(1, '=').append(text, n);
        list.push_back(std::move(item));
    }
}

std::string TChipStream::GetChipCodeByResult() const {
    TBinChipF all{};
    const TBinChipF* recs = Records();
    // ORs the masks of every record per position, giving the codes used anywhere in the set as
    // comma text.
    for (int i = 0; i < RecordCount; ++i)
        for (int p = 0; p < kPosCount; ++p) all[p] |= recs[i][p];
    return ChipText::Comma(all);
}

// ------------------------------------------------------------------------------------------
// Files

bool TChipStream::SaveToFile(const std::string& name) {
    UpdateHead();
    lastError_.clear();
    // The extension picks the writer; the media format cannot be written and sets
    // kMsgMediaNotWritable.
    switch (ResultFileFormatForPath(name)) {
        case TResultFileFormat::Text: return SaveToTxtFile(name);
        case TResultFileFormat::Binary: return SaveToBinFile(name);
        case TResultFileFormat::Media: break;
    }
    lastError_ = kMsgMediaNotWritable;
    return false;
}

bool TChipStream::SaveToTxtFile(const std::string& name) const { return WriteTextFile(name, GetAllChipStr("\r\n"), true); }

bool TChipStream::SaveToBinFile(const std::string& name) {
    UpdateHead();
    // Writes the whole buffer, header first, after UpdateHead has matched the header to the
    // counters.
    return WriteFileAtomic(name, std::string_view(reinterpret_cast<const char*>(buf_.data()), buf_.size()));
}

int64_t TChipStream::LoadFromFile(const std::string& name) {
    lastError_.clear();
    std::error_code ec;
    // A missing file returns 0 with no error, while other failures return -1 with lastError_ set;
    // success returns the line total.
    if (!std::filesystem::exists(name, ec)) return 0;
    skipped_.clear();
    switch (ResultFileFormatForPath(name)) {
        case TResultFileFormat::Text: return LoadFromTxtFile(name);
        case TResultFileFormat::Media: return LoadFromMediaFile(name);
        case TResultFileFormat::Binary: break;
    }
    return LoadFromBinFile(name);
}

int64_t TChipStream::LoadFromBinFile(const std::string& name) {
    if (!LoadBinaryFile(name)) return -1;
    return LineTotal;
}

void TChipStream::SetSinglesAndCompounds(const TStrArrayChip& singles, const TStrArrayChip& compounds) {
    TArrBinChipF recs;
    recs.reserve(singles.size() + compounds.size());
    // Single lines first, then compound texts. A text that is not a bet of eight positions cannot
    // be read as one and is listed as skipped.
    for (const auto* list : {&singles, &compounds})
        for (const auto& s : *list) {
            TBinChipF r;
            if (ChipText::ReadChecked(s, r))
                recs.push_back(r);
            else
                skipped_.push_back({0, s});
        }
    // The buffer is rebuilt from the accepted records, and the totals are recounted from them.
    // Refused texts go onto skipped_, which this method does not clear.
    buf_.resize(kChipHeadSize);
    RecordCount = 0;
    AppendRecords(recs.data(), recs.size());
    const TRecordTotals totals = CountRecords(recs.data(), recs.size());
    LineTotal = totals.Lines;
    CompoundIndicator = totals.Compounds;
    pos_ = 0;
    UpdateHead();
}

namespace {
// A text result file read whole (only a regular file, at most kMaxTextResultBytes) and decoded.
// A NUL byte is never part of a text file: such a file is refused rather than read as no records.
bool ReadResultText(const std::string& name, std::string& text, std::string& err) {
    std::string bytes;
    if (!ReadRegularFile(name, kMaxTextResultBytes, bytes, err)) return false;
    if (bytes.find('\0') != std::string::npos) {
        err = kMsgResultNotText;
        return false;
    }
    text = DecodeText(bytes);
    return true;
}
}  // namespace

int64_t TChipStream::LoadFromTxtFile(const std::string& name) {
    lastError_.clear();
    skipped_.clear();
    std::string text;
    if (!ReadResultText(name, text, lastError_)) return -1;
    std::vector<std::string> lines = SplitLines(text);
    TStrArrayChip singles, compounds;
    std::vector<TSkippedLine> skipped;
    // A formatted report is known by its first line, which holds kFormatReportMarker or, trimmed,
    // equals kFormatReportTitle; any other file is read line by line as plain bet texts.
    const bool report = !lines.empty() && (lines.front().find(kFormatReportMarker) != std::string::npos ||
                                           TrimView(lines.front()) == kFormatReportTitle);
    if (report) {
        if (!LoadFromFormatTxtFile(lines, singles, compounds)) {
            if (lastError_.empty()) lastError_ = "无法读取格式化的投注结果文件。";
            return -1;
        }
    } else {
        LoadStandardResultFile(lines, singles, compounds, kPosCount, &skipped);
    }
    SetSinglesAndCompounds(singles, compounds);
    skipped.insert(skipped.end(), skipped_.begin(), skipped_.end());
    skipped_ = std::move(skipped);
    return LineTotal;
}

bool TChipStream::LoadFromFormatTxtFile(const std::vector<std::string>& lines, TStrArrayChip& singles,
                                        TStrArrayChip& compounds) {
    auto& hook = FileHooks().FormatReader;
    // Without a FormatReader hook a report cannot be read; when a hook is set, its own result
    // decides.
    if (!hook) {
        lastError_ = "不支持格式化的投注结果文件。";
        return false;
    }
    return hook(lines, singles, compounds);
}

int64_t TChipStream::LoadFromMediaFile(const std::string& name) {
    lastError_.clear();
    auto& hook = FileHooks().MediaReader;
    if (!hook) {
        lastError_ = "不支持媒体投注结果文件。";
        return -1;
    }
    std::string text;
    if (!ReadResultText(name, text, lastError_)) return -1;
    TStrArrayChip texts;
    if (!hook(SplitLines(text), texts)) {
        if (lastError_.empty()) lastError_ = "媒体投注结果文件格式错误。";
        return -1;
    }
    // The stream is cleared only after the hook has accepted the file. The texts are then added
    // one by one, and refused ones go to skipped_ without line numbers.
    Clear();
    for (const auto& t : texts) {
        TBinChipF r;
        if (ChipText::ReadChecked(t, r))
            AddBin(r);
        else
            skipped_.push_back({0, t});
    }
    return LineTotal;
}

bool TChipStream::SaveToTxtFileWithFormat(const std::string& name, const TResultFormat& format) const {
    auto& hook = FileHooks().FormatWriter;
    // Without a FormatWriter hook nothing is written, and the result is false.
    if (!hook) return false;
    return hook(*this, name, format);
}

TArrMediaChip TChipStream::LoadMChipFromFile(const std::string& name) {
    auto& hook = FileHooks().MediaChipReader;
    if (!hook) return {};
    return hook(name);
}

TResultFileHooks& TChipStream::FileHooks() {
    // One hook table is shared by every stream.
    static TResultFileHooks hooks;
    return hooks;
}

// ------------------------------------------------------------------------------------------
// Combining and expanding

bool TChipStream::CombineResult(IProgress& outerProgress) {
    const int n0 = RecordCount;
    // Fewer than two records have nothing to merge.
    if (n0 < 2) return true;
    TThrottledProgress progress(outerProgress);
    progress.SetLabel(kMsgCombining);
    // There are eight passes over the records, hence n0 × kPosCount as the maximum.
    progress.SetMax(static_cast<int64_t>(n0) * kPosCount);

    const TBinChipF* src = Records();
    bool nibbles = true;
    // A single mask above kFullMask sends the whole set down the 64-bit path.
    for (int i = 0; i < n0 && nibbles; ++i)
        for (int p = 0; p < kPosCount; ++p)
            if (src[i][p] > kFullMask) nibbles = false;

    // The stream is only rewritten once every pass has run (a cancel leaves it untouched).
    if (nibbles) {
        // Every mask fits in four bits: a record packs into 32 bits.
        auto& w = CombineScratch<uint32_t>();
        w.Recs.resize(static_cast<size_t>(n0));
        for (int i = 0; i < n0; ++i) {
            uint32_t v = 0;
            for (int p = 0; p < kPosCount; ++p) v |= static_cast<uint32_t>(src[i][p]) << (4 * p);
            w.Recs[i] = v;
        }
        if (!CombinePasses<uint32_t, 4>(w, n0, progress)) return false;
        // The buffer is resized to the merged count only now, and each 4-bit field unpacks back
        // into one byte per position.
        ResizeRecords(static_cast<int64_t>(w.Recs.size()));
        TBinChipF* dst = Records();
        for (size_t i = 0; i < w.Recs.size(); ++i)
            for (int p = 0; p < kPosCount; ++p) dst[i][p] = static_cast<uint8_t>((w.Recs[i] >> (4 * p)) & 15);
    } else {
        auto& w = CombineScratch<uint64_t>();
        w.Recs.resize(static_cast<size_t>(n0));
        // The eight bytes go into one word as they lie. Each byte is one 8-bit field, every field
        // gets its pass, and the words are copied back the same way, so host byte order does not
        // change the result.
        std::memcpy(w.Recs.data(), src, static_cast<size_t>(n0) * kChipRecordSize);
        if (!CombinePasses<uint64_t, 8>(w, n0, progress)) return false;
        ResizeRecords(static_cast<int64_t>(w.Recs.size()));
        std::memcpy(Records(), w.Recs.data(), w.Recs.size() * kChipRecordSize);
    }
    // As SetAllChipBin with the line total kept.
    CompoundIndicator = CountRecords(Records(), static_cast<size_t>(RecordCount)).Compounds;
    progress.Flush();
    pos_ = 0;
    UpdateHead();
    return true;
}

std::string TChipStream::ExpansionTooLargeText(int64_t lines) {
    return "对不起，分解后共有 " + std::to_string(lines) + " 注，超过全部 " + std::to_string(kMaxExpandedLines) +
           " 注：投注结果中有重复的投注，不能分解！";
}

bool TChipStream::UncombineOneBinChip(const TBinChipF& rec, TArrBinChipF& out, int depth) {
    // Checked before anything is added: the lines already in out plus this record's expansion at
    // depth must stay within kMaxExpandedLines.
    if (static_cast<int64_t>(out.size()) + ExpandedLineCount(rec, depth) > kMaxExpandedLines) return false;
    ForEachLine(rec, [&out](const TBinChipF& line) { out.push_back(line); }, depth);
    return true;
}

bool TChipStream::UnCombineBinChip(const TBinChipF& rec) {
    const int64_t n = RecordLineCount(rec);
    // The compound record itself stays. Its lines are appended after it, LineTotal grows by their
    // count, and CompoundIndicator is not changed.
    if (static_cast<int64_t>(RecordCount) + n > kMaxExpandedLines) {
        lastError_ = ExpansionTooLargeText(RecordCount + n);
        return false;
    }
    TArrBinChipF lines;
    ForEachLine(rec, [&lines](const TBinChipF& line) { lines.push_back(line); });
    AppendRecords(lines.data(), lines.size());
    LineTotal += static_cast<int64_t>(lines.size());
    UpdateHead();
    return true;
}

bool TChipStream::UnCombineResult(IProgress& outerProgress) {
    // With no compounds, every record is already a single line.
    if (CompoundIndicator == 0) return true;
    lastError_.clear();
    const size_t count = static_cast<size_t>(RecordCount);
    const TBinChipF* recs = Records();
    // Counted before anything is expanded: a broken or duplicated set must not fill the memory.
    const int64_t total = CountRecords(recs, count).Lines;
    if (total > kMaxExpandedLines) {
        lastError_ = ExpansionTooLargeText(total);
        return false;
    }
    TThrottledProgress progress(outerProgress);
    progress.SetLabel(kMsgUncombining);
    progress.SetMax(static_cast<int64_t>(count));
    TArrBinChipF lines;
    // total is exact, so the vector never grows during the walk.
    lines.reserve(static_cast<size_t>(total));
    for (size_t i = 0; i < count; ++i) {
        if (i % 256 == 0) {
            progress.SetPos(static_cast<int64_t>(i));
            progress.ProcessMessages();
            if (progress.IsCancelled()) return false;  // the stream is untouched so far
        }
        ForEachLine(recs[i], [&lines](const TBinChipF& line) { lines.push_back(line); });
    }
    buf_.resize(kChipHeadSize);
    RecordCount = 0;
    AppendRecords(lines.data(), lines.size());
    // Every record is now one line, so the line total equals the record count.
    LineTotal = RecordCount;
    CompoundIndicator = 0;
    pos_ = 0;
    UpdateHead();
    progress.SetPos(static_cast<int64_t>(count));
    return true;
}

namespace {

// Texts one bet text expands to at most; a larger expansion is not a bet of this game.
constexpr size_t kMaxTextExpansion = static_cast<size_t>(kMaxExpandedLines);

// A code typed twice in one group stands for it once: true when text[i] already appeared in the
// group that opens at `open`.
bool RepeatsInGroup(std::string_view text, size_t open, size_t i) {
    // Looks at the group's characters before i: in "(121)" with open 0, i = 3 finds the '1' at 1,
    // so the second '1' is a repeat.
    return text.substr(open + 1, i - open - 1).find(text[i]) != std::string_view::npos;
}

// Number of texts the expansion gives (saturating at kMaxTextExpansion + 1).
size_t TextExpansionCount(std::string_view text) {
    // Far more groups than positions is no bet either (and would nest the expansion deeply).
    if (std::count(text.begin(), text.end(), '(') > 8 * kPosCount) return kMaxTextExpansion + 1;
    // Works on a copy: the leftmost group is counted by its distinct non-blank characters and
    // replaced by its first one, until no '(' remains; "1(01)2(123)" gives 2 × 3 = 6.
    size_t total = 1;
    std::string s(text);
    while (true) {
        size_t open = s.find('(');
        if (open == std::string::npos) return total;
        size_t close = s.find(')');
        // No ')', or a ')' before the '(', counts 0, as does an empty group below; ExpandText
        // yields nothing in the same cases.
        if (close == std::string::npos || close < open) return 0;
        size_t n = 0;
        for (size_t i = open + 1; i < close; ++i)
            if (s[i] != ' ' && !RepeatsInGroup(s, open, i)) ++n;
        if (n == 0) return 0;
        total *= n;
        // Multiplying stops at the cap, so the product cannot overflow.
        if (total > kMaxTextExpansion) return kMaxTextExpansion + 1;
        // Every branch replaces the group by one character; count with the first one (a branch
        // that puts '(' back may count a little high, which only matters for the cap).
        size_t pick = open + 1;
        while (s[pick] == ' ') ++pick;
        s = s.substr(0, open) + s[pick] + s.substr(close + 1);
    }
}

void ExpandText(const std::string& text, std::vector<std::string>& target) {
    // Expands the leftmost group with one recursive call per distinct non-blank character, in the
    // group's order: "1(01)2" gives "102" and then "112".
    size_t open = text.find('(');
    if (open == std::string::npos) {
        target.push_back(text);
        return;
    }
    size_t close = text.find(')');
    if (close == std::string::npos || close < open) return;
    std::string head = text.substr(0, open), tail = text.substr(close + 1);
    for (size_t i = open + 1; i < close; ++i) {
        if (text[i] == ' ' || RepeatsInGroup(text, open, i)) continue;
        ExpandText(head + text[i] + tail, target);
    }
}

}  // namespace

bool TChipStream::UnCombineStrs(const std::vector<std::string>& texts, std::vector<std::string>& target,
                                bool showProgress, IProgress& outerProgress) {
    TThrottledProgress progress(outerProgress);
    if (showProgress) {
        progress.SetLabel(kMsgUncombiningTexts);
        progress.SetMax(static_cast<int64_t>(texts.size()));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        // Cancellation is checked before each text, and target keeps whatever was added before.
        if (progress.IsCancelled()) return false;
        progress.ProcessMessages();
        if (showProgress) progress.SetPos(static_cast<int64_t>(i));
        const std::string& t = texts[i];
        // A text without a group is a single line and is taken as it is.
        if (t.find('(') == std::string::npos) {
            target.push_back(t);
            continue;
        }
        // A text whose expansion would take target past kMaxTextExpansion is left out whole, and
        // the walk goes on with the next text.
        if (target.size() + TextExpansionCount(t) > kMaxTextExpansion) continue;
        ExpandText(t, target);
    }
    if (showProgress) progress.SetPos(static_cast<int64_t>(texts.size()));
    return true;
}

bool TChipStream::UnCombineOneStr(std::string_view text, std::vector<std::string>& target, bool showProgress,
                                  IProgress& progress) {
    // The comma text is turned into bracket form first, then expanded as a one-element list.
    std::vector<std::string> one{ChipText::CommaToBracket(text)};
    return UnCombineStrs(one, target, showProgress, progress);
}

// ------------------------------------------------------------------------------------------
// Sorting

TSortHooks& TChipStream::SortHooks() {
    static TSortHooks hooks;
    return hooks;
}

namespace {

// Quicksort of records and keys together, middle element as pivot. The progress moves every
// time the left index passes i mod 500 = 10.
struct TKeySorter {
    std::vector<int64_t>& keys;
    std::vector<TBinChipF>& recs;
    bool descending;
    IProgress& progress;

    bool Before(int64_t a, int64_t b) const { return descending ? a > b : a < b; }

    // Hoare partition around the middle key. Keys and records are swapped together, so record i
    // always carries key i.
    void Run(int l, int r) {
        do {
            int i = l, j = r;
            // The pivot is a key value, taken before any swap can move the middle element.
            int64_t pivot = keys[static_cast<size_t>((l + r) >> 1)];
            do {
                while (Before(keys[i], pivot)) ++i;
                while (Before(pivot, keys[j])) --j;
                // Keys equal to the pivot are swapped too, which keeps both scans inside the
                // range.
                if (i <= j) {
                    if (i != j) {
                        std::swap(keys[i], keys[j]);
                        std::swap(recs[i], recs[j]);
                    }
                    ++i;
                    --j;
                }
                if (i % 500 == 10) {
                    // The position is twice the left index, a rough measure against the
                    // RecordCount maximum that Sort sets.
                    progress.SetPos(2 * static_cast<int64_t>(i));
                    progress.ProcessMessages();
                }
            } while (i <= j);
            // The two parts are disjoint, so the order they are sorted in does not change the
            // outcome: recurse into the smaller one to keep the stack shallow.
            if (j - l < r - i) {
                if (l < j) Run(l, j);
                l = i;
            } else {
                if (i < r) Run(i, r);
                r = j;
            }
        } while (l < r);
    }
};

}  // namespace

bool TChipStream::Sort(int kind, IProgress& progress, const QuestionFunc& ask) {
    // kind 1 orders by the record bytes, position 0 first (std::array comparison), and keeps the
    // totals.
    if (kind == 1) {
        TArrBinChipF recs = GetAllChipBin();
        std::sort(recs.begin(), recs.end());
        SetAllChipBin(recs.data(), recs.size(), LineTotal);
        return true;
    }
    // Only kind modulo 20 matters, so 24 sorts as 4. k from 3 to 6 uses score odds and 7 to 10
    // goal odds; other values sort by line count.
    const int k = kind % 20;
    TOddsKeyFunc oddsKey;
    if (k >= 3 && k <= 10) {
        const bool score = k <= 6;
        // The set is expanded to single lines first, so each key comes from the values of one
        // line.
        UnCombineResult(progress);
        auto& hooks = SortHooks();
        std::string odds = hooks.OddsText ? hooks.OddsText(score) : std::string();
        if (odds.empty()) {
            // With no odds text the user is asked. An edit is only offered when they agree and an
            // EditOdds hook exists, and still no odds ends the sort with false.
            bool edit = ask && ask(score ? kMsgScoreOddsEmpty : kMsgGoalOddsEmpty);
            if (edit && hooks.EditOdds) odds = hooks.EditOdds(score);
            if (odds.empty()) return false;
        }
        if (hooks.OddsKey) oddsKey = hooks.OddsKey(k, odds);
        if (!oddsKey) {
            lastError_ = "没有可用的赔率排序方法。";
            return false;
        }
    }
    UserCancelFlag().store(false);
    progress.SetLabel(kMsgSorting);
    progress.SetMax(RecordCount);

    TArrBinChipF recs = GetAllChipBin();
    std::vector<int64_t> keys(recs.size());
    for (size_t i = 0; i < recs.size(); ++i) {
        // An odds key scores the record's value line; without one the key is the line count times
        // 10000, so 6 lines give 60000.
        if (oddsKey)
            keys[i] = oddsKey(ChipText::ValueLine(recs[i]));
        else
            keys[i] = RecordLineCount(recs[i]) * 10000;
    }
    if (recs.size() > 1) {
        // Even k from 2 to 10 sorts descending and the rest ascending: kind 0 puts the fewest
        // lines first, kind 2 the most.
        bool descending = (k == 2 || k == 4 || k == 6 || k == 8 || k == 10);
        TKeySorter sorter{keys, recs, descending, progress};
        sorter.Run(0, static_cast<int>(recs.size()) - 1);
    }
    // The sorted records replace the buffer with the old line total, which a reordering does not
    // change.
    SetAllChipBin(recs.data(), recs.size(), LineTotal);
    progress.SetPos(RecordCount);
    return true;
}

bool TChipStream::RandSort() {
    TArrBinChipF recs = GetAllChipBin();
    if (recs.empty()) return true;
    // Seeded from the steady clock, so each call gives another order.
    std::mt19937 gen(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<size_t> pick(0, recs.size() - 1);
    // Each index is swapped with a uniformly chosen index anywhere in the set.
    for (size_t i = 0; i < recs.size(); ++i) std::swap(recs[i], recs[pick(gen)]);
    // -1 keeps LineTotal and CompoundIndicator, which a shuffle does not change.
    SetAllChipBin(recs.data(), recs.size(), -1);
    return true;
}

}  // namespace qzd
