#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace ui {
class TextBox;
}

namespace settings {

// Puts a checked copy in the data's place and shows it on every screen; done is told once it worked. It
// runs once the page's own handler has returned: the restore closes the settings screen, page and all.
using DataRestore = std::function<void(const QString& copy, const QString& done)>;

// The settings screen's page for the data: where it lives, where its backups go and how many are kept,
// a backup taken now, and the copies to restore from. Data on a server is backed up by the server
// (pg_dump): then the page shows the server and offers no file backup.
class BackupPage : public QFrame {
public:
    BackupPage(QWidget* parent, DataRestore restore);

    // Reads where the copies go and lists them.
    void ShowBackups();
    void cmdバックアップ_Click();
    void cmd復元_Click();

    QLabel* lblデータの場所 = nullptr;
    QLabel* lblデータベース = nullptr;
    ui::TextBox* txtバックアップ先 = nullptr;
    QPushButton* cmdバックアップ先 = nullptr;
    QLabel* lbl同じディスク = nullptr;
    QSpinBox* numバックアップ数 = nullptr;
    QPushButton* cmdバックアップ = nullptr;
    QListWidget* lstバックアップ = nullptr;
    QPushButton* cmd復元 = nullptr;

private:
    void Build();
    void NameForAccessibility();
    void ConnectEvents();
    void StoreBackupSettings();
    void ChooseBackupFolder();
    void ShowSameDiskWarning();
    void ShowServerBackupNote();
    QString CurrentBackupFolder() const;

    DataRestore restore_;
};

} // namespace settings
