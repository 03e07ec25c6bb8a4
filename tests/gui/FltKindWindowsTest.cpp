// The windows of the group and pattern kinds: every kind opens its own window from its name, the
// window shows a stored condition text without changing it, rebuilds each line from its controls,
// refuses bad input with the kind's messages, and its 模拟过滤 agrees with the engine.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "GuiTestHelp.h"
#include "chip/ChipSetForms.h"
#include "data/Database.h"
#include "filter/BatFltSet.h"
#include "filter/BatFltSetForm.h"
#include "filter/CommFltFrame.h"
#include "filter/FilterFactory.h"
#include "filter/FltCommFzForm.h"
#include "filter/FltPatternForms.h"
#include "filter/FltScoreForms.h"
#include "main/FeatureHooks.h"
#include "model/LotteryGlobals.h"
#include "shell/IniFile.h"
#include "shell/TextFile.h"

using namespace qzd::gui;

namespace {
// Opens the registered window of a filter; `act` runs on the shown window, then 确 定 (or 取 消).
bool OpenKindWindow(qzd::TFilter& f, const std::function<void(TfrmFltBase&)>& act, bool confirm = true) {
    const TFilterWindow* open = FindFilterWindow(QString::fromStdString(f.Name));
    if (!open) return false;
    WhenModal<TfrmFltBase>([&](TfrmFltBase& w) {
        if (act) act(w);
        (confirm ? w.btnOk : w.btnCancel)->click();
    });
    return (*open)(f, nullptr);
}

std::unique_ptr<qzd::TFilter> MakeFilter(const QString& name, const QString& text) {
    const qzd::TFilterCreator* c = qzd::FilterKinds().Find(name.toStdString());
    if (!c) return nullptr;
    auto f = (*c)();
    f->FilterStr = text.toStdString();
    return f;
}

// Condition texts as the windows write them, one per kind (some with a level tolerance).
struct TKindText {
    const char* Name;
    const char* Text;
};
const TKindText kKindTexts[] = {
    {"分组场次过滤", "E|0-1\r\nK|进0球个数:YYYYnnnn:2~4\r\nD|大号个数:nnnnYYYY:0~1"},
    {"号码和值过滤", "K|进球和值:YYnnnnnn:0~2"},
    {"连续场次过滤", "D|重号个数:YnYnYnYn:1~3"},
    {"断点过滤", "K|奇偶断点:YYYYYYYY:2~5"},
    {"号码间隔过滤", "K|号码3间隔:nnnnYYYY:0~4"},
    {"号码场数差过滤", "K|0-1场数差:YYYYYYYY:-8~2"},
    {"号码个数过滤", "01:2~5\r\n3:0~1"},
    {"冷门过滤", "E|1-2\r\n(01)2#3(0123)(12)1(03):0~3"},
    {"定位过滤", "K|1***2*3*\r\nD|********"},
    {"交集滤除", "(01)(12)3(0123)0123"},
    {"交集保留", "0123(03)(12)33"},
    {"数字特征过滤", "D|数字大小特征:11******\r\nK|数字奇偶特征:*0*1*0*1"},
    {"特征串过滤", "K|00:0~0\r\nD|012:1~2"},
    {"进球差过滤", "YYnn:-1+0+1\r\nnnnY:-3+3"},
    {"310个数过滤", "胜场数:YYYY:2\r\n负场数:YnYn:0,1"},
    {"310命中过滤", "3(31)#(310):1,2"},
    {"单注组合特征过滤", "SUM:奇数;C3C0:等于;"},
    {"比分过滤", "Ynnn:1-0|2-1|\r\nnnYn:0-0|"},
    {"比分个数过滤", "YYnn:1-0|0-0|:0,1,2"},
    {"冷门比分过滤", "YYYY:1021|00||33:1,2"},
};
}  // namespace

class FltKindWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

private slots:
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        qzd::InitBeforeRun();
    }
    void cleanupTestCase() {
        FileDialogHook() = nullptr;
        BatFltSetHook() = nullptr;
        env.reset();
    }

    // Opening a row's window on its text and confirming without a change keeps the text byte for
    // byte; selecting each line and rebuilding it from the controls gives the same line.
    void everyKindRoundTrips() {
        for (const auto& k : kKindTexts) {
            const QString name = QString::fromUtf8(k.Name);
            auto f = MakeFilter(name, QString::fromUtf8(k.Text));
            QVERIFY2(f, k.Name);
            QString windowClass;
            QStringList rebuilt, stored;
            QVERIFY2(OpenKindWindow(*f,
                                    [&](TfrmFltBase& w) {
                                        windowClass = w.metaObject()->className();
                                        auto* list = qobject_cast<TfrmSupFltBase*>(&w);
                                        if (!list) return;
                                        for (int i = 0; i < list->lstFilter->count(); ++i) {
                                            list->lstFilter->setCurrentRow(i);
                                            stored << list->lstFilter->item(i)->text();
                                            rebuilt << list->GetOneFilter();
                                        }
                                    }),
                     k.Name);
            QVERIFY2(windowClass != "qzd::gui::TfrmFltBase", k.Name);  // not the generic editor
            QCOMPARE(QString::fromStdString(f->FilterStr), QString::fromUtf8(k.Text));
            QCOMPARE(rebuilt, stored);
            // The stored text is one the kind prepares.
            QVERIFY2(f->Prepare(), k.Name);
        }
        QVERIFY(env->messages.isEmpty());
    }

    void cancelLeavesTheRowAndConfirmTakesTheEdit() {
        auto f = MakeFilter(QStringLiteral("号码个数过滤"), "01:2~5");
        QVERIFY(!OpenKindWindow(
            *f, [](TfrmFltBase& w) { static_cast<TfrmSupFltBase&>(w).ClearLines(); }, false));
        QCOMPARE(QString::fromStdString(f->FilterStr), QStringLiteral("01:2~5"));
        QVERIFY(OpenKindWindow(*f, [](TfrmFltBase& w) {
            auto& c = static_cast<TfrmFltCodeCount&>(w);
            c.lstFilter->setCurrentRow(0);
            c.grpCode->boxes[3]->setChecked(true);
            c.bounds.Select(1, 6);
            c.AddLine();
            c.chkCanErr->setChecked(true);
            c.edtCanErr2->setValue(1);
        }));
        QCOMPARE(QString::fromStdString(f->FilterStr), QStringLiteral("E|0-1\r\n01:2~5\r\n013:1~6"));
    }

    void refusalsAddNothing() {
        struct TCase {
            const char* Name;
            std::function<void(TfrmFltBase&)> Set;
            QString Message;
        };
        const QString noMatch = QStringLiteral("对不起，请至少选择一场以上比赛！");
        const QString noValue = QStringLiteral("对不起，请至少选择一个以上保留值！");
        const QString noScore = QStringLiteral("对不起，请至少选择一个以上的比分结果！");
        const QString badBound = QStringLiteral("对不起，最小范围值不能最大范围值，请重新设置！");
        const std::vector<TCase> cases = {
            {"分组场次过滤", [](TfrmFltBase& w) { static_cast<TfrmFltCommFz&>(w).SetSelectStr("nnnnnnnn"); }, noMatch},
            {"分组场次过滤",
             [](TfrmFltBase& w) {
                 auto& g = static_cast<TfrmFltCommFz&>(w);
                 g.SetSelectStr("YYnnnnnn");
                 SelectNumber(g.cbxMin, 5);
                 SelectNumber(g.cbxMax, 2);
             },
             badBound},
            {"号码个数过滤", [](TfrmFltBase& w) { static_cast<TfrmFltCodeCount&>(w).grpCode->SetAll(false); },
             QStringLiteral("对不起，请至少选择一个以上投注号码！")},
            {"冷门过滤", [](TfrmFltBase& w) { static_cast<TfrmFltCool&>(w).bounds.Select(3, 1); }, badBound},
            {"交集滤除", [](TfrmFltBase& w) { static_cast<TfrmFltIntersection&>(w).fraChip->SetChip("0123012#"); },
             QStringLiteral("对不起，请正确设置全部场次交集投注结果！")},
            {"特征串过滤", [](TfrmFltBase& w) { static_cast<TfrmFltCharacter&>(w).cbxPattern->setCurrentText("ab"); },
             QStringLiteral("对不起，请正确设置特征串！")},
            {"特征串过滤", [](TfrmFltBase& w) { static_cast<TfrmFltCharacter&>(w).cbxPattern->setCurrentText(""); },
             QStringLiteral("对不起，请正确设置特征串！")},
            {"进球差过滤", [](TfrmFltBase& w) { static_cast<TfrmFltDecVal&>(w).grpMatch->SetAll(false); },
             QStringLiteral("对不起，请至少选择一场比赛！")},
            {"310个数过滤", [](TfrmFltBase& w) { static_cast<TfrmFlt310Count&>(w).grpMatch->SetAll(false); }, noMatch},
            {"310个数过滤",
             [](TfrmFltBase& w) {
                 auto& c = static_cast<TfrmFlt310Count&>(w);
                 c.grpMatch->SetAll(true);
                 c.grpValue->SetAll(false);
             },
             noValue},
            {"比分过滤", [](TfrmFltBase& w) { static_cast<TfrmFltScore&>(w).grpScore->SetSet(0); }, noScore},
            {"比分个数过滤",
             [](TfrmFltBase& w) {
                 auto& c = static_cast<TfrmFltScoreCount&>(w);
                 c.grpMatch->SetAll(true);
                 c.grpScore->SetSet(0);
             },
             noScore},
            {"冷门比分过滤",
             [](TfrmFltBase& w) {
                 auto& c = static_cast<TfrmFltScoreCool&>(w);
                 c.grpMatch->SetAll(true);
                 for (auto* e : c.edtScore) e->clear();
             },
             noScore},
        };
        for (const auto& c : cases) {
            auto f = MakeFilter(QString::fromUtf8(c.Name), "");
            int before = -1, after = -1;
            env->messages.clear();
            OpenKindWindow(
                *f,
                [&](TfrmFltBase& w) {
                    auto& list = static_cast<TfrmSupFltBase&>(w);
                    before = list.lstFilter->count();
                    c.Set(w);
                    list.AddLine();
                    after = list.lstFilter->count();
                },
                false);
            QVERIFY2(before >= 0, c.Name);
            QCOMPARE(after, before);
            QCOMPARE(env->Last(), c.Message);
        }
    }

    // 模拟过滤 shows the verdict and the values the engine computes for the line.
    void simulateAgreesWithTheEngine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("group keep inside") << "号码和值过滤" << "K|进球和值:YYnnnnnn:0~2" << "11333333" << "保留";
        QTest::newRow("group keep outside") << "号码和值过滤" << "K|进球和值:YYnnnnnn:0~2" << "21000000" << "滤除";
        QTest::newRow("310 count open 3:3") << "310个数过滤" << "胜场数:YYYY:2" << "33100000" << "保留";
        QTest::newRow("310 count list 0") << "310个数过滤" << "胜场数:YYYY:0" << "33100000" << "滤除";
        QTest::newRow("free remove") << "定位过滤" << "1*******" << "10000000" << "滤除";
        QTest::newRow("free keep") << "定位过滤" << "K|1*******" << "10000000" << "保留";
        QTest::newRow("eigen big") << "数字特征过滤" << "D|数字大小特征:11******" << "23000000" << "滤除";
        QTest::newRow("score hit") << "比分过滤" << "Ynnn:1-0|" << "10000000" << "滤除";
        QTest::newRow("score miss") << "比分过滤" << "Ynnn:1-0|" << "01000000" << "保留";
        QTest::newRow("character 00") << "特征串过滤" << "K|00:0~0" << "00012301" << "滤除";
        QTest::newRow("chip comb none of either") << "单注组合特征过滤" << "C3C0:等于;" << "12121212" << "滤除";
        QTest::newRow("cool within") << "冷门过滤" << "E|0-1\r\n(01)(01)######:0~1" << "01000000" << "保留";
        QTest::newRow("intersection keep") << "交集保留" << "0123(03)(12)33" << "01230233" << "保留";
    }
    void simulateAgreesWithTheEngine() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, line);
        QFETCH(QString, verdict);
        auto f = MakeFilter(name, text);
        QStringList shown;
        QString shownVerdict;
        OpenKindWindow(
            *f,
            [&](TfrmFltBase& w) {
                w.edtAChip->setText(line);
                QVERIFY(w.SimulateFilter());
                shownVerdict = w.lblVerdict->text();
                for (int r = 0; r < w.lstValidate->rowCount(); ++r)
                    shown << w.lstValidate->item(r, 0)->text() + "=" + w.lstValidate->item(r, 1)->text();
            },
            false);
        QCOMPARE(shownVerdict, verdict);
        // The engine on its own, for the values.
        auto g = MakeFilter(name, text);
        QVERIFY(g->Prepare());
        qzd::SetCurLineText(line.toStdString());
        qzd::TDebugResult rec;
        g->Debug(line.toStdString(), true, rec);
        QStringList expected;
        for (const auto& it : rec.Items)
            expected << QString::fromStdString(it.Condition) + "=" + QString::fromStdString(it.Value);
        QCOMPARE(shown, expected);
    }

    void groupWindowModesAndLineButtons() {
        TfrmFltCommFz diff(QStringLiteral("号码场数差过滤"));
        QCOMPARE(diff.cbxFZType->count(), 6);
        QCOMPARE(diff.cbxMin->itemText(0), QStringLiteral("-8"));
        QCOMPARE(diff.cbxMin->currentText(), QStringLiteral("-8"));
        QCOMPARE(diff.cbxMax->currentText(), QStringLiteral("8"));

        TfrmFltCommFz w(QStringLiteral("分组场次过滤"));
        env->messages.clear();
        w.SetSelectStr("nnnnnnnn");
        w.AddAllIndicators();
        QCOMPARE(env->Last(), QStringLiteral("对不起，请至少选择一场以上比赛！"));
        QCOMPARE(w.lstFilter->count(), 0);
        w.ToggleAllPositions();
        QCOMPARE(w.SelectStr(), QStringLiteral("YYYYYYYY"));
        w.SetSelectStr("YYYYnnnn");
        w.AddAllIndicators();
        QCOMPARE(w.lstFilter->count(), 6);
        QCOMPARE(w.lstFilter->item(0)->text(), QStringLiteral("K|进0球个数:YYYYnnnn:0~8"));
        w.ClearLines();
        // 上期 => removes the last draw's values: 0120 over the first four has one 0... per indicator.
        QCOMPARE(w.AddCond4DelLastIssueAll("01203333"), 6);
        QCOMPARE(w.lstFilter->item(0)->text(), QStringLiteral("D|进0球个数:YYYYnnnn:2~2"));
        QCOMPARE(w.lstFilter->item(3)->text(), QStringLiteral("D|进3球个数:YYYYnnnn:0~0"));
        // The range buttons stay inside the indicator's bound.
        w.SetMyFilter("K|进球和值:YYnnnnnn:0~24");
        w.lstFilter->item(0)->setSelected(true);
        w.ChangeRange(2);
        w.ChangeRange(1);
        QCOMPARE(w.lstFilter->item(0)->text(), QStringLiteral("K|进球和值:YYnnnnnn:0~24"));
        QCOMPARE(w.GetHisStatStr(), QStringLiteral("进0球个数:YYYYnnnn"));
    }

    void filterFileOfGarbageLeavesTheWindow() {
        const QString file = env->Path("garbage.flt");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("\xff\xfe\x00\x01garbage\x00\x80", 13));
        out.close();
        FileDialogHook() = [&](bool, const QString&, const QString&, const QString&) { return file; };
        TfrmFltCharacter w(QStringLiteral("特征串过滤"));
        w.SetFilter("K|00:0~0");
        env->messages.clear();
        w.btnLoad->click();
        QCOMPARE(env->Last(), QStringLiteral("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"));
        QCOMPARE(w.GetFilter(), QStringLiteral("K|00:0~0"));
        FileDialogHook() = nullptr;
    }

    // Lines from result files: the window's prefix, the compound notice, the clear-first rule.
    void importsFromResultFiles() {
        const QString file = env->Path("r.txt");
        QVERIFY(qzd::WriteTextFile(file.toStdString(), "01230123\r\n(01)1111111\r\n33333333\r\n", true));
        qzd::SysIni->WriteInteger("SYSTEM", "ClearFlt4Load", 1);
        TfrmFltFree w(QStringLiteral("定位过滤"));
        w.SetMyFilter("D|********");
        w.keep.Set(true);
        env->messages.clear();
        w.ImportFile(file);
        QCOMPARE(w.GetMyFilter(), QStringLiteral("K|01230123\r\nK|33333333"));
        QCOMPARE(env->Last(), QStringLiteral("导入文件只支持单式投注结果的导入！\r\n文件中包含的复式投注结果已经被自动滤除。"));
        qzd::SysIni->WriteInteger("SYSTEM", "ClearFlt4Load", 2);  // never clear
        w.ImportFile(env->Path("none.txt"));
        QCOMPARE(w.lstFilter->count(), 2);
        TfrmFltIntersection x(QStringLiteral("交集保留"));
        QCOMPARE(x.lblInfo->text(), QStringLiteral("注：跟以上投注相同的注将被保留"));
        QVERIFY(!x.chkCanErr->isVisibleTo(&x));
        env->messages.clear();
        x.btnSaveFile->click();
        QCOMPARE(env->Last(), QStringLiteral("对不起，投注集合为空！"));
        x.ImportFile(file);
        QCOMPARE(x.GetMyFilter(), QStringLiteral("01230123\r\n33333333\r\n(01)1111111"));  // in the loader's order
        TfrmBatFltSet aide;
        aide.ImportFile(file);
        QCOMPARE(aide.lstChip->count(), 2);
        QCOMPARE(env->Last(), QStringLiteral("文件导入完毕，本次共导入合法单式结果 2 条！"));
        qzd::SysIni->WriteInteger("SYSTEM", "ClearFlt4Load", 0);
    }

    void assistantButtonsFollowTheAssistant() {
        // Enabled exactly when some window has registered the assistant.
        const bool there = FindNamedAction(kActFltAssistant) != nullptr;
        {
            TfrmFZDTSet dt;
            QCOMPARE(dt.btnFltAssistant->isEnabled(), there);
            TfrmFltCodeCount cc(QStringLiteral("号码个数过滤"));
            QCOMPARE(cc.btnFltAssistant->isEnabled(), there);
        }
        QStringList asked;
        RegisterNamedAction(kActFltAssistant, [&](TActionArgs& a) {
            asked << a.Name + "|" + a.Text;
            a.Text = "2~5";
            return true;
        });
        TfrmFZDTSet dt;
        dt.SetSelectStr("YYYYYYYY");
        QVERIFY(dt.btnFltAssistant->isEnabled());
        dt.btnFltAssistant->click();
        QCOMPARE(dt.cbxMin->currentText(), QStringLiteral("2"));
        QCOMPARE(dt.cbxMax->currentText(), QStringLiteral("5"));
        TfrmFltCodeCount cc(QStringLiteral("号码个数过滤"));
        cc.grpCode->SetChecked({"0", "2"});
        cc.btnFltAssistant->click();
        QCOMPARE(cc.bounds.Low(), 2);
        QCOMPARE(cc.bounds.High(), 5);
        TfrmFlt310Count oc(QStringLiteral("310个数过滤"));
        oc.grpMatch->SetFlags("YYYn");
        oc.btnFltAssistant->click();
        QCOMPARE(oc.grpValue->Checked(), QStringList({"2", "3"}));  // 4 is out of reach of 3 matches
        QCOMPARE(asked, QStringList({QStringLiteral("分组胆拖设置|YYYYYYYY"), QStringLiteral("号码个数过滤|02"),
                                     QStringLiteral("310个数过滤|胜场数:YYYn")}));
    }

    void batchAideRewritesTheRanges() {
        TfrmFltCool w(QStringLiteral("冷门过滤"));
        env->messages.clear();
        w.btnBatAssistant->click();
        QCOMPARE(env->Last(), QStringLiteral("对不起，当前过滤条件为空！"));
        w.SetMyFilter("0#######:0~8\r\n(12)(12)######:0~8");
        BatFltSetHook() = [](qzd::TBatFltSet& s) {
            s.Lines = {"00000000", "01000000", "02110000"};
            s.Rate = 10000;
            return true;
        };
        w.btnBatAssistant->click();
        BatFltSetHook() = nullptr;
        QCOMPARE(env->Last(), QStringLiteral("批量过滤助手完成，本次成功更新 2 条过滤条件的参数值！"));
        QCOMPARE(w.GetMyFilter(), QStringLiteral("0#######:1~1\r\n(12)(12)######:0~1"));
    }

    void commonPageBatchAide() {
        TfrmCommFlt page;
        env->messages.clear();
        page.BatAssistant();
        QCOMPARE(env->Last(), QStringLiteral("对不起，请选择要处理的常用过滤项目！"));
        page.SetFilter("进0球个数:1~4;进3球个数:0~4;");
        BatFltSetHook() = [](qzd::TBatFltSet& s) {
            s.Lines = {"01230123", "00112233", "00000001"};
            return true;
        };
        page.BatAssistant();
        BatFltSetHook() = nullptr;
        QCOMPARE(QString::fromStdString(page.GetFilter()), QStringLiteral("进0球个数:2~7;进3球个数:0~2;"));
        QCOMPARE(env->Last(), QStringLiteral("批量过滤助手完成，本次成功更新 2 条过滤条件的参数值！"));
    }

    void batchAideWindow() {
        TfrmBatFltSet w;
        w.pgcMain->setCurrentIndex(1);
        env->messages.clear();
        w.btnOk->click();
        QCOMPARE(env->Last(), QStringLiteral("对不起，开奖号码不能为空！"));
        QVERIFY(!w.AddTypedLine("0123"));
        QVERIFY(w.AddTypedLine(" 0 1 2 3 0 1 2 3 "));
        QCOMPARE(w.lstChip->item(0)->text(), QStringLiteral("01230123"));
        QCOMPARE(w.lblCount->text(), QStringLiteral("1/1"));
        w.edtOverlayRate->setValue(90);
        w.chkDeleteSup->setChecked(true);
        QTimer::singleShot(0, [&] { w.btnOk->click(); });
        QCOMPARE(w.exec(), int(QDialog::Accepted));
        QCOMPARE(w.Result.Lines, std::vector<std::string>{"01230123"});
        QCOMPARE(w.Result.Rate, int64_t(9000));
        QVERIFY(w.Result.DeleteSup);
        QCOMPARE(qzd::SysIni->ReadInteger("BatFltSet", "OverlayRate"), 90);
        TfrmBatFltSet again;
        QCOMPARE(again.edtOverlayRate->value(), 90);
        QVERIFY(again.chkDeleteSup->isChecked());
    }
};

QTEST_MAIN(FltKindWindowsTest)
#include "FltKindWindowsTest.moc"
