/*
 * Builds the modal print window around a result set that it only reads and never copies, so the
 * caller must keep that set alive while the window is open. The constructor builds three tabs:
 * slip printing, the external ticket program, and text exports. It then restores the boxes from
 * the window-state ini, and the destructor writes them back. Each export button follows the same
 * path: read the layout from the boxes, ask where to save, call a writer, and pass the result to
 * ShowWritten or WarnWriteFailed. Opening files, asking for text and choosing a printer all go
 * through PrintHooks, so each of them can be replaced.
 */
#include "print/ResultPrintForm.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "data/LotIssue.h"
#include "main/ExcelExport.h"
#include "main/TextExport.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "print/SlipPainter.h"
#include "shell/AppPaths.h"
#include "shell/IniFile.h"
#include "shell/MsgBox.h"
#include "shell/TextFile.h"
#include "shell/Help.h"
#include "shell/ShowFile.h"

namespace qzd::gui {

namespace {

// Both the ini section and the window's object name; LoadState and SaveState key every entry under
// it, so renaming it drops the users' saved choices.
const char* const kSection = "frmResultPrint";

// PrintHooks builds these desktop-backed defaults once, on its first call; a caller can overwrite
// any member of the returned struct afterwards.
TPrintHooks DefaultHooks() {
    TPrintHooks h;
    h.OpenFile = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    // The text is changed only when the dialog is confirmed; on cancel it keeps the value passed
    // in and false comes back, which ExportFiles treats as "stop".
    h.AskText = [](const QString& title, const QString& prompt, QString& text) {
        bool ok = false;
        const QString answer = QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, text, &ok);
        if (ok) text = answer;
        return ok;
    };
    h.ChoosePrinter = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return h;
}

// These widget helpers set the object name because LoadState and SaveState read objectName() as
// the ini key, so the names passed in must stay stable.
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The offset is limited to ±20 mm in half-millimetre steps with one decimal, which matches the
// one-decimal text that SaveState writes.
QDoubleSpinBox* OffsetBox(QWidget* parent, const char* name) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(-20, 20);
    s->setSingleStep(0.5);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" 毫米"));
    return s;
}

}  // namespace

// This is a function-local static, so every call returns the same struct, and a hook replaced
// before the window opens is used by all later calls.
TPrintHooks& PrintHooks() {
    static TPrintHooks hooks = DefaultHooks();
    return hooks;
}

// The result is held by reference; the pages must be built before LoadState runs, because
// LoadState writes into the boxes they create.
TfrmResultPrint::TfrmResultPrint(const TChipStream& result, TSettingsWriter settings, QWidget* parent)
    : TfrmBase(parent), result_(result), settings_(std::move(settings)) {
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("投注结果打印"));
    setModal(true);
    HelpContext = 3000;

    pgcPrint = new QTabWidget(this);
    pgcPrint->setObjectName("pgcPrint");
    pgcPrint->addTab(BuildSlipPage(), QStringLiteral(" 投注单打印 "));
    pgcPrint->addTab(BuildMachinePage(), QStringLiteral("输出到彩票机"));
    pgcPrint->addTab(BuildTextPage(), QStringLiteral(" 记事本打印 "));
    imgTZD = new QLabel(this);
    imgTZD->setObjectName("imgTZD");
    imgTZD->setFixedWidth(150);
    imgTZD->setAlignment(Qt::AlignCenter);

    btnClose = Button(this, "btnClose", QStringLiteral("关  闭"));
    auto* top = new QHBoxLayout;
    top->addWidget(imgTZD);
    top->addWidget(pgcPrint, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(btnClose);
    foot->addWidget(MakeHelpButton());
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addLayout(foot);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The side picture follows the tab, since ShowPicture picks the image from the current tab
    // index.
    connect(pgcPrint, &QTabWidget::currentChanged, this, [this] { ShowPicture(); });
    LoadState();
    ShowPicture();
    resize(620, 380);
}

// State is saved on every way out, whether Close, accept after printing, or plain destruction.
TfrmResultPrint::~TfrmResultPrint() { SaveState(); }

QWidget* TfrmResultPrint::BuildSlipPage() {
    auto* page = new QWidget;
    btnSlipPrint = Button(page, "btnSlipPrint", QStringLiteral("输出到Vantor热敏纸投注单打印机"));
    btnSlipPreview = Button(page, "btnSlipPreview", QStringLiteral("打印预览"));
    btnSlipPdf = Button(page, "btnSlipPdf", QStringLiteral("输出为PDF"));
    edtOffsetX = OffsetBox(page, "edtOffsetX");
    edtOffsetY = OffsetBox(page, "edtOffsetY");
    auto* text = new QLabel(QStringLiteral(
        "每张投注单打印 5 注，复式按号码位置逐个涂黑。打印前可选择打印机或输出为 PDF；"
        "如涂黑位置与投注单的方格不齐，请调整下面的偏移量（向右、向下为正）。"), page);
    text->setWordWrap(true);
    auto* offsets = new QFormLayout;
    offsets->addRow(QStringLiteral("横向偏移："), edtOffsetX);
    offsets->addRow(QStringLiteral("纵向偏移："), edtOffsetY);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSlipPreview);
    buttons->addWidget(btnSlipPdf);
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(btnSlipPrint);
    lay->addWidget(text);
    lay->addLayout(offsets);
    lay->addLayout(buttons);
    lay->addStretch(1);
    connect(btnSlipPrint, &QPushButton::clicked, this, [this] { PrintSlips(); });
    connect(btnSlipPreview, &QPushButton::clicked, this, [this] { PreviewSlips(); });
    // The PDF is written only after a file was chosen; a cancelled dialog gives an empty name, and
    // nothing is written.
    connect(btnSlipPdf, &QPushButton::clicked, this, [this] {
        const QString f = ChooseSaveFile(this, QStringLiteral("PDF文件(*.pdf)|*.pdf"), Q(DefaultChipDir),
                                         QStringLiteral("投注单"), "pdf");
        if (!f.isEmpty()) SlipsToPdf(f);
    });
    return page;
}

QWidget* TfrmResultPrint::BuildMachinePage() {
    auto* page = new QWidget;
    btnMachine = Button(page, "btnMachine", QStringLiteral("输出到彩票机"));
    auto* notice = new QLabel(QStringLiteral("目前销售点终端机已禁止连外接设备此方式目前不建议使用！"), page);
    notice->setWordWrap(true);
    notice->setStyleSheet("color:#b00000");
    auto* text = new QLabel(QStringLiteral("投注结果保存为文本文件后交给设置中指定的彩票机打印程序。"), page);
    text->setWordWrap(true);
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(btnMachine);
    lay->addWidget(text);
    lay->addWidget(notice);
    lay->addStretch(1);
    connect(btnMachine, &QPushButton::clicked, this, [this] { PrintFileToMachine(); });
    return page;
}

QWidget* TfrmResultPrint::BuildTextPage() {
    auto* page = new QWidget;
    QStringList cols;
    // The entries are the texts 1 to 9; Format reads the shown text rather than the index, so
    // index 3 means 4 columns.
    for (int i = 1; i <= 9; ++i) cols << QString::number(i);
    cbxDSCol = Combo(page, "cbxDSCol", cols);
    cbxFSCol = Combo(page, "cbxFSCol", cols);
    cbxSeparatorChar = Combo(page, "cbxSeparatorChar", {"", "-", ",", ";"});
    // Format converts the shown text to a number, so these are the real empty-row intervals;
    // LoadState's default index 4 selects 5.
    cbxEmptyRowDis = Combo(page, "cbxEmptyRowDis", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "20", "50",
                                                    "100", "200", "1000", "10000", "100000"});
    cbxSetTeam = Check(page, "cbxSetTeam", QStringLiteral("投注结果信息"));
    cbxSetChip = Check(page, "cbxSetChip", QStringLiteral("用户投注条件设置"));
    cbxSetFilter = Check(page, "cbxSetFilter", QStringLiteral("用户过滤条件设置"));
    btnTxt = Button(page, "btnTxt", QStringLiteral("输出为文本"));
    btnChipSet = Button(page, "btnChipSet", QStringLiteral("打印投注设置"));
    btnExcel = Button(page, "btnExcel", QStringLiteral("输出到Excel"));
    btnFiles = Button(page, "btnFiles", QStringLiteral("输出到多个文件"));

    auto* colBox = new QGroupBox(QStringLiteral("列数设置(&C)"), page);
    auto* colLay = new QFormLayout(colBox);
    colLay->addRow(QStringLiteral("单式投注结果列数："), cbxDSCol);
    colLay->addRow(QStringLiteral("复式投注结果列数："), cbxFSCol);
    auto* fmtBox = new QGroupBox(QStringLiteral("输出格式(&F)"), page);
    auto* fmtLay = new QFormLayout(fmtBox);
    fmtLay->addRow(QStringLiteral("号码分隔符："), cbxSeparatorChar);
    fmtLay->addRow(QStringLiteral("空行间隔："), cbxEmptyRowDis);
    auto* setBox = new QGroupBox(QStringLiteral("投注设置输出内容(&S)"), page);
    auto* setLay = new QVBoxLayout(setBox);
    for (auto* c : {cbxSetTeam, cbxSetChip, cbxSetFilter}) setLay->addWidget(c);
    auto* boxes = new QHBoxLayout;
    for (auto* b : {colBox, fmtBox, setBox}) boxes->addWidget(b);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {btnTxt, btnChipSet, btnExcel, btnFiles}) buttons->addWidget(b);
    lblSaved = new QLabel(page);
    lblSaved->setObjectName("lblSaved");
    lblSaved->setWordWrap(true);
    lblSaved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* lay = new QVBoxLayout(page);
    lay->addLayout(boxes);
    lay->addLayout(buttons);
    lay->addWidget(lblSaved);
    lay->addStretch(1);
    connect(btnTxt, &QPushButton::clicked, this, [this] { SaveResultToTxtFile(); });
    connect(btnChipSet, &QPushButton::clicked, this, [this] { PrintChipSet(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { ExportExcel(); });
    connect(btnFiles, &QPushButton::clicked, this, [this] { ExportFiles(); });
    return page;
}

void TfrmResultPrint::ShowPicture() {
    // Index 1 is the machine tab because it was added second; the other tabs show the slip
    // picture, so changing the tab order in the constructor changes which picture appears.
    const char* name = pgcPrint->currentIndex() == 1 ? "soft/tzz.jpg" : "soft/tzd.jpg";
    QPixmap pix(Q(GetAbsolutePath(name)));
    // Without the pictures of the slip and the terminal the window takes the room itself.
    imgTZD->setVisible(!pix.isNull());
    // The picture is scaled to the label's fixed 150-pixel width, keeping its aspect ratio.
    if (!pix.isNull()) imgTZD->setPixmap(pix.scaledToWidth(imgTZD->width(), Qt::SmoothTransformation));
}

// Drop-downs of counts are kept as list indexes, the separator as its text.
void TfrmResultPrint::LoadState() {
    TExtIniFile* ini = WinStateIni();
    // If no ini is available, or the stored index is out of range, the default is used; for
    // example, a stored 20 for the 17-item interval list falls back to index 4.
    auto index = [&](QComboBox* c, int def) {
        const int i = ini ? ini->ReadInteger(kSection, S(c->objectName()), def) : def;
        c->setCurrentIndex(i >= 0 && i < c->count() ? i : def);
    };
    // The default indexes give 2 compound columns, 4 single columns and an empty-row interval of
    // 5.
    index(cbxFSCol, 1);
    index(cbxDSCol, 3);
    index(cbxEmptyRowDis, 4);
    // On these non-editable combos, setCurrentText selects only an item that matches, so an
    // unknown stored separator leaves the first item selected.
    cbxSeparatorChar->setCurrentText(ini ? Q(ini->ReadString(kSection, "cbxSeparatorChar", "-")) : "-");
    for (auto* c : {cbxSetTeam, cbxSetChip, cbxSetFilter})
        c->setChecked(ini ? ini->ReadBool(kSection, S(c->objectName()), true) : true);
    // Offsets are stored as text; text that is not a number reads as 0, and the spin box clamps
    // any value to its ±20 range.
    edtOffsetX->setValue(ini ? QString::fromStdString(ini->ReadString(kSection, "edtOffsetX", "0")).toDouble() : 0);
    edtOffsetY->setValue(ini ? QString::fromStdString(ini->ReadString(kSection, "edtOffsetY", "0")).toDouble() : 0);
}

void TfrmResultPrint::SaveState() const {
    TExtIniFile* ini = WinStateIni();
    if (!ini) return;
    // The batch object lives until the end of the method, so every write below happens while it
    // exists.
    TIniBatch batch(ini);
    // Combos are stored as indexes and the separator as text, mirroring LoadState.
    for (auto* c : {cbxFSCol, cbxDSCol, cbxEmptyRowDis}) ini->WriteInteger(kSection, S(c->objectName()), c->currentIndex());
    ini->WriteString(kSection, "cbxSeparatorChar", S(cbxSeparatorChar->currentText()));
    for (auto* c : {cbxSetTeam, cbxSetChip, cbxSetFilter}) ini->WriteBool(kSection, S(c->objectName()), c->isChecked());
    ini->WriteString(kSection, "edtOffsetX", S(QString::number(edtOffsetX->value(), 'f', 1)));
    ini->WriteString(kSection, "edtOffsetY", S(QString::number(edtOffsetY->value(), 'f', 1)));
}

// The counts come from the shown text; for example, cbxDSCol showing "4" gives DsCols 4. The issue
// and the compound bet are read from the globals at the moment of the click.
TResultFormat TfrmResultPrint::Format() const {
    TResultFormat f;
    f.DsCols = cbxDSCol->currentText().toInt();
    f.FsCols = cbxFSCol->currentText().toInt();
    f.Separator = S(cbxSeparatorChar->currentText());
    f.EmptyRowDis = cbxEmptyRowDis->currentText().toInt();
    f.Issue = CurIssue;
    f.CurChip = CurChip;
    return f;
}

TSlipOffset TfrmResultPrint::SlipOffset() const { return {edtOffsetX->value(), edtOffsetY->value()}; }

// When the current issue is empty, no teams are looked up and the header is built from an empty
// team list.
std::string TfrmResultPrint::GetResultHeader() {
    TArrTeamVs teams;
    if (!CurIssue.empty()) TLotIssueOne::GetIssueTeams(CurIssue, teams);
    return ResultHeaderText(teams, CurChip);
}

std::string TfrmResultPrint::SettingsFileName() { return GetAppPathFile("CurChip.txt"); }

// This gives false both when no hook is set and when the hook fails, and ShowWritten shows its
// message in either case.
bool TfrmResultPrint::Open(const std::string& file) {
    return PrintHooks().OpenFile && PrintHooks().OpenFile(Q(file));
}

QString TfrmResultPrint::AskExportFile(const QString& filter, const QString& ext) {
    // The exports are the user's files: they go where the user says, starting in the application
    // folder the program runs with, not into the program's own hidden data folder.
    return ChooseSaveFile(this, filter, Q(AppDir()), QStringLiteral("qzd"), ext);
}

// The label is set before the open attempt, so the saved path stays visible even if no program
// opens the file.
bool TfrmResultPrint::ShowWritten(const std::string& file, const QString& noProgram) {
    const QString where = QStringLiteral("文件已保存到：");
    lblSaved->setText(where + Q(file));
    if (Open(file)) return true;
    // Written but nothing on this desktop opens it: the file is there all the same, so say where.
    ShowMsg(where + Q(QuoteForMessage(file)) + "\r\n" + noProgram, this);
    return false;
}

namespace {
// A reason line is added only when the writer gave one; PrintChipSet passes none when the settings
// writer or the read-back fails.
void WarnWriteFailed(const std::string& file, const std::string& why, QWidget* owner) {
    QString text = QStringLiteral("对不起，文件保存失败！\r\n") + Q(QuoteForMessage(file));
    if (!why.empty()) text += "\r\n" + Q(why);
    ShowWarn(text, owner);
}
}  // namespace

// Cancelling the file dialog returns false without any message; the report gets the layout from
// the boxes, with the match header added as extra text.
bool TfrmResultPrint::SaveResultToTxtFile() {
    const QString chosen = AskExportFile(QStringLiteral("文本文件(*.txt)|*.txt"), "txt");
    if (chosen.isEmpty()) return false;
    TResultFormat f = Format();
    f.ExtraText = GetResultHeader();
    const std::string file = S(chosen);
    std::string err;
    if (!WriteResultReport(result_, file, f, CurrentReportContext(), &err)) {
        WarnWriteFailed(file, err, this);
        return false;
    }
    ShowWritten(file, Q(kMsgNoTextProgram));
    return true;
}

// Everything goes to a fixed working file, removed first so a failed settings writer cannot leave
// an older text to be read back. If chip or filter is ticked, the writer produces the scheme text,
// which is read into body. The info block is put in front when ticked, and the whole body is
// rewritten atomically. With nothing ticked, an empty file is still written and opened.
bool TfrmResultPrint::PrintChipSet() {
    EnsureMachineDataDir();
    const std::string file = SettingsFileName();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::string body;
    if (settings_ && (cbxSetChip->isChecked() || cbxSetFilter->isChecked())) {
        // The writer is called only when a settings writer exists and at least one of the two
        // parts is ticked.
        if (!settings_(file, cbxSetChip->isChecked(), cbxSetFilter->isChecked()) || !ReadTextFile(file, body)) {
            WarnWriteFailed(file, {}, this);
            return false;
        }
    }
    // The info block is placed ahead of the scheme text, so it opens the file.
    if (cbxSetTeam->isChecked()) body = SettingsInfoBlock(CurIssue, CurChip, CurrentReportContext()) + body;
    std::string err;
    // The body passes through Utf8ToGbk before the atomic write, replacing whatever the settings
    // writer left in the file.
    if (!WriteFileAtomic(file, Utf8ToGbk(body), &err)) {
        WarnWriteFailed(file, err, this);
        return false;
    }
    ShowWritten(file, Q(kMsgNoTextProgram));
    return true;
}

bool TfrmResultPrint::ExportExcel() {
    const QString chosen = AskExportFile(QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx"), "xlsx");
    if (chosen.isEmpty()) return false;
    const std::string file = S(chosen);
    std::string err;
    if (!WriteResultXlsx(result_, file, CurIssue, CurChip, CurrentReportContext(), &err)) {
        WarnWriteFailed(file, err, this);
        return false;
    }
    ShowWritten(file, Q(kMsgNoSpreadsheetApp));
    return true;
}

// The prompt starts at 100 records per file; if the hook is missing or the prompt is cancelled,
// the method returns before any file dialog appears.
bool TfrmResultPrint::ExportFiles() {
    QString count = QStringLiteral("100");
    if (!PrintHooks().AskText || !PrintHooks().AskText(QStringLiteral("提示"), QStringLiteral("请输入每个文件注数:"), count))
        return false;
    const int perFile = ParseSplitCount(S(count));
    // The default name carries the current time, so exports made at different times suggest
    // different names.
    const QString name = QStringLiteral("qzd_") + QDateTime::currentDateTime().toString("yyyyMMdhhmmss");
    const QString base = ChooseSaveFile(this, QStringLiteral("*.txt|*.txt"), Q(DefaultChipDir), name, "txt");
    if (base.isEmpty()) return false;
    std::vector<std::string> files;
    std::string err;
    if (!WriteSplitTextFiles(result_, S(base), perFile, files, &err)) {
        WarnWriteFailed(S(base), err, this);
        return false;
    }
    // Only the last of the written files is named in the message.
    ShowFileSaveOk(Q(files.back()));
    return true;
}

// Starting needs a configured program path in the system ini that is an existing executable file,
// and the result saved to the fixed file. Any failure, including a failed save, shows the same
// missing-program warning.
bool TfrmResultPrint::PrintFileToMachine() {
    const std::string file = GetAbsolutePath("~投注结果.txt");
    const std::string program = SysIni ? Trim(SysIni->ReadString(kSysSection, kTicketProgramKey)) : std::string();
    const QFileInfo info(Q(program));
    bool started = false;
    if (!program.empty() && info.isFile() && info.isExecutable() && result_.SaveToTxtFile(file)) {
        QStringList args;
        // The current lottery's id is passed, with a fixed id when no lottery is current.
        for (const auto& a : TicketProgramArgs(CurLottery ? CurLottery->LotId : 18, file)) args << Q(a);
        // Started directly, without a shell: the path and the file name reach it as they are.
        started = QProcess::startDetached(info.absoluteFilePath(), args);
    }
    if (!started) {
        ShowWarn(Q(kMsgTicketProgramMissing), this);
        return false;
    }
    QThread::msleep(50);
    return true;
}

// The slip page is set before the dialog so the dialog starts from the slip size. Cancelling
// returns false silently, and only a successful paint closes the window with accept.
bool TfrmResultPrint::PrintSlips() {
    QPrinter printer(QPrinter::HighResolution);
    SetupSlipPage(printer);
    if (!PrintHooks().ChoosePrinter || !PrintHooks().ChoosePrinter(printer, this)) return false;
    if (!PaintSlips(printer, result_.Records(), result_.RecordCount, SlipOffset())) {
        ShowWarn(QStringLiteral("对不起，打印失败！"), this);
        return false;
    }
    accept();
    return true;
}

bool TfrmResultPrint::SlipsToPdf(const QString& file) {
    // Painted into a private temporary file, then put in place by the atomic writer: an existing
    // file is replaced whole or not at all.
    const std::string target = S(file);
    // An empty name means no temporary file could be made; ok then starts false, and the warning
    // appears with no reason.
    const std::string tmp = CreateUniqueFile(std::filesystem::temp_directory_path().string() + "/", "qzd-pdf-", ".pdf");
    std::string bytes, err;
    bool ok = !tmp.empty();
    if (ok) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Q(tmp));
        SetupSlipPage(printer);
        ok = PaintSlips(printer, result_.Records(), result_.RecordCount, SlipOffset());
    }
    // Reading back and the atomic write run only after a successful paint, so the target is left
    // as it was on any failure; the temporary file is removed whenever one was made.
    ok = ok && ReadFileBytes(tmp, bytes) && WriteFileAtomic(target, bytes, &err);
    std::error_code ec;
    if (!tmp.empty()) std::filesystem::remove(tmp, ec);
    if (!ok) WarnWriteFailed(target, err, this);
    return ok;
}

void TfrmResultPrint::PreviewSlips() {
    QPrinter printer(QPrinter::HighResolution);
    SetupSlipPage(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName("frmPrintPreview");
    preview.setWindowTitle(QStringLiteral("打印预览"));
    // The preview calls this each time it needs pages, for example after a zoom or layout change;
    // a failed paint is not reported here.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { PaintSlips(*p, result_.Records(), result_.RecordCount, SlipOffset()); });
    preview.exec();
}

}  // namespace qzd::gui
