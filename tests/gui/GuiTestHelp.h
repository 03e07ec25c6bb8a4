#pragma once
// Shared set-up of the desktop tests: a fresh application folder per program and a message hook
// that records every message and answers questions; the sample history, line sets and pictures.
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/SampleData.h"
#include "filter/ProgressForm.h"
#include "model/ChipStream.h"
#include "model/ChipText.h"
#include "model/LotteryDef.h"
#include "model/LotteryGlobals.h"
#include "shell/AppPaths.h"
#include "shell/MsgBox.h"

struct TGuiTestEnv {
    QTemporaryDir dir;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    TGuiTestEnv() {
        qzd::SetAppDir(dir.path().toStdString() + "/app/");
        qzd::SetMachineDataDir(dir.path().toStdString() + "/machine/");
        qzd::EnsureAppFolder();
        // Runs show their progress window at once, so a test can press its buttons.
        qzd::gui::TfrmProgress::ShowDelayMs() = 0;
        InstallHook();
    }
    void InstallHook() {
        qzd::gui::MsgHook() = [this](qzd::gui::TMsgKind, const QString& text, QMessageBox::StandardButtons) {
            messages << text;
            return answer;
        };
    }
    ~TGuiTestEnv() { qzd::gui::MsgHook() = nullptr; }
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    QString Last() const { return messages.isEmpty() ? QString() : messages.last(); }
};

// The fresh application folder and the main window made in it, for the tests that drive the app
// through its main window; MakeMainWindow() belongs in initTestCase (a window needs the
// application object, which QTest makes just before).
template <class Main>
struct TMainWindowFixture {
    std::unique_ptr<TGuiTestEnv> env;
    std::unique_ptr<Main> main;
    void MakeMainWindow() {
        env = std::make_unique<TGuiTestEnv>();
        main = std::make_unique<Main>();
    }
};

// Runs act on the modal window of type W as soon as it is shown.
template <class W>
void WhenModal(std::function<void(W&)> act) {
    QTimer::singleShot(0, [act] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) act(*w);
    });
}

// The sample history of the source tree loaded into the application folder (the lottery database
// stays open there), so a test never depends on an installation's copy.
inline qzd::TSampleLoad LoadSampleHistory() {
    return qzd::LoadSampleData(qzd::AppDir(), nullptr, std::string(QZD_SOURCE_DATA_DIR) + "/sample/");
}

// The single lines with ids 0..n-1 (n = qzd::kLineCount: every line of the game).
inline qzd::TArrBinChipF FirstLines(int n) {
    qzd::TArrBinChipF recs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) recs[static_cast<size_t>(i)] = qzd::MasksOfId(i);
    return recs;
}

// Saves a picture of the window, shown, when QZD_SCREENSHOT_DIR names a folder (for the docs).
inline void ScreenShot(QWidget& w, const char* name) {
    const QByteArray dir = qgetenv("QZD_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w.show();
    QTest::qWait(50);
    w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// The main result set made of these lines, as typed (brackets for compound codes).
inline void SetLines(const std::vector<std::string>& texts) {
    qzd::TArrBinChipF recs;
    for (const auto& s : texts) recs.push_back(qzd::ChipText::Read(s));
    qzd::ResultChips->SetAllChipBin(recs.data(), recs.size(), qzd::CountRecords(recs.data(), recs.size()).Lines);
}

// The main result set as text, one entry a record.
inline std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& r : qzd::ResultChips->GetAllChipBin()) out.push_back(qzd::ChipText::Bracket(r));
    return out;
}

// Shows the window, checks that it paints, saves the picture when QZD_SCREENSHOT_DIR names a folder
// and hides it again.
inline void CheckedShot(QWidget& w, const QString& name) {
    w.show();
    QCoreApplication::processEvents();
    const QImage img = w.grab().toImage();
    QVERIFY(!img.isNull());
    const QString dir = qEnvironmentVariable("QZD_SCREENSHOT_DIR");
    if (!dir.isEmpty()) img.save(dir + "/" + name + ".png");
    w.hide();
}
