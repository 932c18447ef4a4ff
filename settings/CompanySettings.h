#pragma once

#include "settings/BackupPage.h"
#include "settings/ScreenPage.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTabWidget;

namespace db {
class Recordset;
}

class QTableWidget;

namespace ui {
class ComboBox;
class MemoBox;
class NumberBox;
class TextBox;
} // namespace ui

namespace settings {

// Puts the company name and details into the main screen's two labels.
using CompanyLabels = std::function<void(const QString& name, const QString& details)>;
// Tells the main screen that the row was stored, so what it shows of the settings is the stored row.
using SettingsStored = std::function<void()>;

// The settings screen: edits the single row of 自社情報, refreshes the program-wide settings whenever
// it loads the row, and offers deleting the row and emptying all data. Modeless, one instance.
class Frm自社情報 : public QWidget {
public:
    Frm自社情報(
        QWidget* parent, CompanyLabels showCompany, SettingsStored stored = {}, DataRestore restore = {});
    ~Frm自社情報() override;

    // Opens the screen, or brings the open one to the front without loading the row again.
    static Frm自社情報* Open(
        QWidget* parent, CompanyLabels showCompany, SettingsStored stored = {}, DataRestore restore = {});

    // For the double-clicks on the main screen's company labels.
    void FocusCompanyName();
    void FocusCompanyDetails();

    void Clear設定();
    void Del設定();
    // True when the row was stored.
    bool Entry設定(bool confirm);
    void Data初期化();
    void Read設定();

    QTabWidget* tabs = nullptr;
    QFrame* page1 = nullptr;
    QFrame* page2 = nullptr;
    BackupPage* page3 = nullptr;
    ScreenPage* page4 = nullptr;

    ui::TextBox* txt自社名 = nullptr;
    ui::MemoBox* txt自社情報 = nullptr;
    ui::ComboBox* cmb年号 = nullptr;
    ui::ComboBox* cmb税端数 = nullptr;
    ui::ComboBox* cmb税区分 = nullptr;
    ui::ComboBox* cmb小数 = nullptr;
    ui::ComboBox* cmb行端数 = nullptr;
    ui::ComboBox* cmb印刷用紙 = nullptr;
    ui::NumberBox* numTopMargin = nullptr;
    ui::NumberBox* numLeftMargin = nullptr;
    // Previews the transfer form's boxes and a ruler at the margins the screen shows, stored or not.
    QPushButton* cmd試し印刷 = nullptr;
    QLabel* Pic取扱票文字色A = nullptr;
    ui::NumberBox* num取扱票文字色A = nullptr;
    ui::ComboBox* cmb顧客リンクアプリ = nullptr;
    ui::TextBox* txt顧客リンクパス = nullptr;
    ui::ComboBox* cmb商品リンクアプリ = nullptr;
    ui::TextBox* txt商品リンクパス = nullptr;
    ui::ComboBox* cmb伝票リンクアプリ = nullptr;
    ui::TextBox* txt伝票リンクパス = nullptr;
    QPushButton* cmd設定閉じる = nullptr;
    QPushButton* cmd設定登録 = nullptr;
    QPushButton* cmd設定削除 = nullptr;
    QPushButton* cmd設定クリア = nullptr;
    QPushButton* cmd情報 = nullptr;
    QPushButton* cmd顧客リンクパス = nullptr;
    QPushButton* cmd商品リンクパス = nullptr;
    QPushButton* cmd伝票リンクパス = nullptr;

    ui::TextBox* txt地域 = nullptr;
    std::array<ui::TextBox*, 13> txt口座番号 {};
    ui::TextBox* txt加入者名 = nullptr;
    ui::TextBox* txt承認地域 = nullptr;
    ui::TextBox* txt私製承認 = nullptr;
    ui::ComboBox* cmb取扱票印刷 = nullptr;
    ui::ComboBox* cmb合計印刷 = nullptr;
    ui::TextBox* txt売伝タイトル = nullptr;
    ui::TextBox* txtメモタイトル = nullptr;
    ui::TextBox* txt登録番号 = nullptr;
    // The consumption-tax rates of the data file, shown only: a change of the law is a new row.
    QTableWidget* tbl税率 = nullptr;
    ui::ComboBox* cmb画面自社名サイズ = nullptr;
    ui::ComboBox* cmb画面自社名フォント = nullptr;
    ui::ComboBox* cmb顧客名サイズ = nullptr;
    ui::ComboBox* cmb顧客名フォント = nullptr;
    ui::ComboBox* cmb自社名サイズ = nullptr;
    ui::ComboBox* cmb自社名フォント = nullptr;
    ui::ComboBox* cmb顧客情報サイズ = nullptr;
    ui::ComboBox* cmb顧客情報フォント = nullptr;
    ui::ComboBox* cmb自社情報サイズ = nullptr;
    ui::ComboBox* cmb自社情報フォント = nullptr;
    QPushButton* cmd初期化 = nullptr;
    QPushButton* cmdデータ変換 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A linked application: its list box, its path box and the word its texts begin with.
    struct Link {
        ui::ComboBox* application = nullptr;
        ui::TextBox* path = nullptr;
        QString what;
    };

    void BuildPage1();
    void BuildLinkRows(QWidget* page);
    void BuildButtons(QWidget* page);
    void BuildPage2();
    void BuildTransferGroup(QWidget* page);
    void BuildFontGrid(QWidget* page);
    void BuildRateTable(QWidget* page);
    void ShowRates();
    bool CheckRegistrationNumber();
    void SetFocusOrder();
    void ConnectEvents();
    void ConnectKeys();
    void NameForAccessibility();
    void ShowColour(qint64 colour);
    void ShowAccount(const QVariant& stored);
    QVariant StoredAccount() const;
    void ChooseColour();
    void ChooseLinkFile(const Link& link);
    void FillFonts();
    void ShowRow(const db::Recordset& row);
    void WriteRow(db::Recordset& row) const;
    void RefreshProgramSettings();
    void cmd設定登録_Click();
    void cmd試し印刷_Click();
    void ShowAbout();

    CompanyLabels showCompany_;
    SettingsStored stored_;
    std::array<Link, 3> links_ {};
    QList<QObject*> discarding_;
};

} // namespace settings
