#pragma once
// The exception dialog: an exception that escapes an event handler is caught by the application
// object and shown with its message, the stack where it was thrown and the system report; the user
// can copy it (Ctrl+C), send it to the configured error-report address ("反馈错误") and restart
// the program. A crash by a fatal signal is shown at the next start.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace qzd::gui {

// The program's application object: as QApplication, but an exception thrown while an event is
// delivered shows the exception dialog instead of ending the program. Creating it installs the
// handlers (throw tracking, fatal signals).
class TExceptionApp : public QApplication {
public:
    TExceptionApp(int& argc, char** argv);
    ~TExceptionApp() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Installs what the dialog needs: the stack of each throw is kept, and fatal signals leave a crash
// file in the machine data folder.
void InitializeHandler();
void UnInitializeHandler();
// Inside a catch block: shows the dialog for the exception being handled (the plain message box
// when the dialog is already showing).
void HandleCurrentException();
// The crash file of a fatal signal: shown (and removed) when the program starts again.
QString CrashFileName();
void ShowLastCrash(QWidget* parent);

class TfrmException : public QDialog {
    Q_OBJECT
public:
    // message: the exception's message; details: the whole report.
    TfrmException(const QString& message, const QString& details, QWidget* parent = nullptr);

    // Upper text and details, as Ctrl+C copies them.
    QString ReportText() const;
    static bool Showing();

    QLabel* lblIcon = nullptr;
    QLabel* lblText = nullptr;
    QPlainTextEdit* memDetails = nullptr;
    QPushButton* btnDetails = nullptr;
    QPushButton* btnReport = nullptr;
    QLabel* lblReport = nullptr;
    QPushButton* btnRestart = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void ToggleDetails();
    void SendReport();
    QString message_;
};

// What "软件\r\n重启" does: start the program again and end this process at once. Tests replace it.
std::function<void()>& RestartHook();

// The upper text of the dialog for a message.
QString ExceptionUpperText(const QString& message);

}  // namespace qzd::gui
