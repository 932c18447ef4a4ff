/*
 * Declares the class callers create: it keeps the caller's properties in its own fields, and
 * FormShow copies the dictionary, data and colour settings into the shared ModZovazu before
 * opening the screen. SetRetVal then copies the chosen code and address back, so a caller reads
 * pc郵便番号 and pc住所 only after calling it.
 */
#pragma once

#include "postal/PrjZovazu.h"

namespace postal {

struct ModZovazu;

// The component's one creatable class: shows the search screen and hands back what the user chose.
// pcDtDir, pcYubinDir and pcColorSet are kept but change nothing.
class ClsZovazu : public _ClsZovazu {
public:
    explicit ClsZovazu(ModZovazu& component);

    // SetRetVal replaces this with the result FormShow left, which ClearResult reset before the
    // screen opened.
    QString pc郵便番号() const override { return pc郵便番号_; }
    void setPc郵便番号(const QString& value) override { pc郵便番号_ = value; }
    QString pc住所() const override { return pc住所_; }
    void setPc住所(const QString& value) override { pc住所_ = value; }
    QVariant pcDtDir() const override { return pcDtDir_; }
    void setPcDtDir(const QVariant& value) override { pcDtDir_ = value; }
    QVariant pcYubinDir() const override { return pcYubinDir_; }
    void setPcYubinDir(const QVariant& value) override { pcYubinDir_ = value; }
    QVariant pcData() const override { return pcData_; }
    void setPcData(const QVariant& value) override { pcData_ = value; }
    QVariant pcYubin() const override { return pcYubin_; }
    void setPcYubin(const QVariant& value) override { pcYubin_ = value; }
    QVariant pcColorSet() const override { return pcColorSet_; }
    void setPcColorSet(const QVariant& value) override { pcColorSet_ = value; }

    bool FormShow() override;
    void SetRetVal() override;

private:
    // Not owned: the ModZovazu must outlive this object.
    ModZovazu& component_;
    QString pc郵便番号_;
    QString pc住所_;
    QVariant pcDtDir_;
    QVariant pcYubinDir_;
    QVariant pcData_;
    QVariant pcYubin_;
    QVariant pcColorSet_;
};

} // namespace postal
