// The help pages and window, the about window, the start-up picture, the saved-file question and
// the desktop's programs.
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>

#include "GuiTestHelp.h"
#include "data/DbIni.h"
#include "main/FeatureHooks.h"
#include "model/LotteryGlobals.h"
#include "shell/AboutForm.h"
#include "shell/FormBase.h"
#include "shell/Help.h"
#include "shell/HelpForm.h"
#include "shell/IniFile.h"
#include "shell/ShowFile.h"
#include "shell/Splash.h"

using namespace qzd::gui;

namespace {

const QString kSourceData = QStringLiteral(QZD_SOURCE_DATA_DIR);

// Every help topic a window of the program names: "HelpContext = N" in the window sources, or a
// named topic constant "constexpr int kHelp… = N" that a window assigns.
QSet<int> TopicsUsedByWindows() {
    QSet<int> topics;
    const QRegularExpression re(R"((?:HelpContext|constexpr\s+int\s+kHelp\w*)\s*=\s*(\d+)\s*;)");
    QDirIterator it(kSourceData + "/../gui", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        auto m = re.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) topics.insert(m.next().captured(1).toInt());
    }
    return topics;
}

QString CurrentHelpPage() { return HelpWindow() ? HelpWindow()->CurrentPage() : QString(); }

// A small dialog of some window with a help button in its row.
struct THelpDialog : TfrmBase {
    explicit THelpDialog(int topic) {
        HelpContext = topic;
        auto* lay = new QHBoxLayout(this);
        lay->addWidget(MakeHelpButton());
    }
    QPushButton* Button() { return findChild<QPushButton*>("btnHelp"); }
};

QByteArray PngBytes(const QColor& color, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

}  // namespace

class HelpAndToolsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TGuiTestEnv> env;
    QList<QUrl> opened;

private slots:
    void initTestCase() {
        env = std::make_unique<TGuiTestEnv>();
        qzd::InitBeforeRun();
        OpenUrlHook() = [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }
    void cleanupTestCase() {
        if (HelpWindow()) delete HelpWindow();
        OpenUrlHook() = nullptr;
        env.reset();
    }
    void init() {
        opened.clear();
        env->messages.clear();
    }

    // Every topic a window names has its page; so do the windows still to come whose topics are
    // fixed (the validation window's 402), and the contents list them all.
    void everyTopicHasAPage() {
        const QSet<int> used = TopicsUsedByWindows();
        QVERIFY2(used.contains(601) && used.contains(602), "the scan finds the windows' topics");
        QSet<int> topics = used;
        topics.insert(402);
        const QString dir = HelpDir();
        QVERIFY(!dir.isEmpty());
        QFile index(dir + "index.html");
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString contents = QString::fromUtf8(index.readAll());
        for (int topic : topics) {
            const QString page = HelpPageName(topic);
            QVERIFY2(QFile::exists(dir + page), qPrintable(page));
            QVERIFY2(contents.contains("href=\"" + page + "\""), qPrintable("contents miss " + page));
        }
    }

    // Every page is well-formed, UTF-8, titled, without scripts, and its links (and its style
    // sheet) lead somewhere.
    void everyPageParsesAndItsLinksResolve() {
        const QDir dir(HelpDir());
        const QStringList pages = dir.entryList({"*.html"}, QDir::Files);
        QVERIFY(pages.size() >= 10);
        for (const QString& name : pages) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY2(QString::fromUtf8(bytes).toUtf8() == bytes, qPrintable(name + ": not UTF-8"));
            QVERIFY2(bytes.contains("<meta charset=\"utf-8\"/>"), qPrintable(name));
            QVERIFY2(!bytes.toLower().contains("<script"), qPrintable(name));
            QXmlStreamReader xml(bytes);
            QString title;
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement()) continue;
                if (xml.name() == u"title") title = xml.readElementText();
                if (xml.name() == u"a" || xml.name() == u"link") {
                    const QString href = xml.attributes().value("href").toString();
                    if (href.startsWith("http://") || href.startsWith("https://") || href.startsWith("mailto:")) continue;
                    const QString target = href.section('#', 0, 0);
                    QVERIFY2(target.isEmpty() || dir.exists(target), qPrintable(name + " -> " + href));
                }
            }
            QVERIFY2(!xml.hasError(), qPrintable(name + ": " + xml.errorString()));
            QVERIFY2(!title.trimmed().isEmpty(), qPrintable(name));
        }
    }

    void helpWindowShowsTheTopic() {
        ShowHelpTopic(602);
        QVERIFY(HelpWindow() && HelpWindow()->isVisible());
        QCOMPARE(CurrentHelpPage(), QStringLiteral("602.html"));
        QVERIFY(HelpWindow()->windowTitle().contains(QStringLiteral("中奖查询")));
        QVERIFY(HelpWindow()->txtHelp->toPlainText().contains(QStringLiteral("查询范围")));
        // A topic without a page, and topic 0: the contents.
        ShowHelpTopic(98765);
        QCOMPARE(CurrentHelpPage(), QStringLiteral("index.html"));
        ShowHelpTopic(601);
        ShowHelpTopic(0);
        QCOMPARE(CurrentHelpPage(), QStringLiteral("index.html"));
        // A link of the contents opens its page; back returns.
        HelpWindow()->txtHelp->setSource(QUrl("603.html"));
        QCOMPARE(CurrentHelpPage(), QStringLiteral("603.html"));
        HelpWindow()->txtHelp->backward();
        QCOMPARE(CurrentHelpPage(), QStringLiteral("index.html"));
    }

    // The help button and F1 of a window open its topic; a window without a topic keeps the
    // button off, and F1 there opens the contents.
    void helpButtonAndF1() {
        THelpDialog dlg(603);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.Button()->isEnabled());
        ShowHelpTopic(0);
        dlg.Button()->click();
        QCOMPARE(CurrentHelpPage(), QStringLiteral("603.html"));
        QCOMPARE(HelpWindow()->parentWidget(), &dlg);  // usable beside a modal window
        ShowHelpTopic(0);
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_F1);
        QCOMPARE(CurrentHelpPage(), QStringLiteral("603.html"));

        THelpDialog none(0);
        none.show();
        QVERIFY(!none.Button()->isEnabled());
        ShowHelpTopic(602);
        none.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&none));
        QTest::keyClick(&none, Qt::Key_F1);
        QCOMPARE(CurrentHelpPage(), QStringLiteral("index.html"));
        // The help window goes with the window it belongs to, and comes back for the next one.
        delete HelpWindow();
        QVERIFY(!HelpWindow());
        ShowHelpTopic(601, &none);
        QCOMPARE(CurrentHelpPage(), QStringLiteral("601.html"));
    }

    // Other windows reach the help through the named action and the main window through its menu.
    void actionAndMenuEntries() {
        const TNamedAction* act = FindNamedAction(kActShowHelp);
        QVERIFY(act);
        TActionArgs args;
        args.Kind = 504;
        QVERIFY((*act)(args));
        QCOMPARE(CurrentHelpPage(), QStringLiteral("504.html"));
        for (const char* caption : {"帮助", "记事本", "计算器"})
            QVERIFY2(FindMenuHandler(QString::fromUtf8(caption)), caption);
    }

    // The pages are found in the shipped data wherever it is installed, and in the application
    // folder's copy when the shipped data is not at hand.
    void helpFolderOfAnInstalledCopy() {
        QTemporaryDir share;
        QDir().mkpath(share.path() + "/help");
        QFile::copy(kSourceData + "/help/index.html", share.path() + "/help/index.html");
        qputenv("QZD_DATA_DIR", share.path().toUtf8());
        QCOMPARE(HelpDir(), share.path() + "/help/");
        QTemporaryDir empty;
        qputenv("QZD_DATA_DIR", empty.path().toUtf8());
        QCOMPARE(HelpDir(), QString());
        QDir().mkpath(env->Path("app/help"));
        QFile::copy(kSourceData + "/help/index.html", env->Path("app/help/index.html"));
        QCOMPARE(HelpDir(), env->Path("app/help/"));
        qunsetenv("QZD_DATA_DIR");
        QFile::remove(env->Path("app/help/index.html"));
    }

    // "文件保存完毕！是否打开保存目录？": 否 opens nothing, 是 shows the file in its folder.
    void savedFileQuestion() {
        const QString file = env->Path("out/result_00001.txt");
        QDir().mkpath(env->Path("out"));
        env->answer = QMessageBox::No;
        ShowFileSaveOk(file);
        QCOMPARE(env->Last(), QStringLiteral("文件保存完毕！是否打开保存目录？"));
        QVERIFY(opened.isEmpty());
        env->answer = QMessageBox::Yes;
        ShowFileSaveOk(file);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(env->Path("out"))});
        opened.clear();
        ShowFile(env->Path("out"));  // a folder opens itself
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(env->Path("out"))});

        // A saved file is selected in its folder; where the desktop cannot, its folder opens.
        opened.clear();
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.close();
        QStringList selected;
        bool canSelect = true;
        SelectFileHook() = [&](const QString& f) {
            selected << f;
            return canSelect;
        };
        ShowFile(file);
        QCOMPARE(selected, QStringList{QFileInfo(file).absoluteFilePath()});
        QVERIFY(opened.isEmpty());
        canSelect = false;
        ShowFile(file);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(env->Path("out"))});
        SelectFileHook() = nullptr;
    }

    // The tools start a program of the desktop found on the search path, without a shell; none
    // there gives the message.
    void desktopPrograms() {
        QTemporaryDir bin;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        QVERIFY(!StartDesktopProgram(CalculatorPrograms()));
        QCOMPARE(env->Last(), QStringLiteral("对不起，欲打开的程序不存在！"));

        const QString marker = bin.path() + "/started";
        QFile stub(bin.path() + "/kcalc");
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write(QString("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env->messages.clear();
        QVERIFY(StartDesktopProgram(CalculatorPrograms()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
        QVERIFY(env->messages.isEmpty());
        qputenv("PATH", path);
    }

    void aboutWindow() {
        TfrmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("关于 VantorKetrova"));
        const QString all = [&] {
            QStringList texts;
            for (auto* l : about.findChildren<QLabel*>()) texts << l->text();
            return texts.join('\n');
        }();
        QVERIFY(all.contains(QStringLiteral("版本号: V1.6")));
        QVERIFY(all.contains(QStringLiteral("软件发布时间: ")));
        QVERIFY(!about.imgSupport->pixmap().isNull());
        // The site link goes to the web browser; the online settings may name another site.
        emit about.lblSite->linkActivated(SiteUrl());
        QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromLatin1(kDefaultSiteUrl))});
        qzd::SysIni->WriteString("Online", "HomeUrl", "https://qzd.test/home");
        QCOMPARE(SiteUrl(), QStringLiteral("https://qzd.test/home"));
        qzd::SysIni->WriteString("Online", "HomeUrl", "ftp://qzd.test/");  // not a web address
        QCOMPARE(SiteUrl(), QString::fromLatin1(kDefaultSiteUrl));
        qzd::SysIni->WriteString("Online", "HomeUrl", "");
    }

    // A support picture in the user settings store replaces the program's own.
    void aboutPictureFromTheUserStore() {
        qzd::TDBIniFile* store = qzd::UserStore();
        QVERIFY(store);
        store->WriteString("image", "wx.jpg", PngBytes(Qt::red, {40, 30}).toBase64().toStdString());
        const QImage img = SupportPicture();
        QCOMPARE(img.size(), QSize(40, 30));
        QCOMPARE(img.pixelColor(5, 5), QColor(Qt::red));
        store->WriteString("image", "wx.jpg", "not a picture");
        QCOMPARE(SupportPicture().size(), QSize(160, 160));  // the program's own
    }

    void splashPicture() {
        QFile::remove(QString::fromStdString(qzd::GetAbsolutePath("soft/splash.jpg")));
        const QPixmap own = SplashPicture();
        QCOMPARE(own.size(), QSize(kSplashWidth, kSplashHeight));
        QDir().mkpath(QString::fromStdString(qzd::GetAbsolutePath("soft")));
        QImage blue(100, 50, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(QString::fromStdString(qzd::GetAbsolutePath("soft/splash.jpg")), "JPG"));
        const QImage shown = SplashPicture().toImage();
        QCOMPARE(shown.size(), QSize(kSplashWidth, kSplashHeight));
        QVERIFY(qAbs(shown.pixelColor(265, 130).blue() - 255) < 8 && shown.pixelColor(265, 130).red() < 8);
    }
};

QTEST_MAIN(HelpAndToolsTest)
#include "HelpAndToolsTest.moc"
