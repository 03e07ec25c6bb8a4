#pragma once
// The online services in the desktop app: started once the main window is up (usage report,
// software information, message bar, then after a while the picture ads and the silent update
// check), and the commands "意见反馈", "软件在线升级" and "Vantor其他软件下载". A service whose
// address is not set does nothing; a command whose address is not set says so.
#include <QObject>
#include <QPointer>
#include <QString>

#include "net/OnlineConfig.h"
#include "net/ProgramUpdate.h"

class QWidget;

namespace qzd::gui {

class TfrmMain;
class TAdTextLink;
class TAdImage;

inline constexpr const char* kMsgNoSoftServer =
    "对不起，没有设置软件服务器地址！\n请在[系统设置]的“在线服务”页填写后再试。";
inline constexpr const char* kMsgNoFaqSite = "对不起，没有设置意见反馈网址！\n请在[系统设置]的“在线服务”页填写后再试。";

// The addresses of the settings file (empty when there is none).
TOnlineConfig CurrentOnlineConfig();

// The services of one main window.
class TOnlineServices : public QObject {
    Q_OBJECT
public:
    explicit TOnlineServices(TfrmMain& main);
    ~TOnlineServices() override;
    // Starts (or, after the settings changed, restarts) every background service.
    void Start();

    TAdTextLink* MessageBar() const { return bar_; }
    TAdImage* AdImage() const { return ad_; }
    static TOnlineServices* Current();

private:
    void StartMessages();
    void StartAds();
    void StartSoftInfo();
    void SendUsageReport(bool start);

    TfrmMain& main_;
    TAdTextLink* bar_ = nullptr;
    TAdImage* ad_ = nullptr;
    TOnlineConfig config_;
    int generation_ = 0;  // answers of an earlier start are dropped
};

// Attaches the services to the main window and starts them (once per window); also shows the
// report of a crash of the last run.
void StartOnlineServices(TfrmMain& main);

// Delays of the deferred steps (the tests set them to 0).
int& AdStartDelayMs();
int& UpdateCheckDelayMs();

// "软件在线升级": asks the servers off the user-interface thread; when a newer package exists and
// the user agrees, downloads it and offers to open its folder. silent: tells nothing when there is
// no update or no address.
void RunProgramUpdate(QWidget* owner, bool silent);
// Downloads the package behind a progress window; the saved file, or "" (the failure was shown).
QString DownloadPackageWithProgress(const TUpdateOffer& offer, QWidget* owner);
// "意见反馈".
void OpenFeedbackPage(QWidget* owner);

}  // namespace qzd::gui
