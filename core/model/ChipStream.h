#pragma once
// The result stream: the result set held as one contiguous buffer, a 32-byte header followed by
// one 8-byte binary compound bet per record. The buffer is also the binary result file, byte for
// byte, so saving and loading a binary result is a copy of the buffer.
//
//   offset  size  field
//        0     4  line total          lines the records stand for
//        4     4  record count        8-byte records after the header
//        8     4  record size         always 8
//       12     4  compound indicator  0 when every record is a single line
//       16    16  reserved            zero
//       32   8*n  records             eight mask bytes each, in result order
// All integers are 32-bit signed little-endian. In memory the line total is 64-bit (32,768 full
// compound records already stand for 2^31 lines); the header holds its low 32 bits. The compound
// indicator is, everywhere, the number of compound records (a reader only tests it against 0).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/LotteryDef.h"
#include "shell/Progress.h"

namespace qzd {

constexpr int kChipHeadSize = 32;
constexpr int kChipRecordSize = 8;

// Texts shown to the user.
inline constexpr const char* kMsgChipIdRange = "投注结果序号超过上限或下限！";
inline constexpr const char* kMsgResultEmpty = "对不起，投注结果为空，请先进行投注操作！";
inline constexpr const char* kMsgOpenResultFailed = "对不起，打开文件失败！\r\n文件格式错误或文件已损坏！";
inline constexpr const char* kMsgResultNotText = "文件不是文本文件（含有空字节），无法作为投注结果读取。";
inline constexpr const char* kMsgCombining = "正在将投注结果合成复式，请稍等 ...";
inline constexpr const char* kMsgUncombining = "进行分解复式";
inline constexpr const char* kMsgUncombiningTexts = "正在进行复式分解，请稍等 ...";
inline constexpr const char* kMsgSorting = "正在进行投注结果排序，请稍等 ...";
inline constexpr const char* kMsgScoreOddsEmpty = "本期波胆赔率数据为空，要立即进行赔率数据编辑吗？";
inline constexpr const char* kMsgGoalOddsEmpty = "本期进球数赔率数据为空，要立即进行赔率数据编辑吗？";
// A formatted result report is known by its first line: the title its writer puts there, or the
// marker of older reports.
inline constexpr const char* kFormatReportMarker = "Quelmar";
inline constexpr const char* kFormatReportTitle = "以下投注结果由《VantorKetrova》软件提供";

// Result file formats, chosen by the file name's extension (one rule for reading and writing):
// ".txt" and ".zc" the plain text file (one record per line), ".jsm" a media result list (read
// only: the stream cannot be written in that form), anything else the binary stream.
enum class TResultFileFormat { Text, Media, Binary };
TResultFileFormat ResultFileFormatForPath(const std::string& path);
bool IsWritableResultFormat(TResultFileFormat format);
// The formats a result set can be saved in, for save dialogs: caption and extensions.
struct TResultFileType {
    TResultFileFormat Format;
    const char* Caption;     // "投注结果文本文件"
    const char* Extensions;  // "*.txt *.zc"
};
const std::vector<TResultFileType>& WritableResultFileTypes();
inline constexpr const char* kMsgMediaNotWritable = "对不起，投注结果不能保存为媒体文件（.jsm）！";

// Size caps of result files read from disk: all 65,536 lines take 512 KiB in the binary stream
// and about 650 KiB as text; the caps leave room for compound records and formatted reports.
constexpr std::size_t kMaxBinaryResultBytes = 1u << 20;
constexpr std::size_t kMaxTextResultBytes = 4u << 20;

// A line of a text result file that was not read (line number from 1, the line as it stood).
struct TSkippedLine {
    int Line = 0;
    std::string Text;
};
// "跳过了 N 行无法识别的内容：" and the first few lines, each quoted at most 80 characters; "" for none.
std::string SkippedLinesText(const std::vector<TSkippedLine>& skipped, size_t shown = 5);

// Raised for a record index outside 0..record count.
class EChipRange : public std::out_of_range {
public:
    EChipRange() : std::out_of_range(kMsgChipIdRange) {}
};

class TChipStream;

// Layout choices of the formatted result report (set by the print window).
struct TResultFormat {
    int FsCols = 1;             // compound records per row
    int DsCols = 4;             // single lines per row
    std::string Separator = " ";  // between the groups of a single line
    int EmptyRowDis = 0;        // an empty line after every n-th row (0: none)
    std::string ExtraText;      // the caller's extra text
    std::string Issue;          // issue shown in the header
    std::string CurChip;        // compound bet shown in the header
};

// Readers and writers of the result formats that live in higher layers (formatted report, media
// lists). They are installed at start-up; while a hook is empty the format is not available.
struct TResultFileHooks {
    // Formatted report -> single lines and compound texts (in file order).
    std::function<bool(const std::vector<std::string>& lines, TStrArrayChip& singles,
                       TStrArrayChip& compounds)>
        FormatReader;
    // Writes the formatted report of a stream.
    std::function<bool(const TChipStream& stream, const std::string& fileName, const TResultFormat& format)>
        FormatWriter;
    // Media result file (".jsm") -> bet texts, in the order they are to be appended.
    std::function<bool(const std::vector<std::string>& lines, TStrArrayChip& texts)> MediaReader;
    // Media bet list (".jsm", ".mdc") -> (source name, bet text) records.
    std::function<TArrMediaChip(const std::string& fileName)> MediaChipReader;
};

// Odds sorting (kinds 3..10). Filled by the odds layer; while empty, odds sorting finds no odds.
using TOddsKeyFunc = std::function<int64_t(const TBinChipD& line)>;
struct TSortHooks {
    // Odds text of the current issue: score odds (true) or goal-count odds (false).
    std::function<std::string(bool scoreOdds)> OddsText;
    // Opens the odds editor for the current issue and returns the odds text it leaves.
    std::function<std::string(bool scoreOdds)> EditOdds;
    // Key maker for kind k (3..10) under the odds text: a fixed-point value with four decimals.
    std::function<TOddsKeyFunc(int k, const std::string& oddsText)> OddsKey;
};

class TChipStreamBase {
public:
    // Opens the stream on a file name; an existing binary result file is loaded (a file that is
    // not a valid result file leaves the stream empty, see LastError()).
    explicit TChipStreamBase(const std::string& fileName = "");
    virtual ~TChipStreamBase() = default;
    TChipStreamBase(const TChipStreamBase&) = default;
    TChipStreamBase& operator=(const TChipStreamBase&) = default;

    // Header fields, written back into the buffer by UpdateHead.
    int64_t LineTotal = 0;
    int32_t RecordCount = 0;
    int32_t RecordSize = kChipRecordSize;
    int32_t CompoundIndicator = 0;
    uint8_t Reserved[16] = {};

    virtual void Init();
    const std::string& FileName() const { return fileName_; }

    // Positions the buffer at record index (0 <= index <= record count), else EChipRange.
    void SetChipID(int64_t index);
    int64_t Position() const { return pos_; }
    void Seek(int64_t pos) { pos_ = pos < 0 ? 0 : pos; }
    // Reads / writes one record at the position and advances it. Read returns false past the end;
    // Write grows the buffer when needed (the header is not touched).
    bool ReadChip(TBinChipF& rec);
    void WriteChip(const TBinChipF& rec);

    void UpdateHead();
    // Record count := (buffer size - 32) / record size; returns it.
    int StatResultLineCount();
    void Clear();
    // Pages of kPageSize records (0 records: 0 pages).
    int FGetPageCount() const;
    int PageCount() const { return FGetPageCount(); }
    // True when the line total is above 0; otherwise, when warn is set, shows kMsgResultEmpty
    // through the message sink.
    bool IsResultExists(bool warn = false) const;

    // Plain result text reader: trimmed lines, empty ones skipped. A line that is a bet of eight
    // positions is a single line when every position holds one code, else a compound text (a
    // line with '*' or brackets is always compound); any other line is skipped and, when skipped
    // is given, listed there (reading goes on after it).
    static void LoadStandardResultFile(const std::vector<std::string>& lines, TStrArrayChip& singles,
                                       TStrArrayChip& compounds, int width = kPosCount,
                                       std::vector<TSkippedLine>* skipped = nullptr);

    // The whole buffer (header and records) and the records.
    const uint8_t* Memory() const { return buf_.data(); }
    size_t Size() const { return buf_.size(); }
    const TBinChipF* Records() const { return reinterpret_cast<const TBinChipF*>(buf_.data() + kChipHeadSize); }
    TBinChipF* Records() { return reinterpret_cast<TBinChipF*>(buf_.data() + kChipHeadSize); }

    // Where warnings (such as kMsgResultEmpty) go; empty: nowhere.
    static MessageFunc& WarningSink();

    // Why the last load failed ("" when it did not).
    const std::string& LastError() const { return lastError_; }

protected:
    void ReadHead();          // header fields from the first 32 bytes
    void ResizeRecords(int64_t count);  // buffer := header + count records
    // Checks a whole binary result file: the header against the file size, every record against
    // the code range (masks 1..15), and the compound indicator against the records. "" when sound,
    // else the reason; lineTotal is then the total recomputed from the records.
    static std::string CheckBinary(const std::string& bytes, int64_t& lineTotal);
    bool LoadBinaryFile(const std::string& name);  // checked; the stream is kept on failure

    std::string fileName_;
    std::vector<uint8_t> buf_;
    int64_t pos_ = 0;
    std::string lastError_;
};

class TChipStream : public TChipStreamBase {
public:
    // As the base; a stream opened on the main (or removed) result file name while that result set
    // exists starts as a copy of it, without touching the disk.
    explicit TChipStream(const std::string& fileName = "");

    // Appends the record of a bet text; returns its line count.
    virtual int64_t Add(std::string_view text);
    int64_t AddBin(const TBinChipF& rec);
    // Appends like Add (the index is not used).
    virtual int64_t Insert(int index, std::string_view text);
    // Removes records first..last (0-based, inclusive); returns the lines removed. Nothing when
    // first > last; an index outside the records raises EChipRange.
    virtual int64_t Delete(int first, int last);

    TBinChipF GetChip(int index) const;  // EChipRange outside 0..count-1
    std::string GetChipStr(int index) const;
    void SetChip(int index, const TBinChipF& rec);  // in place, header unchanged
    void SetChipStr(int index, std::string_view text);

    TArrBinChipF GetAllChipBin() const;
    // Replaces the content. With lineTotal >= 0: line total := lineTotal and compound indicator :=
    // the number of compound records; a negative lineTotal keeps both.
    void SetAllChipBin(const TArrBinChipF& recs, int64_t lineTotal);
    void SetAllChipBin(const TBinChipF* recs, size_t count, int64_t lineTotal);

    // Every record's text appended to list ("N=text" numbered from 1 when numbered); returns the
    // list's count.
    virtual int GetAllChipStr(std::vector<std::string>& list, bool numbered) const;
    // Texts longer than width characters go to compounds, the others to singles.
    virtual void GetAllChipStr(std::vector<std::string>& singles, std::vector<std::string>& compounds,
                               int width) const;
    // All texts, each followed by the separator.
    virtual std::string GetAllChipStr(std::string_view separator = "\r\n") const;
    virtual void SetAllChipStr(const std::vector<std::string>& list, int64_t lineTotal);
    // Splits at the separator (at CR LF, LF or CR when it is CR LF); a final empty piece is ignored.
    virtual void SetAllChipStr(std::string_view text, int64_t lineTotal, std::string_view separator);

    // Page (1-based) of the result list: " N=text" for each existing record of the page.
    virtual void GetChipStrByPage(std::vector<std::string>& list, int page) const;
    // Union of all records, in comma form: the smallest compound bet covering the result set.
    std::string GetChipCodeByResult() const;

    // ".txt" writes the plain text file, anything else the binary stream (atomically).
    virtual bool SaveToFile(const std::string& name);
    // Missing file: nothing, 0. Otherwise by ResultFileFormatForPath. Returns the line total, or -1
    // when the file cannot be read (LastError() says why; the stream is unchanged). Lines of a text
    // file that were skipped are listed in SkippedLines().
    virtual int64_t LoadFromFile(const std::string& name);
    const std::vector<TSkippedLine>& SkippedLines() const { return skipped_; }
    bool SaveToTxtFile(const std::string& name) const;
    bool SaveToBinFile(const std::string& name);
    int64_t LoadFromTxtFile(const std::string& name);
    int64_t LoadFromBinFile(const std::string& name);
    virtual int64_t LoadFromMediaFile(const std::string& name);
    // Replaces the content by single lines first, then compound texts (as the text loaders do).
    // A text that is not a bet of eight positions is left out (and listed in SkippedLines()).
    void SetSinglesAndCompounds(const TStrArrayChip& singles, const TStrArrayChip& compounds);

    // Formatted report (written by the print window) and its reader; media bet lists.
    virtual bool SaveToTxtFileWithFormat(const std::string& name, const TResultFormat& format) const;
    virtual bool LoadFromFormatTxtFile(const std::vector<std::string>& lines, TStrArrayChip& singles,
                                       TStrArrayChip& compounds);
    static TArrMediaChip LoadMChipFromFile(const std::string& name);
    static TResultFileHooks& FileHooks();

    // Merges lines into compound records. Returns false when cancelled (the stream unchanged).
    virtual bool CombineResult(IProgress& progress = NullProgress());
    // Expands every compound record into its lines (nothing when the compound indicator is 0).
    // Returns false, with the stream unchanged, when cancelled or when the expansion would give
    // more than 65,536 lines (LastError() says so: such a set holds lines more than once).
    virtual bool UnCombineResult(IProgress& progress = NullProgress());
    // Appends the lines of the record to the stream; false (nothing appended) past the cap above.
    bool UnCombineBinChip(const TBinChipF& rec);
    // Appends the lines of the record to out, expanding only positions 1..depth (0 = all 8);
    // false (nothing appended) when out would then hold more than 65,536 lines.
    static bool UncombineOneBinChip(const TBinChipF& rec, TArrBinChipF& out, int depth = 0);
    // The message for an expansion of `lines` lines past the cap.
    static std::string ExpansionTooLargeText(int64_t lines);
    // Expands bracket texts into single-line texts. False when cancelled; a text that would give
    // more than 65,536 lines is left out.
    static bool UnCombineStrs(const std::vector<std::string>& texts, std::vector<std::string>& target,
                              bool showProgress, IProgress& progress = NullProgress());
    static bool UnCombineOneStr(std::string_view text, std::vector<std::string>& target, bool showProgress,
                                IProgress& progress = NullProgress());

    // Sorts by a result-menu kind: 1 by characters; otherwise k = kind mod 20: 3..10 by odds,
    // any other by line count; ascending for odd k, descending for k = 2, 4, 6, 8, 10.
    // Returns false when an odds sort finds no odds (nothing sorted).
    virtual bool Sort(int kind, IProgress& progress = NullProgress(), const QuestionFunc& ask = {});
    static TSortHooks& SortHooks();
    // Shuffles the records (line total and compound indicator unchanged).
    bool RandSort();

private:
    void AppendRecords(const TBinChipF* recs, size_t count);
    std::vector<TSkippedLine> skipped_;
};

// Line total and compound-record count of a run of records (64-bit: no wrap).
struct TRecordTotals {
    int64_t Lines = 0;
    int32_t Compounds = 0;
};
TRecordTotals CountRecords(const TBinChipF* recs, size_t count);

}  // namespace qzd
