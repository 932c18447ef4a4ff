#pragma once

#include <QFrame>

class QComboBox;
class QLabel;

namespace settings {

// The settings screen's page for how large the screens are drawn on this PC. The choice is stored as
// soon as it is made and takes effect at the next start.
class ScreenPage : public QFrame {
public:
    explicit ScreenPage(QWidget* parent = nullptr);

    // Shows the stored choice.
    void ShowZoom();

    QComboBox* cmb画面倍率 = nullptr;
    QLabel* lbl次回起動 = nullptr;

private:
    void Build();
    void StoreZoom();
    void ShowWhenItApplies(int stored);
};

} // namespace settings
