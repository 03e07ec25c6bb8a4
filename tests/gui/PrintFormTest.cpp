// The print window: its refusals, the files it writes, the ticket program, the slips as PDF.
// With QZD_SCREENSHOT_DIR set it also leaves pictures of the window and of a print preview there.
#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "GuiTestHelp.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "main/SlipLayout.h"
#include "model/ChipStream.h"
#include "model/LotteryGlobals.h"
#include "print/ResultPrintForm.h"
#include "shell/AppPaths.h"
#include "shell/FormBase.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

using namespace qzd;
using namespace qzd::gui;

namespace {
// Builds n records from the ids 0, 7, 14, … and installs them all at once, replacing the current
// result set.
void FillLines(int n) {
    TArrBinChipF recs;
    for (int i = 0; i < n; ++i) recs.push_back(MasksOfId(i * 7));
    ResultChips->SetAllChipBin(recs, n);
}

// A failed read leaves the text empty, so checks on the content then fail instead of throwing.
std::string FileText(const std::string& path) {
    std::string text;
    ReadTextFile(path, text);
    return text;
}
}  // namespace

class PrintFormTest : public QObject, TMainWindowFixture<TfrmMain> {
    Q_OBJECT
    QStringList opened;

private slots:
    void initTestCase() {
        MakeMainWindow();
        // Opening a file only records its path and reports success, so the tests can check what
        // would have been opened.
        PrintHooks().OpenFile = [this](const QString& path) {
            opened << path;
            return true;
        };
        // The printer dialog always counts as cancelled, so printing never reaches a real printer.
        PrintHooks().ChoosePrinter = [](QPrinter&, QWidget*) { return false; };
        // The issue appears in the settings text ("2026150期") and the compound record in the
        // formatted export.
        CurIssue = "2026150";
        CurChip = "(01)(23)000000";
    }
    // Every slot starts from 23 lines, a No answer to questions, no ticket program and no file
    // dialog hook.
    void init() {
        env->messages.clear();
        env->answer = QMessageBox::No;
        opened.clear();
        FillLines(23);
        SysIni->WriteString(kSysSection, kTicketProgramKey, "");
        FileDialogHook() = nullptr;
    }
    // The default hooks are put back before the window and the environment are released.
    void cleanupTestCase() {
        PrintHooks() = TPrintHooks{};
        main.reset();
        env.reset();
    }

    void emptyResultIsRefusedBeforeTheWindowOpens() {
        ResultChips->Clear();
        const TMenuHandler* open = FindMenuHandler(QStringLiteral("打印"));
        QVERIFY(open);
        (*open)(*main);  // would block in exec() if the window opened
        QCOMPARE(env->Last(), QString::fromUtf8(kMsgResultEmpty));
        QVERIFY(main->btnPrint->isEnabled());
    }

    void ticketProgramMissingOrStarted() {
        TfrmResultPrint w(*ResultChips, {});
        // No setting, a missing file, a file that is not a program: the message, nothing started.
        const QString notProgram = env->Path("plain.txt");
        // An empty file that is not executable, for the third failing setting.
        QFile(notProgram).open(QIODevice::WriteOnly);
        for (const QString& program : {QString(), env->Path("missing/print"), notProgram}) {
            env->messages.clear();
            SysIni->WriteString(kSysSection, kTicketProgramKey, S(program));
            QVERIFY(!w.PrintFileToMachine());
            QCOMPARE(env->Last(), QString::fromUtf8(kMsgTicketProgramMissing));
        }
        // A program in a folder with a space: started without a shell, with the code and the file.
        std::filesystem::create_directories(S(env->Path("ticket dir")));
        const QString program = env->Path("ticket dir/print prog");
        const QString argsFile = env->Path("args.txt");
        {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script writes each argument it receives on its own line, so the arguments can be
            // compared after it exits.
            f.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile + "'\n").toUtf8());
        }
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SysIni->WriteString(kSysSection, kTicketProgramKey, S(program));
        env->messages.clear();
        QVERIFY(w.PrintFileToMachine());
        QVERIFY(env->messages.isEmpty());
        // The program runs without the test waiting for it, so the argument file is polled until
        // it is written.
        QTRY_VERIFY(QFileInfo(argsFile).size() > 0);
        const std::string file = GetAbsolutePath("~投注结果.txt");
        // The program gets the code 0 and the result file path with each space replaced by '|', so
        // the expected text makes the same replacement.
        std::string withBars = file;
        std::replace(withBars.begin(), withBars.end(), ' ', '|');
        QTRY_COMPARE(Q(FileText(S(argsFile))), Q("0\n" + withBars + "\n"));
        QCOMPARE(SplitLines(FileText(file)).size(), size_t(23));
    }

    void severalFilesCancelledOrWritten() {
        // 250 lines, so a file size of 200 gives two files.
        FillLines(250);
        TfrmResultPrint w(*ResultChips, {});
        const QString base = env->Path("split.txt");
        int asked = 0;
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString& name) {
            ++asked;
            // A suggested name not starting with "qzd_" gets a path that would make the later file
            // checks fail.
            if (!name.startsWith("qzd_")) return QString("wrong");
            return base;
        };
        // A cancelled input box writes nothing and asks for no file.
        PrintHooks().AskText = [](const QString&, const QString&, QString&) { return false; };
        QVERIFY(!w.ExportFiles());
        QCOMPARE(asked, 0);
        // "abc" counts as 200 lines a file.
        PrintHooks().AskText = [](const QString& title, const QString& prompt, QString& text) {
            if (title != QStringLiteral("提示") || prompt != QStringLiteral("请输入每个文件注数:") || text != "100")
                return false;
            text = "abc";
            return true;
        };
        QVERIFY(w.ExportFiles());
        QCOMPARE(env->Last(), QStringLiteral("文件保存完毕！是否打开保存目录？"));
        QVERIFY(opened.isEmpty());  // answered No
        QCOMPARE(SplitLines(FileText(S(env->Path("split_00001.txt")))).size(), size_t(200));
        QCOMPARE(SplitLines(FileText(S(env->Path("split_00002.txt")))).size(), size_t(50));
        QVERIFY(!QFile::exists(env->Path("split_00003.txt")));
        // A cancelled file dialog writes nothing.
        FileDialogHook() = [](bool, const QString&, const QString&, const QString&) { return QString(); };
        // The first file is removed so that its absence shows the cancelled dialog wrote nothing.
        QFile::remove(env->Path("split_00001.txt"));
        QVERIFY(!w.ExportFiles());
        QVERIFY(!QFile::exists(env->Path("split_00001.txt")));
        // Later slots must not get the answering callback.
        PrintHooks().AskText = nullptr;
    }

    // The exports go where the user says, the dialog starting in the application folder; the
    // written file is opened and the window says where it went.
    void formattedTextIsWrittenWhereChosenAndOpened() {
        TfrmResultPrint w(*ResultChips, {});
        // Five columns with a comma separator fix the layout that the text search below expects.
        w.cbxDSCol->setCurrentText("5");
        w.cbxSeparatorChar->setCurrentText(",");
        const QString file = env->Path("export.txt");
        QString startDir;
        FileDialogHook() = [&](bool, const QString&, const QString& dir, const QString&) {
            startDir = dir;
            return file;
        };
        QVERIFY(w.SaveResultToTxtFile());
        QCOMPARE(startDir, Q(AppDir()));
        QCOMPARE(opened, QStringList{file});
        QVERIFY(w.lblSaved->text().contains(file));
        QVERIFY(env->messages.isEmpty());
        const std::string text = FileText(S(file));
        QVERIFY(text.find("[本期对阵及用户投注情况]") != std::string::npos);
        QVERIFY(text.find("投注复式：(01)(23)000000") != std::string::npos);
        QVERIFY(text.find(" 1: 0000,0000      2: 0000,0013 ") != std::string::npos);
        TChipStream back;
        // The formatted text still loads back as the same 23 lines.
        QCOMPARE(back.LoadFromFile(S(file)), int64_t(23));
        // A cancelled dialog writes and opens nothing.
        opened.clear();
        FileDialogHook() = [](bool, const QString&, const QString&, const QString&) { return QString(); };
        QVERIFY(!w.SaveResultToTxtFile());
        QVERIFY(opened.isEmpty());
    }

    void settingsTextPutsTheInfoBlockFirst() {
        bool askedChip = false, askedFilter = false;
        // The settings writer gets the file name and which parts to write. Its text must follow
        // the window's own info block.
        TfrmResultPrint w(*ResultChips, [&](const std::string& file, bool chip, bool filter) {
            askedChip = chip;
            askedFilter = filter;
            return WriteTextFile(file, "[投注]\r\n投注复式=0,1\r\n");
        });
        w.cbxSetFilter->setChecked(false);
        QVERIFY(w.PrintChipSet());
        QVERIFY(askedChip && !askedFilter);
        const std::string text = FileText(TfrmResultPrint::SettingsFileName());
        // rfind(…, 0) == 0 checks that the text starts with the info block.
        QVERIFY(text.rfind("[投注结果信息]\r\n", 0) == 0);
        QVERIFY(text.find("彩票期号：2026150期") != std::string::npos);
        // A blank line separates the info block from the writer's text.
        QVERIFY(text.find("\r\n\r\n[投注]\r\n投注复式=0,1") != std::string::npos);
        QCOMPARE(opened.size(), 1);
    }

    // The spreadsheet message comes only when the file was written and nothing can open it, and
    // then with the place of the file; a file that could not be written is named as such.
    void spreadsheetIsWrittenWhereChosenAndTheMissingProgramOnlyNamedWhenNothingOpensIt() {
        TfrmResultPrint w(*ResultChips, {});
        QString file = env->Path("export.xlsx");
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return file; };
        QVERIFY(w.ExportExcel());
        QCOMPARE(opened, QStringList{file});
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(env->messages.isEmpty());

        // With no program able to open the file, the export still succeeds. Exactly one message
        // names the file and ends with the missing-program note.
        PrintHooks().OpenFile = [](const QString&) { return false; };
        file = env->Path("unopened.xlsx");
        QVERIFY(w.ExportExcel());
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(env->messages.size(), 1);
        QVERIFY(env->Last().contains(file));
        QVERIFY(env->Last().endsWith(QString::fromUtf8(kMsgNoSpreadsheetApp)));

        env->messages.clear();
        // The folder does not exist, so writing fails. The message reports the failure and does
        // not blame a missing program.
        file = env->Path("missing/x.xlsx");
        QVERIFY(!w.ExportExcel());
        QVERIFY(env->Last().startsWith(QStringLiteral("对不起，文件保存失败！")));
        QVERIFY(!env->Last().contains(QString::fromUtf8(kMsgNoSpreadsheetApp)));
        // The recording hook goes back, since init does not restore it and later slots read
        // opened.
        PrintHooks().OpenFile = [this](const QString& path) {
            opened << path;
            return true;
        };
    }

    // 23 lines at five per slip make 5 pages. The old content is written first so that a stale
    // file cannot pass the page count. pdfinfo has up to 20 s to report.
    void slipsAsPdfHaveOnePagePerFiveLines() {
        TfrmResultPrint w(*ResultChips, {});
        const QString pdf = env->Path("slips.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QVERIFY(w.SlipsToPdf(pdf));
        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(20000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains(QRegularExpression("Pages:\\s+5\\n")), qPrintable(out));
        // An unwritable target keeps nothing half written and says so.
        QVERIFY(!w.SlipsToPdf(env->Path("missing/slips.pdf")));
        QVERIFY(env->Last().startsWith(QStringLiteral("对不起，文件保存失败！")));
        // Printing is cancelled in the printer dialog: the window stays.
        QVERIFY(!w.PrintSlips());
    }

    void stateIsKeptInTheSettingsFile() {
        {
            TfrmResultPrint w(*ResultChips, {});
            QCOMPARE(w.cbxFSCol->currentText(), QStringLiteral("2"));
            w.cbxFSCol->setCurrentIndex(4);
            w.cbxEmptyRowDis->setCurrentText("1000");
            w.cbxSeparatorChar->setCurrentText(";");
            w.cbxSetTeam->setChecked(false);
            w.edtOffsetX->setValue(1.5);
        }
        // The combo boxes are kept by index: FSCol index 4 comes back as "5", and the entry "1000"
        // is kept as 14. The separator is kept as text.
        QCOMPARE(SysIni->ReadInteger("frmResultPrint", "cbxFSCol", -1), 4);
        QCOMPARE(SysIni->ReadInteger("frmResultPrint", "cbxEmptyRowDis", -1), 14);
        QCOMPARE(Q(SysIni->ReadString("frmResultPrint", "cbxSeparatorChar")), QStringLiteral(";"));
        TfrmResultPrint w(*ResultChips, {});
        QCOMPARE(w.cbxFSCol->currentText(), QStringLiteral("5"));
        QVERIFY(!w.cbxSetTeam->isChecked());
        QCOMPARE(w.SlipOffset().X, 1.5);
    }

    void resultFilesOfEveryKindInTheMainWindow() {
        // Written in each kind the save dialog offers, then loaded through the open dialog.
        FillLines(23);
        // A compound record is added on top of the 23 lines, so every format must also keep a
        // record with choices.
        ResultChips->Add("(01)(23)000000");
        const int64_t total = ResultChips->LineTotal;
        QString chosen;
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return chosen; };
        for (const char* name : {"r.txt", "r.zc", "r.zsf"}) {
            chosen = env->Path(name);
            main->SaveResultCommand();
            QCOMPARE(env->Last(), QStringLiteral("投注结果保存成功！"));
        }
        TResultFormat f;
        f.DsCols = 3;
        QVERIFY(ResultChips->SaveToTxtFileWithFormat(S(env->Path("report.txt")), f));
        QFile media(env->Path("r.jsm"));
        QVERIFY(media.open(QIODevice::WriteOnly));
        media.write("1|a|(01)(23)000000|\r\n2|b|00000000|\r\n");
        media.close();
        const std::pair<const char*, int64_t> loads[] = {
            {"r.txt", total}, {"r.zc", total}, {"r.zsf", total}, {"report.txt", total}, {"r.jsm", 5}};
        for (auto [name, lines] : loads) {
            ResultChips->Clear();
            env->messages.clear();
            chosen = env->Path(name);
            main->LoadResultCommand();
            // A load that reports nothing is a success; on failure the file name and the last
            // message are shown.
            QVERIFY2(env->messages.isEmpty(), qPrintable(name + (": " + env->Last())));
            QCOMPARE(ResultChips->LineTotal, lines);
        }
        // A media list cannot be written: refused with the reason.
        chosen = env->Path("new.jsm");
        // Saving as a media list is refused, the reason is named, and no file is created.
        main->SaveResultCommand();
        QVERIFY(env->Last().startsWith(QStringLiteral("对不起，投注结果保存失败！")));
        QVERIFY(env->Last().contains(QString::fromUtf8(kMsgMediaNotWritable)));
        QVERIFY(!QFile::exists(chosen));
    }

    void screenshots() {
        const QString dir = qEnvironmentVariable("QZD_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("QZD_SCREENSHOT_DIR not set");
        // 1000 lines give a large preview. Its opening time is logged below.
        FillLines(1000);
        TfrmResultPrint w(*ResultChips, {});
        w.pgcPrint->setCurrentIndex(2);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.grab().save(dir + "/print-window.png");
        w.pgcPrint->setCurrentIndex(0);
        w.grab().save(dir + "/print-window-slip.png");
        // A zero offset for the pictures made from the PDF.
        w.edtOffsetX->setValue(0);
        QVERIFY(w.SlipsToPdf(dir + "/slips.pdf"));  // pdftoppm turns it into pictures
        // The preview dialog blocks in PreviewSlips. This timer finds it among the top-level
        // windows, saves a picture and rejects it so the call returns.
        QTimer::singleShot(300, [dir] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QPrintPreviewDialog*>(t)) {
                    p->resize(900, 800);
                    QTest::qWait(200);
                    p->grab().save(dir + "/print-preview.png");
                    p->reject();
                }
        });
        QElapsedTimer timer;
        timer.start();
        w.PreviewSlips();
        qInfo() << "preview of 1000 lines open and closed in" << timer.elapsed() << "ms";
    }
};

QTEST_MAIN(PrintFormTest)
#include "PrintFormTest.moc"
