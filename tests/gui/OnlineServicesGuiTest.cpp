// The online services on the main window: off and plain about it with no address, the settings
// page round trip, and with a loopback server the message bar, the picture ad, the list of other
// software and the program update that ends as a package in the Update folder.
#include <httplib.h>

#include <QAction>
#include <QPixmap>
#include <QBuffer>
#include <QStatusBar>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <thread>

#include "GuiTestHelp.h"
#include "data/DbIni.h"
#include "main/FeatureHooks.h"
#include "main/MainWindow.h"
#include "model/LotteryGlobals.h"
#include "net/OnlineConfig.h"
#include "net/WebGet.h"
#include "online/OnlineBars.h"
#include "online/OnlineForms.h"
#include "online/OnlineServices.h"
#include "shell/IniFile.h"

using namespace qzd;
using namespace qzd::gui;

namespace {

// A loopback server with fixed answers per path.
class TSite {
public:
    // Every GET path matches ".*"; paths not put are answered 404. The lock is needed because the
    // handler runs on the server thread while Put runs on the test thread.
    TSite() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> g(mu_);
            auto it = pages_.find(req.path);
            if (it == pages_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        // Binds to a free loopback port, listens on its own thread and waits until the server
        // runs, so the first request cannot arrive before it listens.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop must come before join, since listen_after_bind does not return until then.
    ~TSite() {
        server_.stop();
        thread_.join();
    }
    // Ends with '/', so a base plus a relative name such as "p1.png" forms the full address.
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    void Put(const std::string& path, std::string body) {
        std::lock_guard<std::mutex> g(mu_);
        pages_[path] = std::move(body);
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mu_;
    std::map<std::string, std::string> pages_;
};

// Returns the first action whose text equals the caption, or nullptr when none does.
QAction* ActionOf(QWidget& w, const QString& caption) {
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == caption) return a;
    return nullptr;
}

// Encodes a plain 40 by 10 picture of one colour as PNG bytes in memory, for the site to serve as
// an ad picture.
std::string PngBytes(QColor color) {
    QPixmap pix(40, 10);
    pix.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    pix.save(&buf, "PNG");
    return bytes.toStdString();
}

// Each factory makes a page with no parent; pages with other captions are deleted, the matching
// one belongs to the caller, and nullptr comes back when none matches.
TConfigPage* MakeOnlinePage() {
    for (const TConfigPageFactory& f : ConfigPageFactories()) {
        TConfigPage* p = f(nullptr);
        if (p->Caption() == QStringLiteral("在线服务")) return p;
        delete p;
    }
    return nullptr;
}

}  // namespace

class OnlineServicesGuiTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;

private slots:
    // Client id files go under the test folder, no proxy is used, and the ad starts at once so
    // tests need not wait for it.
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        SetClientIdDir(env->Path("common").toStdString());
        TNetOptions o;
        o.Proxy.Mode = TProxyMode::None;
        SetDefaultNetOptions(o);
        AdStartDelayMs() = 0;
        UpdateCheckDelayMs() = 3600 * 1000;  // the silent check is not part of these tests
    }
    // Runs before each test so messages and the default answer do not carry over.
    void init() {
        env->messages.clear();
        env->answer = QMessageBox::Yes;
    }
    void cleanupTestCase() { env.reset(); }

    void withoutAddressesNothingRunsAndTheCommandsSaySo() {
        TfrmMain w;
        // The section is erased after the main window exists, since the window provides the
        // settings file.
        SysIni->EraseSection(kOnlineSection);
        StartOnlineServices(w);
        QCOMPARE(w.findChildren<TAdTextLink*>().size(), 0);
        QCOMPARE(w.findChildren<TAdImage*>().size(), 0);
        // Without addresses the commands stay enabled and explain themselves when triggered.
        for (const char* caption : {"意见反馈", "软件在线升级", "Vantor其他软件下载"}) {
            QAction* a = ActionOf(w, QString::fromUtf8(caption));
            QVERIFY2(a && a->isEnabled(), caption);
        }
        ActionOf(w, QStringLiteral("意见反馈"))->trigger();
        QCOMPARE(env->Last(), QString::fromUtf8(kMsgNoFaqSite));
        ActionOf(w, QStringLiteral("软件在线升级"))->trigger();
        QCOMPARE(env->Last(), QString::fromUtf8(kMsgNoSoftServer));
        TfrmSoftList list;
        QCOMPARE(list.lblInfo->text(), QString::fromUtf8(kMsgNoSoftServer));
        QCOMPARE(list.lvSoft->topLevelItemCount(), 0);
    }

    void theSettingsPageAppliesTheAddresses() {
        TfrmMain w;  // the settings file
        SysIni->EraseSection(kOnlineSection);
        std::unique_ptr<TConfigPage> page(MakeOnlinePage());
        QVERIFY(page);
        auto* p = dynamic_cast<TOnlineConfigPage*>(page.get());
        QVERIFY(p);
        QVERIFY(p->Edit("ApiUrl")->text().isEmpty());  // empty by default
        // Surrounding spaces are trimmed on Apply, as the stored value shows.
        p->Edit("ApiUrl")->setText(QStringLiteral(" https://api.example/ "));
        p->Edit("StatUrl")->setText(QStringLiteral("ftp://stat.example/"));  // kept as typed, never used
        p->Edit("TrackingId")->setText(QStringLiteral("UA-9"));
        p->Apply();
        const TOnlineConfig c = ReadOnlineConfig(*SysIni);
        QCOMPARE(QString::fromStdString(c.ApiUrl), QStringLiteral("https://api.example/"));
        QCOMPARE(QString::fromStdString(c.StatUrl), QStringLiteral("ftp://stat.example/"));
        QCOMPARE(QString::fromStdString(c.TrackingId), QStringLiteral("UA-9"));
        QVERIFY(c.SoftUrl.empty());
        // A fresh page reads the stored address back into its field.
        std::unique_ptr<TConfigPage> again(MakeOnlinePage());
        QCOMPARE(dynamic_cast<TOnlineConfigPage*>(again.get())->Edit("ApiUrl")->text(), QStringLiteral("https://api.example/"));
        SysIni->EraseSection(kOnlineSection);
    }

    void messageBarAndPictureAdComeFromTheServer() {
        TSite site;
        // The first entry belongs to other software and is skipped; the "qzd" entry supplies the
        // text and link.
        site.Put("/cfg/msg", "[{\"soft\":\"other\",\"msg\":\"不显示\"},{\"soft\":\"qzd\",\"msg\":\"欢迎使用\",\"url\":\"http://x.example/a\"}]");
        // key=value lines for ad 1; its picture address points back at this same site.
        site.Put("/data/ad/softad.asp", "ad1.image=" + (site.Base() + "p1.png").toStdString() +
                                            "\nad1.text=广告一\nad1.url=http://x.example/ad\nad1.staytime=3\n");
        site.Put("/p1.png", PngBytes(Qt::red));
        TfrmMain w;
        SysIni->WriteString(kOnlineSection, "ApiUrl", site.Base().toStdString());
        SysIni->WriteString(kOnlineSection, "SoftUrl", site.Base().toStdString());
        StartOnlineServices(w);
        TOnlineServices* s = TOnlineServices::Current();
        QVERIFY(s && s->MessageBar());
        // The fetch is asynchronous, hence the retrying comparison.
        QTRY_COMPARE(s->MessageBar()->Text(), QStringLiteral("欢迎使用"));
        QCOMPARE(s->MessageBar()->Link(), QStringLiteral("http://x.example/a"));
        // The text scrolls left and comes back for the next round.
        const int x = s->MessageBar()->TextX();
        // One Step moves the text 3 pixels left.
        s->MessageBar()->Step();
        QCOMPARE(s->MessageBar()->TextX(), x - 3);
        QTRY_VERIFY(s->AdImage() && !s->AdImage()->pixmap().isNull());
        QCOMPARE(s->AdImage()->toolTip(), QStringLiteral("广告一"));
        QCOMPARE(s->AdImage()->Link(), QStringLiteral("http://x.example/ad"));
        QVERIFY(s->AdImage()->Shown());
        // Addresses removed: the services stop showing anything.
        SysIni->EraseSection(kOnlineSection);
        // Restarting with the addresses erased hides the ad and empties the message bar.
        s->Start();
        QTRY_VERIFY(!s->AdImage()->Shown());
        QCOMPARE(s->MessageBar()->Text(), QString());
    }

    void theProgramUpdateEndsAsAPackageInTheUpdateFolder() {
        TSite site;
        TfrmMain w;
        SysIni->WriteString(kOnlineSection, "SoftUrl", site.Base().toStdString());
        // No information file yet: nothing to update.
        ActionOf(w, QStringLiteral("软件在线升级"))->trigger();
        // Without the information file the site answers 404 and the update reports nothing to
        // update.
        QTRY_COMPARE(env->Last(), QString::fromUtf8(kMsgNoUpdate));
        site.Put("/inf/qzd.txt", "ver=1.7\ndate=2024-03-01\nfile=qzd_1.7_amd64.deb\n");
        site.Put("/download/exe/qzd_1.7_amd64.deb", "the package");
        env->messages.clear();
        env->answer = QMessageBox::No;  // "升级" is answered below; the folder is not opened
        // Messages are still recorded, but only the question starting with kMsgUpdateAskNew gets
        // Yes, so the download goes ahead and the offer to open the folder is declined.
        MsgHook() = [this](TMsgKind kind, const QString& text, QMessageBox::StandardButtons) {
            env->messages << text;
            return kind == TMsgKind::BoxQuestion && text.startsWith(QString::fromUtf8(kMsgUpdateAskNew)) ? QMessageBox::Yes
                                                                                                          : QMessageBox::No;
        };
        ActionOf(w, QStringLiteral("软件在线升级"))->trigger();
        QTRY_COMPARE(env->Last(), QStringLiteral("文件保存完毕！是否打开保存目录？"));
        QVERIFY(env->messages.first().contains(QStringLiteral("1.7")));
        // The package lands under AppDir()/Update with the name from the "file=" line.
        const auto file = std::filesystem::path(AppDir()) / "Update" / "qzd_1.7_amd64.deb";
        QVERIFY(std::filesystem::exists(file));
        // Puts the environment's own message hook back, replacing the lambda above.
        env->InstallHook();
        SysIni->EraseSection(kOnlineSection);
    }

    void theOtherSoftwareWindowListsTheServersList() {
        TSite site;
        site.Put("/data/soft/SoftList.asp", "[{\"name\":\"足球助手\",\"ver\":\"2.1\",\"text\":\"说明\",\"url\":\"https://x.example/d\"}]");
        TfrmMain w;
        SysIni->WriteString(kOnlineSection, "SoftUrl", site.Base().toStdString());
        TfrmSoftList list;
        // The list fills asynchronously, so the count is retried until the server's single entry
        // shows.
        QTRY_COMPARE(list.lvSoft->topLevelItemCount(), 1);
        QCOMPARE(list.lvSoft->topLevelItem(0)->text(0), QStringLiteral("足球助手"));
        SysIni->EraseSection(kOnlineSection);
    }
};

QTEST_MAIN(OnlineServicesGuiTest)
#include "OnlineServicesGuiTest.moc"
