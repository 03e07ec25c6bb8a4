#pragma once
// "打印": the result set handed to the outside world — betting slips on a printer or as PDF, the
// external ticket-printing program, a formatted text, the scheme's settings as text, a spreadsheet
// and a series of text files. The window never changes the result set.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <string>

#include "main/ResultReport.h"
#include "main/SlipLayout.h"
#include "shell/FormBase.h"

class QPrinter;

namespace qzd::gui {

inline constexpr const char* kMsgTicketProgramMissing =
    "对不起，彩票机打印程序不存在！\r\n请检查《Quorvel》是否正确安装，并确认打印系统与彩票终端机已正确连接。";
inline constexpr const char* kMsgNoSpreadsheetApp = "对不起，您的机器没有安装 Microsoft Excel！";
inline constexpr const char* kMsgNoTextProgram = "对不起，没有找到可以打开文本文件的程序！";
inline constexpr const char* kTicketProgramKey = "TicketProgram";  // SYSTEM section of qzd.ini

// What the desktop does for the window; tests answer instead of it.
struct TPrintHooks {
    // Opens a file or folder with the desktop's default application; false when none could.
    std::function<bool(const QString& path)> OpenFile;
    // The input box: the text, or nothing when cancelled.
    std::function<bool(const QString& title, const QString& prompt, QString& text)> AskText;
    // Runs the print dialog on the printer; false when cancelled.
    std::function<bool(QPrinter& printer, QWidget* parent)> ChoosePrinter;
};
TPrintHooks& PrintHooks();

// Writes the scheme's settings (bet part, filter part, as ticked) into a file; false on failure.
using TSettingsWriter = std::function<bool(const std::string& file, bool chip, bool filter)>;

class TfrmResultPrint : public TfrmBase {
    Q_OBJECT
public:
    TfrmResultPrint(const TChipStream& result, TSettingsWriter settings, QWidget* parent = nullptr);
    ~TfrmResultPrint() override;

    // The buttons; each answers whether it wrote (and, printing, started) what it should. The
    // exports ask where to save, then open the file with the desktop's program and say where it
    // went; the message that no program opens it comes only after the file was written.
    bool SaveResultToTxtFile();  // 输出为文本
    bool PrintChipSet();         // 打印投注设置
    bool ExportExcel();          // 输出到Excel
    bool ExportFiles();          // 输出到多个文件
    bool PrintFileToMachine();   // 输出到彩票机
    bool PrintSlips();           // printer dialog, then the slips; closes the window when printed
    bool SlipsToPdf(const QString& file);
    void PreviewSlips();

    // The layout of the formatted text from the boxes.
    TResultFormat Format() const;
    TSlipOffset SlipOffset() const;
    // GetResultHeader: the match block of the current issue and compound bet.
    static std::string GetResultHeader();
    // Where the settings text goes (machine data folder; a working file, not the user's).
    static std::string SettingsFileName();

    QTabWidget* pgcPrint = nullptr;
    QLabel* imgTZD = nullptr;
    QComboBox *cbxDSCol = nullptr, *cbxFSCol = nullptr, *cbxSeparatorChar = nullptr, *cbxEmptyRowDis = nullptr;
    QCheckBox *cbxSetTeam = nullptr, *cbxSetChip = nullptr, *cbxSetFilter = nullptr;
    QDoubleSpinBox *edtOffsetX = nullptr, *edtOffsetY = nullptr;
    QPushButton *btnSlipPrint = nullptr, *btnSlipPreview = nullptr, *btnSlipPdf = nullptr, *btnMachine = nullptr;
    QPushButton *btnTxt = nullptr, *btnChipSet = nullptr, *btnExcel = nullptr, *btnFiles = nullptr, *btnClose = nullptr;
    QLabel* lblSaved = nullptr;  // where the last export went

private:
    QWidget* BuildSlipPage();
    QWidget* BuildMachinePage();
    QWidget* BuildTextPage();
    void ShowPicture();
    void LoadState();
    void SaveState() const;
    bool Open(const std::string& file);
    QString AskExportFile(const QString& filter, const QString& ext);
    // Shows where the file went and opens it; false (and a message naming the file) when no program could.
    bool ShowWritten(const std::string& file, const QString& noProgram);

    const TChipStream& result_;
    TSettingsWriter settings_;
};

}  // namespace qzd::gui
