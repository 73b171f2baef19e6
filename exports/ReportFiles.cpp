/*
 * Reads an XML report definition, turns an open recordset into a flat list of report lines, lays
 * those lines out into pages and paints them onto a printer or PDF device. ParseReportDefinition
 * (through LoadReportDefinition) yields a ReportDefinition. The ReportRenderer constructor
 * resolves field indexes and builds every group header, data row and totals line up front, so the
 * recordset can be closed before painting. render() then calls LayOutReport and paints page by
 * page, storing the page count. RenderReportToPdf writes that output to a file, while
 * ReportPreview keeps a renderer and repaints it whenever its PrintPreview asks for pages.
 */
#include "exports/ReportFiles.h"

#include "core/Actions.h"
#include "core/AppError.h"
#include "core/AppInfo.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Recordset.h"
#include "core/SafeFiles.h"
#include "core/SqlText.h"
#include "core/TextUtilities.h"
#include "exports/PrintFonts.h"
#include "exports/PrintPreview.h"
#include "exports/ReportLayout.h"

#include <QBuffer>
#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Marked noreturn, so guards in the parser can call it without a return or else branch after it.
[[noreturn]] void cannotRead(const QString& path, const QString& reason)
{
    throw AppError(ErrToReport, QStringLiteral("Cannot read report ") + AngleQuote(path) + QStringLiteral(": ") + reason, ApplicationTitle());
}

// A missing element keeps the fallback, which is the definition's default band. A present element
// always yields three entries, left, center and right, with absent attributes read as empty
// strings.
QStringList threeParts(const QDomElement& element, const QStringList& fallback)
{
    if (element.isNull())
        return fallback;
    return { element.attribute(QStringLiteral("left")), element.attribute(QStringLiteral("center")), element.attribute(QStringLiteral("right")) };
}

// Formats the absolute value so no comma can fall after the sign. For example, 1234567.5 with 2
// decimals gives "1234567.50" with the point at 7, so commas go in at 4 and then 1, giving
// "1,234,567.50".
QString groupedNumber(double value, int decimals)
{
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    qsizetype wholeEnd = point < 0 ? digits.size() : point;
    // Inserts from the right so earlier positions do not shift. The at > 0 test stops a leading
    // comma: "123" starts at 0 and gets none.
    for (qsizetype at = wholeEnd - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// Null or invalid values become an empty string. The renderer relies on that to skip unit
// suffixes. Doubles keep 15 significant digits, and text falls through to toString.
QString cellText(const QVariant& value, ColumnType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case ColumnType::Integer:
        return QString::number(value.toLongLong());
    case ColumnType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case ColumnType::Currency:
        return QStringLiteral("$") + groupedNumber(value.toDouble(), 2);
    case ColumnType::Date:
        return FormatDateText(value);
    case ColumnType::DateTime:
        return FormatDateTimeText(value);
    case ColumnType::Boolean:
        return FormatYesNoText(value);
    case ColumnType::Text:
        break;
    }
    return value.toString();
}

// The running figures of one total.
struct Accumulator {
    double sum = 0;
    // Min and max start at the opposite extremes, so the first add replaces both.
    double min = std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::lowest();
    int count = 0;
    void add(double value)
    {
        sum += value;
        min = std::min(min, value);
        max = std::max(max, value);
        ++count;
    }
    // A count is shown even when it is zero, but every other kind is empty with no values. An
    // unrecognised kind falls back to the sum. Integer columns are rounded except for averages:
    // values 1 and 2 give sum "3" but avg "1.5".
    QString text(const QString& kind, ColumnType type) const
    {
        if (kind == QLatin1String("count"))
            return QString::number(count);
        if (count == 0)
            return {};
        double value = sum;
        if (kind == QLatin1String("avg"))
            value = sum / count;
        else if (kind == QLatin1String("min"))
            value = min;
        else if (kind == QLatin1String("max"))
            value = max;
        if (type == ColumnType::Currency)
            return QStringLiteral("$") + groupedNumber(value, 2);
        if (type == ColumnType::Integer && kind != QLatin1String("avg"))
            return QString::number(static_cast<qint64>(std::llround(value)));
        return QString::number(value, 'g', 15);
    }
};

} // namespace

ReportDefinition ParseReportDefinition(const QByteArray& xml, const QString& path)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int errorColumn = 0;
    // A malformed document is reported with the parser's line number and message.
    if (!document.setContent(xml, &message, &line, &errorColumn))
        cannotRead(path, QStringLiteral("line %1: %2").arg(line).arg(message));
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("Report"))
        cannotRead(path, QStringLiteral("the root element is not <Report>"));
    ReportDefinition definition;
    definition.title = root.attribute(QStringLiteral("title"));
    // Only a case-insensitive "landscape" turns the page; any other value, or none, means
    // portrait.
    definition.landscape = root.attribute(QStringLiteral("orientation")).compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
    // Grand totals are on by default, and only the exact value "no" turns them off.
    definition.grandTotals = root.attribute(QStringLiteral("grandTotals"), QStringLiteral("yes")) != QLatin1String("no");
    definition.pageHeader = threeParts(root.firstChildElement(QStringLiteral("PageHeader")), definition.pageHeader);
    definition.pageFooter = threeParts(root.firstChildElement(QStringLiteral("PageFooter")), definition.pageFooter);
    for (QDomElement group = root.firstChildElement(QStringLiteral("Group")); !group.isNull(); group = group.nextSiblingElement(QStringLiteral("Group"))) {
        ReportGroup entry;
        entry.field = group.attribute(QStringLiteral("field"));
        if (entry.field.isEmpty())
            cannotRead(path, QStringLiteral("a <Group> has no field"));
        // The default caption is the "{field}" placeholder, which the renderer replaces with the
        // value from the row that opens each group.
        entry.caption = group.attribute(QStringLiteral("caption"), QLatin1Char('{') + entry.field + QLatin1Char('}'));
        // Group totals need the exact value "yes"; anything else leaves them off.
        entry.totals = group.attribute(QStringLiteral("totals")) == QLatin1String("yes");
        definition.groups.push_back(entry);
    }
    // The empty entry is what allows a column with no total.
    static const QStringList totals { QString(), QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("avg"), QStringLiteral("min"),
                                      QStringLiteral("max") };
    for (QDomElement column = root.firstChildElement(QStringLiteral("Column")); !column.isNull();
         column = column.nextSiblingElement(QStringLiteral("Column"))) {
        ReportColumn entry;
        entry.field = column.attribute(QStringLiteral("field"));
        if (entry.field.isEmpty())
            cannotRead(path, QStringLiteral("a <Column> has no field"));
        entry.caption = column.attribute(QStringLiteral("caption"), entry.field);
        bool ok = true;
        // A missing width reads as 1. Text that is not a number, or a width of zero or less,
        // aborts the parse.
        entry.width = column.attribute(QStringLiteral("width"), QStringLiteral("1")).toDouble(&ok);
        if (!ok || entry.width <= 0)
            cannotRead(path, QStringLiteral("the width of column ") + entry.field + QStringLiteral(" is not a positive number"));
        // Alignment is matched case-insensitively, and unknown values give left.
        const QString align = column.attribute(QStringLiteral("align"), QStringLiteral("left")).toLower();
        entry.align = align == QLatin1String("right") ? Qt::AlignRight : align == QLatin1String("center") ? Qt::AlignHCenter : Qt::AlignLeft;
        // The total is lowercased before the check below, so "Sum" is accepted and stored as
        // "sum".
        entry.total = column.attribute(QStringLiteral("total")).toLower();
        entry.unitField = column.attribute(QStringLiteral("unitField"));
        if (!totals.contains(entry.total))
            cannotRead(path, QStringLiteral("unknown total ") + entry.total);
        definition.columns.push_back(entry);
    }
    // A report needs at least one column; groups are optional.
    if (definition.columns.empty())
        cannotRead(path, QStringLiteral("the report has no <Column>"));
    return definition;
}

ReportDefinition LoadReportDefinition(const QString& path)
{
    QFile file(path);
    // An open failure is reported with the file's own error string.
    if (!file.open(QIODevice::ReadOnly))
        cannotRead(path, file.errorString());
    return ParseReportDefinition(file.readAll(), path);
}

ReportRenderer::ReportRenderer(ReportDefinition definition, const Recordset& recordset)
    : m_definition(std::move(definition))
{
    // Raises when the recordset is closed or lacks the field. Every column, unit field and group
    // field must exist before any line is built.
    auto require = [&](const QString& field) {
        const int index = recordset.isOpen() ? recordset.fieldIndex(field) : -1;
        if (index < 0)
            RaiseToReport(QStringLiteral("The report ") + AngleQuote(m_definition.title) + QStringLiteral(" needs the field ") + AngleQuote(field)
                          + QStringLiteral(", which the data lacks."));
        return index;
    };
    std::vector<int> units;
    for (const ReportColumn& column : m_definition.columns) {
        m_columns.push_back(require(column.field));
        // -1 marks a column with no unit field.
        units.push_back(column.unitField.isEmpty() ? -1 : require(column.unitField));
        // Dates, times, figures and weights are read whole; only texts wrap inside.
        m_breakable.push_back(recordset.fieldType(m_columns.back()) == ColumnType::Text);
    }
    for (const ReportGroup& group : m_definition.groups)
        m_groups.push_back(require(group.field));

    const int columns = static_cast<int>(m_columns.size());
    const int groups = static_cast<int>(m_groups.size());
    // Columns with no total get an empty cell, so every totals line keeps one cell per column.
    auto totalsLine = [&](ReportLine::Kind kind, int depth, const QString& caption,
                          const std::vector<Accumulator>& figures) {
        ReportLine line;
        line.kind = kind;
        line.depth = depth;
        line.caption = caption;
        for (int c = 0; c < columns; ++c) {
            const ReportColumn& column = m_definition.columns[c];
            line.cells << (column.total.isEmpty() ? QString() : figures[c].text(column.total, recordset.fieldType(m_columns[c])));
        }
        m_lines.push_back(line);
    };
    // When no column has a total, neither group nor grand totals lines are emitted.
    bool anyTotals = false;
    for (const ReportColumn& column : m_definition.columns)
        anyTotals = anyTotals || !column.total.isEmpty();

    // There is one accumulator per group level per column, and each is reset when its group
    // closes.
    std::vector<std::vector<Accumulator>> groupFigures(groups, std::vector<Accumulator>(columns));
    std::vector<Accumulator> grand(columns);
    std::vector<QString> current(groups);
    std::vector<QString> captions(groups);
    const int rows = recordset.isOpen() ? recordset.recordCount() : 0;
    // Closes from the innermost group outward, so inner totals come before outer ones.
    // Accumulators are reset even when no totals line is written.
    auto closeGroups = [&](int from) {
        for (int g = groups - 1; g >= from; --g) {
            if (m_definition.groups[g].totals && anyTotals)
                totalsLine(ReportLine::Kind::GroupTotals, g, QStringLiteral("Total ") + captions[g], groupFigures[g]);
            groupFigures[g].assign(columns, Accumulator());
        }
    };
    for (int row = 0; row < rows; ++row) {
        // The first group whose value changed closes it and every inner group.
        int changed = groups;
        for (int g = 0; g < groups; ++g) {
            const QString key = cellText(recordset.valueAt(row, m_groups[g]), recordset.fieldType(m_groups[g]));
            // Row 0 always opens every group. With groups A then B, a row where A is unchanged but
            // B differs gives changed = 1, which closes and reopens only B.
            if (row == 0 || key != current[g]) {
                changed = g;
                break;
            }
        }
        // Before the first row there is no group to close.
        if (row > 0)
            closeGroups(changed);
        for (int g = changed; g < groups; ++g) {
            current[g] = cellText(recordset.valueAt(row, m_groups[g]), recordset.fieldType(m_groups[g]));
            QString caption = m_definition.groups[g].caption;
            // Every recordset field can be named in a caption, matched case-insensitively, using
            // the values of the row that opens the group.
            for (int c = 0; c < recordset.fieldCount(); ++c)
                caption.replace(QLatin1Char('{') + recordset.fieldName(c) + QLatin1Char('}'),
                                cellText(recordset.valueAt(row, c), recordset.fieldType(c)), Qt::CaseInsensitive);
            captions[g] = caption;
            ReportLine header;
            header.kind = ReportLine::Kind::GroupHeader;
            header.depth = g;
            header.caption = caption;
            m_lines.push_back(header);
        }
        ReportLine line;
        line.depth = groups;
        for (int c = 0; c < columns; ++c) {
            const int source = m_columns[c];
            QString text = cellText(recordset.valueAt(row, source), recordset.fieldType(source));
            const int unit = units[static_cast<size_t>(c)];
            // A unit is appended only to a non-empty value and only when the unit itself is not
            // null, e.g. "12" with unit "X" gives "12 X".
            if (unit >= 0 && !text.isEmpty() && !recordset.isNullAt(row, unit))
                text += QLatin1Char(' ') + cellText(recordset.valueAt(row, unit), recordset.fieldType(unit));
            line.cells << text;
            if (!recordset.isNullAt(row, source)) {
                // Text values add 0, so they still count but sum to 0. Null values are left out of
                // every figure, including count.
                const double value = recordset.fieldType(source) == ColumnType::Text ? 0.0 : recordset.valueAt(row, source).toDouble();
                // The row belongs to every open group level, so each level's accumulator takes it.
                for (int g = 0; g < groups; ++g)
                    groupFigures[g][c].add(value);
                grand[c].add(value);
            }
        }
        m_lines.push_back(line);
    }
    // With no rows there are no groups to close. A grand totals line can still appear, showing
    // counts of 0 and empty other figures.
    if (rows > 0)
        closeGroups(0);
    if (m_definition.grandTotals && anyTotals)
        totalsLine(ReportLine::Kind::GrandTotals, 0, QStringLiteral("Grand Total"), grand);
}

ReportRenderer::~ReportRenderer() = default;

void ReportRenderer::render(QPagedPaintDevice* device)
{
    // Orientation is set before painting begins, so the first page uses it as well.
    device->setPageOrientation(m_definition.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(device))
        RaiseToReport(QStringLiteral("Cannot paint the report ") + AngleQuote(m_definition.title));
    // The area is in device units, and every position below is measured from it.
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(device->width(), device->height()));
    QFont font = PrintFont(QFont(QStringLiteral("DejaVu Sans")));
    font.setPointSizeF(9);
    painter.setFont(font);
    // Each line of text gets 1.3 times the font height. Layout heights are counted in these lines.
    const double lineHeight = painter.fontMetrics().height() * 1.3;
    QFont bold = font;
    bold.setBold(true);
    QFont titleFont = font;
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    // Metrics built for the device measure widths at the resolution the text is painted at, so the
    // layout's wrapping matches the output.
    const QFontMetricsF plainMetrics(font, device);
    const QFontMetricsF boldMetrics(bold, device);

    ReportPage page;
    page.width = area.width();
    page.height = area.height();
    page.lineHeight = lineHeight;
    page.plainWidth = [&plainMetrics](const QString& text) { return plainMetrics.horizontalAdvance(text); };
    page.boldWidth = [&boldMetrics](const QString& text) { return boldMetrics.horizontalAdvance(text); };
    const auto any = [](const QStringList& parts, const std::function<bool(const QString&)>& holds) {
        return std::any_of(parts.begin(), parts.end(), holds);
    };
    const auto showsTitle = [](const QString& part) { return part.contains(QLatin1String("{Title}")); };
    // A header band is reserved only if some part has visible text.
    page.pageHeader = any(m_definition.pageHeader, [](const QString& part) { return !part.trimmed().isEmpty(); });
    // A header or footer showing the title stands in for the title band: the title is printed once.
    page.titleBand = !any(m_definition.pageHeader, showsTitle) && !any(m_definition.pageFooter, showsTitle);
    std::vector<ReportLayoutColumn> columns;
    for (size_t c = 0; c < m_definition.columns.size(); ++c) {
        const ReportColumn& column = m_definition.columns[c];
        columns.push_back({ column.caption, column.width, !column.total.isEmpty(), m_breakable[c] });
    }
    const ReportLayout layout = LayOutReport(columns, m_lines, page);
    // Kept so that {Pages} and the page loop use the laid-out count.
    m_pages = layout.pages;

    const QString printDate = FormatDateTimeText(QDateTime::currentDateTime());
    // Page numbers are shown 1-based, and one print time is shared by every page.
    auto fill = [&](QString text, int onPage) {
        text.replace(QStringLiteral("{Title}"), m_definition.title);
        text.replace(QStringLiteral("{Page}"), QString::number(onPage + 1));
        text.replace(QStringLiteral("{Pages}"), QString::number(m_pages));
        text.replace(QStringLiteral("{PrintDate}"), printDate);
        return text;
    };
    // Draws up to three parts across the full width, aligned left, center and right in that order.
    auto band = [&](const QStringList& parts, double top, int onPage) {
        const Qt::Alignment aligns[3] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            painter.drawText(QRectF(area.left(), top, area.width(), lineHeight), int(aligns[i] | Qt::AlignVCenter),
                fill(parts.at(i), onPage));
    };
    auto drawLines = [&](const QRectF& first, Qt::Alignment align, const QStringList& lines) {
        for (qsizetype k = 0; k < lines.size(); ++k)
            painter.drawText(
                first.translated(0, lineHeight * static_cast<double>(k)), int(align | Qt::AlignVCenter), lines.at(k));
    };
    // Layout column rectangles start at x 0, so they are shifted to the area's left edge and to
    // the current y.
    auto drawCells = [&](const std::vector<QStringList>& cells, double y) {
        for (size_t c = 0; c < cells.size() && c < columns.size(); ++c)
            drawLines(layout.columns[c].translated(area.left(), y), m_definition.columns[c].align, cells[c]);
    };

    // Shared across pages: lines are taken in order while their laid-out page matches, so the loop
    // expects page numbers that never decrease.
    size_t next = 0;
    for (int onPage = 0; onPage < m_pages; ++onPage) {
        // The painter already opened the first page, so only later pages need a new one.
        if (onPage > 0)
            device->newPage();
        painter.setFont(font);
        if (page.pageHeader)
            band(m_definition.pageHeader, area.top(), onPage);
        double y = area.top() + layout.headerBand;
        if (page.titleBand) {
            painter.setFont(titleFont);
            painter.drawText(QRectF(area.left(), y, area.width(), layout.titleBand),
                int(Qt::AlignHCenter | Qt::AlignVCenter), m_definition.title);
        }
        y += layout.titleBand;
        painter.setFont(bold);
        drawCells(layout.captionLines, y);
        // The rule falls under the caption lines, at captionHeight lines below their top.
        const double rule = y + lineHeight * layout.captionHeight;
        painter.drawLine(QPointF(area.left(), rule), QPointF(area.right(), rule));
        y += layout.captionBand;
        for (; next < m_lines.size() && layout.lines[next].page == onPage; ++next) {
            const ReportLine& line = m_lines[next];
            const ReportLineLayout& placed = layout.lines[next];
            // Each nesting level indents by one line height.
            const double indent = line.depth * lineHeight;
            switch (line.kind) {
            case ReportLine::Kind::GroupHeader:
                painter.setFont(bold);
                drawLines(QRectF(area.left() + indent, y, placed.captionWidth, lineHeight), Qt::AlignLeft,
                    placed.captionLines);
                break;
            case ReportLine::Kind::Row:
                painter.setFont(font);
                drawCells(placed.cellLines, y);
                break;
            case ReportLine::Kind::GroupTotals:
            case ReportLine::Kind::GrandTotals:
                painter.setFont(bold);
                // A totals line opens with a full-width rule above it.
                painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
                drawLines(QRectF(area.left() + indent, y, std::max(0.0, placed.captionWidth), lineHeight),
                    Qt::AlignLeft, placed.captionLines);
                // When the layout puts the caption above, cells start below its lines; otherwise
                // they share its first line.
                drawCells(placed.cellLines,
                    placed.captionAbove ? y + lineHeight * static_cast<double>(placed.captionLines.size()) : y);
                break;
            }
            // Placed heights are counted in lines.
            y += lineHeight * placed.height;
        }
        painter.setFont(font);
        // The footer sits on the last line of the page area.
        band(m_definition.pageFooter, area.bottom() - lineHeight, onPage);
    }
    painter.end();
}

bool RenderReportToPdf(const QString& reportPath, const QString& statement, const QString& pdfPath)
{
    // Returns what action.run returns for the whole render and write.
    ActionScope action(
        QStringLiteral("ReportFiles"), QStringLiteral("RenderReportToPdf"), QStringLiteral("Render Report"));
    return action.run([&] {
        ReportDefinition definition = LoadReportDefinition(reportPath);
        std::unique_ptr<Recordset> recordset;
        if (!Act_OpenRecordset(recordset, statement) || !recordset)
            RaiseSilent();
        // The renderer copies all text and totals into its lines while it is built, so the
        // recordset can be closed before painting.
        ReportRenderer renderer(std::move(definition), *recordset);
        CloseRecordset(recordset);
        // The document is made in memory and then written owner-only, never through a symbolic
        // link planted where the file goes.
        QBuffer document;
        document.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&document);
            writer.setTitle(QFileInfo(reportPath).completeBaseName());
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
            renderer.render(&writer);
        }
        // An empty string means the write succeeded; any other text is the reason it failed.
        const QString failure = WriteFileSafely(pdfPath, document.data());
        if (!failure.isEmpty())
            RaiseToReport(failure);
    });
}

ReportPreview::ReportPreview(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportPreview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new PrintPreview(this);
    layout->addWidget(m_view);
    // The preview calls back into paintPages whenever it needs its pages drawn, including for
    // printing.
    m_view->setPagePainter([this](QPrinter* printer) { paintPages(printer); });
    connect(m_view, &PrintPreview::closeRequested, this, &ReportPreview::closeRequested);
}

ReportPreview::~ReportPreview() = default;

// Follows the same steps as RenderReportToPdf, but shows the result in the preview instead of
// writing a file.
bool ReportPreview::Act_ShowReport(const QString& reportFile, const QString& statement)
{
    ActionScope action(QStringLiteral("ReportPreview"), QStringLiteral("Act_ShowReport"), QStringLiteral("Show Report"));
    return action.run([&] {
        ReportDefinition definition = LoadReportDefinition(reportFile);
        std::unique_ptr<Recordset> recordset;
        if (!Act_OpenRecordset(recordset, statement) || !recordset)
            RaiseSilent();
        showDefinition(std::move(definition), *recordset);
        CloseRecordset(recordset);
    });
}

// The title is copied first because the definition is moved into the renderer. updatePages then
// asks the view to redraw through paintPages.
void ReportPreview::showDefinition(ReportDefinition definition, const Recordset& recordset)
{
    const QString title = definition.title;
    m_renderer = std::make_unique<ReportRenderer>(std::move(definition), recordset);
    m_title = title;
    m_view->updatePages();
}

// Every failure, including a missing connection, is caught here, shown with the statement and
// procedure, and turned into false. The pending error is set only for the length of that ShowError
// call.
bool ReportPreview::ShowReport(const QString& reportFile, const QString& statement, const QString& procedure)
{
    try {
        ReportDefinition definition = LoadReportDefinition(reportFile);
        DatabaseConnection* connection = DBConnection();
        if (!connection)
            throw AppError(ErrToReport, QStringLiteral("No database is open."), ApplicationTitle());
        // The recordset only has to live while showDefinition builds the renderer's lines.
        const Recordset recordset = connection->execute(statement);
        showDefinition(std::move(definition), recordset);
        return true;
    } catch (...) {
        SetPendingError(std::current_exception());
        ShowError(statement, QStringLiteral("Error printing Crystal Report"), procedure);
        ClearPendingError();
        return false;
    }
}

void ReportPreview::setDocumentName(const QString& name) { m_view->setDocumentName(name); }

QString ReportPreview::documentName() const { return m_view->documentName(); }

// Passes the chooser on to PrintPreview's static setter rather than to this preview's view.
void ReportPreview::setPrinterChooser(PrinterChooser chooser) { PrintPreview::setPrinterChooser(std::move(chooser)); }

QPrintPreviewWidget* ReportPreview::previewWidget() const
{
    return m_view->previewWidget();
}

bool ReportPreview::printReport()
{
    // With no report loaded there is nothing to print.
    if (!m_renderer)
        return false;
    return m_view->printPages();
}

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

void ReportPreview::paintPages(QPrinter* printer)
{
    // Exceptions never leave a slot: a page that cannot be painted is reported once.
    if (!m_renderer)
        return;
    // action.run keeps a render failure inside the action scope, so it never reaches the preview's
    // caller.
    ActionScope action(QStringLiteral("ReportPreview"), QStringLiteral("paintPages"), QStringLiteral("Show Report"));
    action.run([&] { m_renderer->render(printer); });
}
