// The history and media windows: refusals, the round trip of their condition texts, the batch
// media page with its validation window, the tip editor and the template editor. Each window's
// picture goes to $QZD_SCREENSHOT_DIR when that is set.
#include <QFile>
#include <QListWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "chip/ChipFrames.h"
#include "data/Database.h"
#include "data/SampleData.h"
#include "filter/HistData.h"
#include "filter/MediaEdit.h"
#include "filter/MediaTemplate.h"
#include "media/HistForms.h"
#include "media/HistMoreForms.h"
#include "media/MediaGuiHelp.h"
#include "media/MediaPairForms.h"
#include "media/MediaTemplateForms.h"
#include "media/MtChipEdit.h"
#include "media/SupFltShotSet.h"
#include "media/SupMediaForm.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

using namespace qzd::gui;

namespace {
// Path of the sample's saved super media file for an issue, under the directory given by the
// QZD_SOURCE_DATA_DIR macro.
QString SampleJsm(const std::string& issue) {
    return QString::fromStdString(std::string(QZD_SOURCE_DATA_DIR) + "/sample/history/media/" + issue + ".jsm");
}
}  // namespace

class MediaWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;
    // The sample draws; row 0 of the history grid shows draws.back(), the newest.
    std::vector<qzd::THistDraw> draws;

private slots:
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        qzd::InitBeforeRun();
        const auto load = LoadSampleHistory();
        QVERIFY2(!load.Failed, load.Message.c_str());
        draws = qzd::THistData::DrawsBefore("");
        // More than 500 draws are needed because later tests index draws[100..102], draws[297],
        // draws[299] and draws[300].
        QVERIFY(draws.size() > 500);
    }
    void cleanupTestCase() {
        qzd::dmLottery.Close();
        env.reset();
    }
    void init() {
        env->messages.clear();
        // Questions are answered Yes by default; tests that need No set it themselves and this
        // resets it.
        env->answer = QMessageBox::Yes;
        qzd::CurIssue.clear();
    }

    void drawHistoryWindowRoundTripAndRefusal() {
        TfrmFltKjRecord w;
        // One range line and one line of ticked boxes; "D0;D3;" ticks chkDis[0] and chkDis[3], and
        // GetFilter rebuilds the same text.
        w.SetFilter("E|0-1\r\nD0;D3;");
        QVERIFY(w.chkDis[0]->isChecked());
        QVERIFY(w.chkDis[3]->isChecked());
        QVERIFY(!w.chkDis[1]->isChecked());
        QCOMPARE(w.GetFilter(), QStringLiteral("E|0-1\r\nD0;D3;"));
        QCOMPARE(w.grdHistory->rowCount(), static_cast<int>(draws.size()));
        QCOMPARE(w.grdHistory->item(0, 0)->text(), QString::fromStdString(draws.back().Issue));  // newest first
        CheckedShot(w, "KjRecord");
        // With every box unticked no condition remains, so CheckInput refuses.
        for (auto* c : w.chkDis) c->setChecked(false);
        QVERIFY(!w.CheckInput());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请先设置过滤条件！"));
    }

    void shotNumberWindow() {
        TfrmFltShotNum w;
        // A low bound above the high one is refused.
        w.cbxMin->setCurrentIndex(6);
        w.cbxMax->setCurrentIndex(2);
        // On a refused setting GetOneFilter returns an empty string and shows the message.
        QVERIFY(w.GetOneFilter().isEmpty());
        QCOMPARE(env->Last(), QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！"));
        // Selecting the second line loads it into the editor, and its "D" kind ticks rdbDelete.
        w.SetFilter("K|0(01)(012)(0123)1111:0~8\r\nD|00000000:1~2");
        QCOMPARE(w.lstFilter->count(), 2);
        w.lstFilter->setCurrentRow(1);
        QVERIFY(w.rdbDelete->isChecked());
        QCOMPARE(w.GetOneFilter(), QStringLiteral("D|00000000:1~2"));
        // 批量设置 with the single line 00000000 and margins of two hits each way.
        QCOMPARE(w.ApplyShotRate("00000000", 20000, 20000), 2);
        QCOMPARE(w.GetFilter(), QStringLiteral("K|0(01)(012)(0123)1111:2~6\r\nD|00000000:6~8"));
        w.ClearLines();
        // One line is imported per sample draw.
        QCOMPARE(w.ImportDraws(), static_cast<int>(draws.size()));
        CheckedShot(w, "ShotNum");
    }

    void userShotSetRefusesMarginsOutsideTheRange() {
        TfrmUserShotSet w;
        int64_t a = 0, b = 0;
        // ".5" is read as 0.5, but the high bound 9 lies outside 0..8 and is refused.
        w.edtMinVal->setText(".5");
        w.edtMaxVal->setText("9");
        QVERIFY(!w.ReadMargins(a, b));
        QCOMPARE(env->Last(), QStringLiteral("对不起，命中上限必须为 0～8 ！"));
        w.edtMaxVal->setText("1.5");
        QVERIFY(w.ReadMargins(a, b));
        // Margins are kept in ten-thousandths of a hit: 0.5 becomes 5000 and 1.5 becomes 15000.
        QCOMPARE(a, int64_t{5000});
        QCOMPARE(b, int64_t{15000});
        CheckedShot(w, "UserShotSet");
    }

    void superMediaLinesMarksAndValidation() {
        TfrmFltSupMedia w;
        // Each line is mark, name, tip, hit range, tolerance range and action; the lowercase n of
        // the second line leaves it unticked.
        const QString text = "Y|甲|1(01)*012(12)0|4-6|2-8|保留\r\nn|乙|00000000|0-8|0-8|删除\r\nY|甲|1(01)*012(12)0|3-6|2-8|保留";
        w.SetFilter(text);
        QCOMPARE(w.lstFilter->count(), 3);
        QCOMPARE(w.lstFilter->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(w.GetFilter(), text);
        // The third line repeats the first's name and tip.
        QVERIFY(!w.ValidateLines());
        QVERIFY(env->Last().contains(QStringLiteral("出错原因：过滤条件中包含重复媒体推荐数据！")));
        // Validation selects the offending line, here row 2, the repeat.
        QCOMPARE(w.lstFilter->currentRow(), 2);
        w.lstFilter->takeItem(2);
        QVERIFY(w.ValidateLines());
        QCOMPARE(env->Last(), QString::fromUtf8(qzd::kMsgSupMediaValid));
        // Each mark is inverted: 甲 goes from Y to n and 乙 from n to Y.
        w.SetAllMarks(2);
        QVERIFY(w.GetFilter().startsWith("n|甲") && w.GetFilter().contains("Y|乙"));
        w.SortLines(false);  // by name in byte order: 乙 (E4 B9 99) before 甲 (E7 94 B2)
        // List items hold the line without its mark; the mark lives in the check state and
        // GetFilter writes it back as Y or n.
        QVERIFY(w.lstFilter->item(0)->text().startsWith(QStringLiteral("乙")));
        QCOMPARE(w.lstFilter->item(0)->checkState(), Qt::Checked);
        // Editor round trip of one line.
        w.lstFilter->setCurrentRow(0);
        const QString one = w.GetOneFilter();
        // For the current row GetOneFilter gives back exactly the item's text, without the mark.
        QCOMPARE(one, w.lstFilter->item(0)->text());
        CheckedShot(w, "SupMedia");
    }

    // The range buttons move the hit range of the selected lines, within 0..8; without a selection
    // they refuse.
    void superMediaRangeButtons() {
        TfrmFltSupMedia w;
        w.SetFilter("Y|甲|00000000|4-6|2-8|保留\r\nn|乙|11111111|0-8|1-7|删除\r\nY|丙|22222222|4-6|2-8|保留");
        // With nothing selected any range change is refused.
        w.ChangeRange(0);
        QCOMPARE(env->Last(), QStringLiteral("对不起，请选择要修改的过滤条件！"));
        w.lstFilter->item(0)->setSelected(true);
        w.lstFilter->item(1)->setSelected(true);
        QTest::mouseClick(w.findChild<QPushButton*>("btnMinAdd"), Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton*>("btnMaxAdd"), Qt::LeftButton);
        // Worked through: 甲 4-6 becomes 5-7; 乙 0-8 has its low raised to 1 while its high stays at
        // the cap of 8; 丙, unselected, keeps 4-6.
        QCOMPARE(w.GetFilter(),
                 QStringLiteral("Y|甲|00000000|5-7|2-8|保留\r\nn|乙|11111111|1-8|1-7|删除\r\nY|丙|22222222|4-6|2-8|保留"));
        QTest::mouseClick(w.findChild<QPushButton*>("btnMinSub"), Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton*>("btnMinSub"), Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton*>("btnMaxSub"), Qt::LeftButton);
        // Two low steps take 5 to 3 and 1 to 0, the second step held at 0; one high step takes 7
        // to 6 and 8 to 7.
        QCOMPARE(w.GetFilter(),
                 QStringLiteral("Y|甲|00000000|3-6|2-8|保留\r\nn|乙|11111111|0-7|1-7|删除\r\nY|丙|22222222|4-6|2-8|保留"));
        QCOMPARE(w.lstFilter->item(1)->checkState(), Qt::Unchecked);  // marks stay
        // 容错范围 points them at the second range.
        w.btnErrRange->setChecked(true);
        QTest::mouseClick(w.findChild<QPushButton*>("btnMaxSub"), Qt::LeftButton);
        QCOMPARE(w.GetFilter(),
                 QStringLiteral("Y|甲|00000000|3-6|2-7|保留\r\nn|乙|11111111|0-7|1-6|删除\r\nY|丙|22222222|4-6|2-8|保留"));
    }

    void superMediaBatchModify() {
        TfrmFltSupMedia w;
        w.SetFilter("Y|甲|00000000|4-6|2-8|保留\r\nY|乙|11111111|3-5|1-7|保留\r\nn|丙|22222222|4-6|2-8|保留");
        // In batch modify mode, editor changes are written to every selected line.
        w.rdbModifyMod->setChecked(true);
        w.lstFilter->item(0)->setSelected(true);
        w.lstFilter->item(2)->setSelected(true);
        // Showing 乙 in the editor changes its fields, which must not spread to the selected lines.
        w.lstFilter->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        QCOMPARE(w.cbxMin->currentText(), QStringLiteral("3"));
        QCOMPARE(w.GetFilter(), QStringLiteral("Y|甲|00000000|4-6|2-8|保留\r\nY|乙|11111111|3-5|1-7|保留\r\nn|丙|22222222|4-6|2-8|保留"));
        media::SetComboValue(w.cbxMin, 2);
        media::SetComboValue(w.cbxMax2, 6);
        w.rdbDelete->setChecked(true);
        w.cbxMediaName->setEditText(QStringLiteral("丁|x"));
        // Only the edited fields spread: both selected lines take low 2, tolerance high 6, 删除 and
        // the new name, yet each keeps its own high bound 6 and mark, so 丙 stays n; the '|' in the
        // name becomes '_' because '|' separates fields.
        QCOMPARE(w.GetFilter(), QStringLiteral("Y|丁_x|00000000|2-6|2-6|删除\r\nY|乙|11111111|3-5|1-7|保留\r\nn|丁_x|22222222|2-6|2-6|删除"));
        // 普通模式 edits only the editor; the mode is remembered for the next window.
        w.rdbEditMod->setChecked(true);
        media::SetComboValue(w.cbxMin, 0);
        // In normal mode, setting the low bound to 0 leaves 甲's 2-6 untouched.
        QVERIFY(w.GetFilter().startsWith(QStringLiteral("Y|丁_x|00000000|2-6|")));
        w.rdbModifyMod->setChecked(true);
        TfrmFltSupMedia next;
        // The mode chosen last becomes the default of every new window, as the next two checks
        // show in both directions.
        QVERIFY(next.rdbModifyMod->isChecked());
        next.rdbEditMod->setChecked(true);
        QVERIFY(TfrmFltSupMedia().rdbEditMod->isChecked());
    }

    void superMediaBatchRanges() {
        TfrmFltSupMedia w;
        w.SetFilter("Y|甲|1(01)*012(12)0|4-6|2-8|保留\r\nY|乙|00000000|4-6|2-8|保留");
        TfrmSupFltShotSet set;
        set.chkRow[1]->setChecked(true);  // 2-16 lines: the first tip (16 lines)
        const QString file = env->Path("shotset.txt");
        QVERIFY(set.SaveToFile(file));
        TfrmSupFltShotSet back;
        QVERIFY(back.LoadFromFile(file));
        QVERIFY(back.chkRow[1]->isChecked() && !back.chkRow[0]->isChecked());
        // Only 甲 falls into the ticked row, so one media is changed and its ranges become 2-3 and
        // 1-4.
        QCOMPARE(w.ApplyShotSet(back.Rows(), true), 1);
        QCOMPARE(env->Last(), QStringLiteral("本次共应用设置了 1 个媒体！"));
        QCOMPARE(w.lstFilter->item(0)->text(), QStringLiteral("甲|1(01)*012(12)0|2-3|1-4|保留"));
        // Margins of one hit each way; 乙's ranges become 7-8 and 5-8.
        QCOMPARE(w.ApplyShotRate("00000000", 10000, 10000), 2);
        QCOMPARE(w.lstFilter->item(1)->text(), QStringLiteral("乙|00000000|7-8|5-8|保留"));
        CheckedShot(set, "SupFltShotSet");
    }

    void superMediaImportsAndSaves() {
        TfrmFltSupMedia w;
        qzd::CurIssue = "2099001";  // an issue in the future: no tips
        QVERIFY(!w.ImportDatabase());
        QCOMPARE(env->Last(), QString::fromUtf8(qzd::kMsgNoIssueTips));
        // In the sample this issue has 12 stored tips.
        qzd::CurIssue = draws[300].Issue;
        QVERIFY(w.ImportDatabase());
        QCOMPARE(w.lstFilter->count(), 12);
        const QString jsm = env->Path("w.jsm");
        QVERIFY(w.SaveJsm(jsm));
        QCOMPARE(env->Last(), QStringLiteral("用户定义过滤条件已经保存!"));
        TfrmFltSupMedia back;
        QVERIFY(back.ImportFile(jsm));
        // Saving to a jsm file and importing it back gives the same condition text.
        QCOMPARE(back.GetFilter(), w.GetFilter());
        // A super media file of garbage bytes is refused and the lines stay.
        qzd::WriteTextFile(qzd::gui::S(env->Path("bad.jsm")), "\x01\x02zz|\x7f", false);
        QVERIFY(!back.ImportFile(env->Path("bad.jsm")));
        QCOMPARE(env->Last(), QStringLiteral("打开文件失败！\r\n文件格式错误或文件已损坏！"));
        // The failed import leaves the twelve imported lines as they were.
        QCOMPARE(back.lstFilter->count(), 12);
        // Storing the same tips for the issue again stores nothing.
        QCOMPARE(w.SaveToDatabase(), 0);
    }

    void superMediaTemplates() {
        qzd::CurIssue = draws[300].Issue;
        TfrmFltSupMedia w;
        QVERIFY(w.ImportDatabase());
        // The first export creates the template; the second finds it existing and, answered No,
        // keeps the old one and returns false.
        QVERIFY(w.ExportTemplate("常用"));
        env->answer = QMessageBox::No;
        QVERIFY(!w.ExportTemplate("常用"));  // exists: the user keeps the old one
        QCOMPARE(env->Last(), QString::fromUtf8(qzd::kMsgTemplateExists));
        // A line the template does not know is unticked after the question.
        w.lstFilter->addItem("新媒体|00000000|4-6|2-8|保留");
        env->answer = QMessageBox::Yes;
        QVERIFY(w.ApplyTemplate("常用"));
        QCOMPARE(env->Last(), QStringLiteral("有 1 个媒体推荐未包含在模板中！\r\n要取消对该部分媒体的选择吗？"));
        // Answered Yes, so the unknown line is unticked but stays in the list.
        QCOMPARE(w.lstFilter->item(12)->checkState(), Qt::Unchecked);
        QVERIFY(w.ImportTemplate("常用"));
        QCOMPARE(w.lstFilter->count(), 12);
        // Importing replaces the list with the template's twelve entries; a template holds names
        // and ranges only, so the tip field between the two bars is empty.
        QVERIFY(w.lstFilter->item(0)->text().contains("||4-6|2-8|保留"));
    }

    void batchPageAndValidation() {
        TfrmFltSupMedia w;
        // With nothing listed there is nothing to save, and the call fails with the usual message.
        QVERIFY(!w.SaveBatch(env->Path("b.flt")));  // nothing listed
        QCOMPARE(env->Last(), QStringLiteral("对不起，请先设置过滤条件！"));
        qzd::TMediaBatch batch;
        for (int i : {100, 101, 102}) batch.Files.push_back(qzd::gui::S(SampleJsm(draws[i].Issue)));
        batch.TotalOn = true;
        // The total-error setting with both bounds at 1 is what ticks chkTotalErr after loading.
        batch.Low = batch.High = 1;
        w.SetBatch(batch);
        QVERIFY(w.SaveBatch(env->Path("b.flt")));
        TfrmFltSupMedia back;
        QVERIFY(back.LoadBatch(env->Path("b.flt")));
        // The batch file keeps the list of sample files exactly, in order.
        QCOMPARE(back.Batch().Files, batch.Files);
        QVERIFY(back.chkTotalErr->isChecked());
        // The last page is the batch page, shown for the screenshot.
        w.pgcMain->setCurrentIndex(w.pgcMain->count() - 1);
        CheckedShot(w, "SupMediaBatch");

        // A garbage file refused by the user: the check is cancelled with its message.
        qzd::WriteTextFile(qzd::gui::S(env->Path("g.jsm")), "\x01\x02\x03garbage", false);
        batch.Files.push_back(qzd::gui::S(env->Path("g.jsm")));
        w.SetBatch(batch);
        env->answer = QMessageBox::No;
        // The unreadable file is reported, the user answers No, and the whole check is cancelled.
        QVERIFY(!w.BatchCheck());
        QCOMPARE(env->Last(), QStringLiteral("对不起，过滤条件设置错误，批量校验取消！"));

    }

    void pairWindows() {
        TfrmFltSupMComp w;
        // With no tips no pair can be formed, so GetOneFilter returns empty and shows the message.
        QVERIFY(w.GetOneFilter().isEmpty());  // no tips yet
        QVERIFY(env->Last().startsWith(QStringLiteral("对不起，请正确输入两个参与对比的媒体投注！")));
        w.AddTip("甲", "1(01)*012(12)0");
        w.AddTip("乙", "00000000");
        // The name "丙|x" is stored as 丙_x, and the comma form of the tip is kept as given.
        w.AddTip("丙|x", "3,01,2,0,1,2,3,0");
        // Three tips make three pairs.
        QCOMPARE(w.AddAllPairs(), 3);
        QCOMPARE(w.AddPairsInOrder(), 1);
        const QString text = w.GetFilter();
        // The first line lists the tips separated by commas; each pair line follows with the
        // default ranges -2~2 and -4~4.
        QVERIFY(text.startsWith(QStringLiteral("甲|1(01)*012(12)0,乙|00000000,丙_x|3,01,2,0,1,2,3,0\r\n")));
        QVERIFY(text.contains(QStringLiteral("甲|1(01)*012(12)0-乙|00000000:-2~2|-4~4")));
        TfrmFltSupMComp back;
        back.SetFilter(text);
        QCOMPARE(back.GetFilter(), text);
        QCOMPARE(back.lstTips->count(), 3);
        // Templates: export, then a line the template lacks is deleted after the question.
        QVERIFY(w.ExportTemplate("对比一"));
        w.lstFilter->addItem(QStringLiteral("丁|00000000-戊|11111111:0~0|0~0"));
        QVERIFY(w.ApplyTemplate("对比一"));
        QCOMPARE(env->Last(), QStringLiteral("有 1 个媒体对比未包含在模板中！\r\n要删除该部分媒体对比记录吗？"));
        // Four pair lines plus the foreign 丁-戊 line make five, and answering Yes deletes the
        // foreign one.
        QCOMPARE(w.lstFilter->count(), 4);
        CheckedShot(w, "SupMComp");

        TfrmFltMtSameHit same;
        same.AddTip("甲", "1(01)*012(12)0");
        same.AddTip("乙", "00000000");
        same.cbxKind->setCurrentIndex(2);
        // Kind index 2 gives the "DC:" prefix and the full range 0~8.
        QCOMPARE(same.GetOneFilter(), QStringLiteral("DC:甲|1(01)*012(12)0-乙|00000000:0~8"));
        CheckedShot(same, "MtSameHit");
    }

    void averageAndCombinationWindows() {
        TfrmFltShotAvg avg;
        // With no tips the window refuses.
        QVERIFY(!avg.CheckInput());
        QCOMPARE(env->Last(), QStringLiteral("对不起，媒体推荐投注不能为空！"));
        // The text is the range line "min~max" followed by one tip per line.
        avg.SetFilter("2.5~4.5\r\n00000000\r\n1(01)*012(12)0");
        QCOMPARE(avg.edtMinVal->text(), QStringLiteral("2.5"));
        QCOMPARE(avg.GetFilter(), QStringLiteral("2.5~4.5\r\n00000000\r\n1(01)*012(12)0"));
        // A high bound that is not a number is refused.
        avg.edtMaxVal->setText("x");
        QVERIFY(!avg.CheckInput());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请输入正确的平均命中范围值！"));
        CheckedShot(avg, "ShotAvg");

        TfrmFltHitComb comb;
        QVERIFY(!comb.AddCompound("31x"));
        // The accepted groups are space-separated; a group of several characters is written in
        // parentheses and a single character stays bare.
        QVERIFY(comb.AddCompound("310 32 0 31 01 12 3 03"));
        QVERIFY(!comb.CheckInput());
        QCOMPARE(env->Last(), QStringLiteral("对不起，请至少选择一个以上保留值！"));
        comb.chkValue[0]->setChecked(true);
        comb.chkValue[8]->setChecked(true);
        QVERIFY(comb.CheckInput());
        const QString text = comb.GetFilter();
        // The ticked values 0 and 8 follow the compound after ':'.
        QCOMPARE(text, QStringLiteral("(310)(32)0(31)(01)(12)3(03):0,8"));
        TfrmFltHitComb back;
        back.SetFilter(text);
        QCOMPARE(back.GetFilter(), text);
        CheckedShot(comb, "HitComb");
    }

    void generationWindows() {
        qzd::CurIssue = draws[300].Issue;
        TfrmFltHisItem item;
        // The issue combo starts at the issue before CurIssue, draws[299]; its first seven
        // characters are that issue.
        QCOMPARE(item.cbxIssue->itemText(0).left(7), QString::fromStdString(draws[299].Issue));
        QCOMPARE(item.AddAllIndicators(), 24);
        // A second call adds none, so it returns 0.
        QCOMPARE(item.AddAllIndicators(), 0);  // all present already
        QCOMPARE(item.lstFilter->item(0)->text(), QStringLiteral("G0:进0球个数"));
        CheckedShot(item, "HisItem");

        TfrmFltCodeInherit inherit;
        inherit.cbxKind->setCurrentIndex(1);
        inherit.cbxIssue->setCurrentIndex(2);
        // Kind index 1 gives "JO", issue index 2 gives generation 2, whose draw is draws[297]; the
        // default range is 1~4.
        QCOMPARE(inherit.GetOneFilter(), QStringLiteral("JO2:%1:1~4").arg(QString::fromStdString(draws[297].Result)));
        CheckedShot(inherit, "CodeInherit");
    }

    void groupDistributionWindow() {
        const QString good = env->Path("good.flt"), empty = env->Path("empty.flt");
        {
            qzd::TExtIniFile ini(qzd::gui::S(good), false);
            ini.WriteString("过滤", "媒体命中分组分布过滤", "00000000| 11111111;NNNNNNNNY:0~49.9|0~100");
            QVERIFY(ini.Save());
            qzd::TExtIniFile other(qzd::gui::S(empty), false);
            other.WriteString("过滤", "冷门过滤", "00000000:0~8");
            QVERIFY(other.Save());
        }
        TfrmFltBatFzfb w;
        // One of the two files is accepted and the rejected one is named in the message.
        QCOMPARE(w.AddFiles({good, empty}), 1);
        QVERIFY(env->Last().startsWith(QStringLiteral("以下文件不是分组分布过滤文件或过滤条件为空，请检查：")));
        QCOMPARE(w.cbxErrMax->count(), 2);  // 0 .. number of files
        // The text is the range followed by the files; the same file listed twice stays as two
        // entries.
        w.SetFilter("0-1|" + good + "|" + good);
        QCOMPARE(w.lstFiles->count(), 2);
        QCOMPARE(w.GetFilter(), "0-1|" + good + "|" + good);
        CheckedShot(w, "BatFzfb");
    }

    void tipEditor() {
        TfrmMtChipEdit w;
        QVERIFY(w.cbxMediaName->count() >= 12);  // the sample's media names
        w.cbxMediaName->setCurrentText("甲");
        w.SetChip("1(01)*012(12)0");
        w.chkAutoCount->setChecked(true);
        // With counting on, the name gets the number of lines the tip expands to, the product of
        // the choices per position, here 16.
        QCOMPARE(w.NameForList(), QStringLiteral("甲_%1").arg(1 * 2 * 4 * 1 * 1 * 1 * 2 * 1));
        QVERIFY(w.lblInfo->text().contains("16"));
        w.chkAutoCount->setChecked(false);
        QCOMPARE(w.NameForList(), QStringLiteral("甲"));
        w.accept();
        // Accepting the editor stores the unticked AutoCount in the system ini.
        QVERIFY(!qzd::SysIni->ReadBool("MtEdit", "AutoCount", true));
        CheckedShot(w, "MtChipEdit");
    }

    void templateEditor() {
        const QString file = QString::fromStdString(qzd::MtSetFileName);
        TfrmModeFileEdit w(file, false);
        QVERIFY(w.NewTemplate("新模板"));
        w.AddRow();
        w.grdEntries->item(0, 0)->setText("甲");
        w.grdEntries->item(0, 2)->setText("9");  // above 8
        QVERIFY(!w.SaveTemplate());
        // The refusal names the row that holds the bad value.
        QVERIFY(env->Last().startsWith(QStringLiteral("对不起，第 1 行")));
        w.grdEntries->item(0, 2)->setText("7");
        QVERIFY(w.SaveTemplate());
        QCOMPARE(qzd::TMediaTemplateFile(qzd::MtSetFileName).Entries("新模板"),
                 (qzd::TTemplateEntries{{"甲", "3-7@_@2-8"}}));
        QVERIFY(w.RenameTemplate("改名"));
        QVERIFY(qzd::TMediaTemplateFile(qzd::MtSetFileName).Exists("改名"));
        CheckedShot(w, "ModeFileEdit");

        // The last argument puts the editor in pair mode, where each name must be two names joined
        // by '|'.
        TfrmModeFileEdit pairs(QString::fromStdString(qzd::CompSetFileName), true);
        QVERIFY(pairs.NewTemplate("对比"));
        pairs.AddRow();
        pairs.grdEntries->item(0, 0)->setText("甲");  // not "A|B"
        QVERIFY(!pairs.SaveTemplate());
        pairs.grdEntries->item(0, 0)->setText("甲|乙");
        QVERIFY(pairs.SaveTemplate());
        // The new pair entry gets the default pair ranges -2~2 and -4~4.
        QCOMPARE(qzd::TMediaTemplateFile(qzd::CompSetFileName).Entries("对比"),
                 (qzd::TTemplateEntries{{"甲|乙", "-2~2@_@-4~4"}}));
    }
};

QTEST_MAIN(MediaWindowsTest)
#include "MediaWindowsTest.moc"
