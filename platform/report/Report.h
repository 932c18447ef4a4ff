#pragma once

#include <QColor>
#include <QHash>
#include <QLine>
#include <QMargins>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

// A small banded report engine: bands of text fields, labels, lines and sub-report areas at twip
// positions (1440 to the inch), laid out into pages of placed items. Painting those items is a separate,
// thin pass (Painter.h), so tests can check what lands where without a printer.
namespace report {

// A failure of the engine or of an output device, in words for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    QString message() const { return message_; }

private:
    QString message_;
};

enum class Align { Left, Center, Right };

// Whether a text stays on one line of its box or wraps onto the lines below. Either way it never leaves
// its box: it is shrunk to fit down to a readable size, then cut at the box's edge.
enum class Lines { One, Wrap };

// A font as the report names it; Windows names reach the installed faces through the font substitutions.
struct Font {
    QString family;
    double size = 9; // points
    bool bold = false;
    bool operator==(const Font&) const = default;
};

// Engine values a text field shows in place of its text.
enum class Counter { None, PageNumber, PageCount };

// A text field or a label, at a rectangle of its band.
struct TextField {
    QString name;
    QRect rect;
    QString text;
    QString dataField; // in the detail band: filled from this column of the current row
    QString format; // display format of the bound value
    Font font;
    QColor colour = Qt::black;
    Align align = Align::Left;
    Lines lines = Lines::One;
    Counter counter = Counter::None;
};

struct Line {
    QString name;
    QLine line;
    int width = 15; // twips: one pixel of the screen
    QColor colour = Qt::black;
};

class Report;

// An area of a band in which another report lays out all its bands, cut off at the area's bottom.
struct SubReport {
    QString name;
    QRect rect;
    Report* report = nullptr;
};

struct Section {
    int height = 0;
    bool visible = true;
    std::vector<TextField> fields;
    std::vector<Line> lines;
    std::vector<SubReport> subReports;
    // Runs each time before the band is laid out; it may change texts, positions, colours and the height.
    std::function<void()> format;

    // Throws Error when the band has no field of that name.
    TextField& field(const QString& name);
};

using Row = QHash<QString, QVariant>;

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMargins margins; // twips
};

// One thing on a page, in twips from the top-left corner of the sheet.
struct PlacedItem {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    QString report; // the report whose band placed it
    QString name;
    QRect rect; // a text's box
    QLine line; // a line's ends
    QString text;
    Font font;
    QColor colour = Qt::black;
    Align align = Align::Left;
    Lines lines = Lines::One;
    int lineWidth = 0;
};

struct Page {
    QPageSize size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<PlacedItem> items;

    // The sheet in twips, turned as the orientation says.
    QSize sheetTwips() const;
    // The item of that report and name, or nullptr.
    const PlacedItem* find(const QString& report, const QString& name) const;
};

// A report: its bands are laid out in the order page header, group header, one detail band per row,
// group footer, with the page footer at the bottom of every page. There is no grouping key: the group
// header and footer print once, around all rows.
class Report {
public:
    explicit Report(QString name)
        : name_(std::move(name))
    {
    }
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return name_; }

    PageSetup page;
    Section pageHeader;
    Section groupHeader;
    Section detail;
    Section groupFooter;
    Section pageFooter;

    // The rows of the detail band, read afresh at every run; without a source the detail prints once.
    std::function<std::vector<Row>()> data;
    // How a bound value shows in its field, given the field's format; by default its plain text.
    std::function<QString(const QVariant& value, const QString& format)> formatValue;

    // Lays out the whole report into pages. Throws what the data source or a format event throws.
    std::vector<Page> run();
    // Lays out all bands one under another into an area, leaving out what falls below it (sub-reports).
    std::vector<PlacedItem> runInArea(QSize area);

private:
    QString name_;
};

} // namespace report
