#pragma once
// Shared set-up of the desktop tests: a fresh application folder per program and a message hook
// that records every message and answers questions.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "filter/ProgressForm.h"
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

// Runs act on the modal window of type W as soon as it is shown.
template <class W>
void WhenModal(std::function<void(W&)> act) {
    QTimer::singleShot(0, [act] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) act(*w);
    });
}
