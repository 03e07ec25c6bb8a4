#pragma once
// The settings page of the online services ("在线服务") and the window of the program's other
// software ("Vantor其他软件下载").
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <map>

#include "main/FeatureHooks.h"
#include "net/OnlineServices.h"
#include "shell/FormBase.h"

namespace qzd::gui {

// Every server address of the online services, each with what it is sent in plain words. Apply
// writes them to section Online of qzd.ini and restarts the running services.
class TOnlineConfigPage : public TConfigPage {
    Q_OBJECT
public:
    explicit TOnlineConfigPage(QWidget* parent = nullptr);
    QString Caption() const override { return QStringLiteral("在线服务"); }
    void Apply() override;
    void Load();

    // The edit of a key of section Online (objectName "edt" + key).
    QLineEdit* Edit(const char* key) const;

private:
    std::map<std::string, QLineEdit*> edits_;
};

class TfrmSoftList : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSoftList(QWidget* parent = nullptr);
    // Fills the list (the answer of the software server).
    void SetItems(const std::vector<TSoftItem>& items);

    QLabel* lblInfo = nullptr;
    QTreeWidget* lvSoft = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void DownloadSelected();
};

}  // namespace qzd::gui
