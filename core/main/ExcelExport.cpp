/*
 * Writes the result set as an .xlsx workbook with libxlsxwriter. The workbook is first built in a
 * unique temporary file: formats are made once, column widths are set, then the title block fills
 * rows 0 to 7 and the lines follow from row 8 in sheet order. After workbook_close, the temporary
 * file is read back and written to the target through WriteFileAtomic. A guard removes the
 * temporary file on every exit path.
 */
#include "main/ExcelExport.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>

#include "model/ChipText.h"
#include "shell/AtomicFile.h"
#include "shell/RegularFile.h"

namespace qzd {

namespace {

// Column 0 holds the serial number, so the positions take columns 1 to kPosCount, and this is also
// the last column.
constexpr int kLastCol = kPosCount;  // column I: serial number and eight positions
constexpr uint32_t kShade = 0xE8F0FA;

// The formats of the sheet, all in font size 9.
struct TSheetFormats {
    // The formats belong to the workbook and are used only while it is open.
    lxw_format* Plain;
    lxw_format* Title;
    lxw_format* Head;
    lxw_format* Cell[2];  // text cells, [1] shaded
    lxw_format* Num[2];   // number cells, [1] shaded
};

lxw_format* NewFormat(lxw_workbook* wb, bool bold = false, bool center = true, bool text = false, bool shade = false) {
    lxw_format* f = workbook_add_format(wb);
    format_set_font_size(f, 9);
    if (bold) format_set_bold(f);
    if (center) format_set_align(f, LXW_ALIGN_CENTER);
    // The "@" number format makes Excel keep the cell as text.
    if (text) format_set_num_format(f, "@");
    if (shade) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, kShade);
    }
    return f;
}

TSheetFormats MakeFormats(lxw_workbook* wb) {
    TSheetFormats f{};
    f.Plain = NewFormat(wb, false, false);
    f.Title = NewFormat(wb, true);
    // The header format is bold like the title and adds a thin border.
    f.Head = NewFormat(wb, true);
    format_set_border(f.Head, LXW_BORDER_THIN);
    for (int s = 0; s < 2; ++s) {
        f.Cell[s] = NewFormat(wb, false, true, true, s == 1);
        f.Num[s] = NewFormat(wb, false, true, false, s == 1);
    }
    return f;
}

void WriteTitleBlock(lxw_worksheet* ws, const TSheetFormats& f, const std::string& issue, const std::string& chipText,
                     const TReportContext& ctx) {
    // Rows are zero-based here: index 3 is sheet row 4, and indexes 4 and 6 are left empty.
    worksheet_merge_range(ws, 0, 0, 0, kLastCol, kFormatReportTitle, f.Title);
    worksheet_merge_range(ws, 1, 0, 1, kLastCol, kReportContact1, f.Plain);
    worksheet_merge_range(ws, 2, 0, 2, kLastCol, kReportContact2, f.Plain);
    const std::string row4 = "彩票期号：" + ctx.LotName + " 第" + issue + "期，投注复式：" + chipText;
    worksheet_merge_range(ws, 3, 0, 3, kLastCol, row4.c_str(), f.Plain);
    const std::string row6 = "投注时间：" + ReportTimeText(ctx.Time);
    worksheet_merge_range(ws, 5, 0, 5, kLastCol, row6.c_str(), f.Plain);
    worksheet_write_string(ws, 7, 0, "序号", f.Head);
    for (int p = 1; p <= kPosCount; ++p)
        worksheet_write_string(ws, 7, static_cast<lxw_col_t>(p), ("第" + std::to_string(p) + "位").c_str(), f.Head);
}

// Records in sheet order: single lines first, then compound records, each in result order.
std::vector<TBinChipF> SheetOrder(const TChipStream& stream) {
    std::vector<TBinChipF> recs(stream.Records(), stream.Records() + stream.RecordCount);
    // stable_partition keeps the result order within the single lines and within the compound
    // records.
    std::stable_partition(recs.begin(), recs.end(), [](const TBinChipF& r) { return IsSingleLine(r); });
    return recs;
}

void WriteLines(lxw_worksheet* ws, const TSheetFormats& f, const std::vector<TBinChipF>& recs) {
    // Data starts at index 8, the row after the headers; odd indexes i get the shaded formats, so
    // every second row is shaded.
    lxw_row_t row = 8;
    for (size_t i = 0; i < recs.size(); ++i, ++row) {
        const int shade = static_cast<int>(i % 2);
        worksheet_set_row(ws, row, 12, nullptr);
        worksheet_write_number(ws, row, 0, static_cast<double>(i + 1), f.Num[shade]);
        for (int p = 0; p < kPosCount; ++p) {
            const uint8_t m = recs[i][p];
            const auto col = static_cast<lxw_col_t>(p + 1);
            // A mask with one bit set is written as a number; a mask with several bits is written
            // as text, looked up from its low four bits only.
            if (BitCount(m) == 1)
                worksheet_write_number(ws, row, col, LotTables::Mask2Value[m], f.Num[shade]);
            else
                worksheet_write_string(ws, row, col, LotTables::Mask2CommaField[m & 15], f.Cell[shade]);
        }
    }
}

}  // namespace

bool WriteResultXlsx(const TChipStream& stream, const std::string& fileName, const std::string& issue,
                     const std::string& chipText, const TReportContext& ctx, std::string* error) {
    // Every failure path stores its reason when error is given and returns false.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The workbook is built in a private temporary file, then put in place by the atomic writer,
    // so an existing file is never left half written.
    const std::string tmpDir = std::filesystem::temp_directory_path().string() + "/";
    const std::string tmp = CreateUniqueFile(tmpDir, "qzd-xlsx-", ".xlsx");
    if (tmp.empty()) return fail("无法创建临时文件。");
    struct TRemove {
        std::string Path;
        // Runs on every return, including success, which happens only after the bytes have been
        // read back.
        ~TRemove() {
            std::error_code ec;
            std::filesystem::remove(Path, ec);
        }
    } removeTmp{tmp};

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go out in order; keeps 65,536 rows fast and small
    // The library's own temporary files go into the same directory as the workbook.
    options.tmpdir = const_cast<char*>(tmpDir.c_str());
    lxw_workbook* wb = workbook_new_opt(tmp.c_str(), &options);
    if (!wb) return fail("无法创建 Excel 文件。");
    lxw_worksheet* ws = workbook_add_worksheet(wb, kXlsxSheetName);
    const TSheetFormats formats = MakeFormats(wb);
    worksheet_set_column(ws, 0, 0, 6, formats.Plain);
    worksheet_set_column(ws, 1, kLastCol, 5, formats.Plain);
    WriteTitleBlock(ws, formats, issue, chipText, ctx);
    WriteLines(ws, formats, SheetOrder(stream));
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) return fail(std::string("Excel 文件写入失败：") + lxw_strerror(err));

    std::string bytes, readErr;
    // The read-back is capped at 1 GiB (1 << 30 bytes), and a larger file fails with the reader's
    // message.
    if (!ReadRegularFile(tmp, std::size_t(1) << 30, bytes, readErr)) return fail(readErr);
    return WriteFileAtomic(fileName, bytes, error);
}

}  // namespace qzd
