/*
 * Shows the rows of a database read as a checkable, sortable list in a Qt table view, and keeps
 * the widths the user gives its columns in the database, per form and grid. Rows come in through
 * Populate or the data-changed calls (AddListViewItems, UpdateListViewItems,
 * RemoveListViewItemsByID), which hand them to ResultTableModel and then size the columns: a full
 * fitColumns after large changes, widenForCells for a few changed cells. While m_sizing is above
 * zero, a width change is the code's own; any other is the user's, is flagged in m_userWidth, and
 * is saved when the grid is destroyed. Columns are built by Act_MakeColumns before saved widths
 * are loaded and before the grid is enabled. Enter, Delete, double-click and right-click are
 * routed through eventFilter to the containing DataWindow's search bar.
 */
#include "list_controls/zListView.h"

#include "core/Actions.h"
#include "core/Database.h"
#include "core/Permissions.h"
#include "core/Platform.h"
#include "core/SqlText.h"
#include "core/Twips.h"
#include "form_framework/ChildWindows.h"
#include "form_framework/DataWindow.h"
#include "form_framework/RecordChecks.h"
#include "form_framework/SharedReads.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zButtonsSearch.h"
#include "form_framework/zInfo.h"
#include "list_controls/ResultTableModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Module name passed to every ActionScope in this file.
const QString kModule = QStringLiteral("zListView");

// The list view, with the width its cells need (the data-only column sizing). A table view shown
// as a list: it keeps no per-row layout, so one row added, moved or removed costs that row, not a
// walk over every row as a tree view's relayout does.
class GridView : public QTableView {
public:
    using QTableView::QTableView;
    // Width the column's cells ask for, without the header text; fitColumns adds the header only
    // when m_fitHeaders is set.
    int contentWidth(int column) const { return sizeHintForColumn(column); }
    // The extra pixel covers the grid line when one is drawn; the constructor turns the grid off,
    // so this is normally just the cell's own width.
    int cellWidth(const QModelIndex& index) const { return sizeHintForIndex(index).width() + (showGrid() ? 1 : 0); }
};

// The grid's row header, never shown: rows of one fixed height, none hidden or moved, so it
// needs to know how many rows there are, not which one came or went. Qt's own header walks every
// row when one is removed or moved in the middle, and inserts into its list of rows; this one
// adds or drops rows at the end of that list (the same layout, since every row is alike).
class RowHeader : public QHeaderView {
public:
    // Used only as the grid's hidden vertical header; the constructor installs it before the model
    // is set.
    explicit RowHeader(QWidget* parent)
        : QHeaderView(Qt::Vertical, parent)
    {
    }

    // Replaces Qt's row bookkeeping with followRowCount for each new model; a second call with the
    // same model is a no-op, so nothing is connected twice.
    void setModel(QAbstractItemModel* model) override
    {
        // Same model: its connections are already in place.
        if (model == this->model())
            return;
        // Connections made for the previous model are dropped first, so an old model can no longer
        // call followRowCount.
        for (const QMetaObject::Connection& connection : m_connections)
            disconnect(connection);
        m_connections.clear();
        // The base class wires its own handlers here; the disconnects below then take some of them
        // back off.
        QHeaderView::setModel(model);
        // A null model leaves the header with no handlers at all.
        if (!model)
            return;
        // Only where Qt's own handling could be taken off (it is found by name) is it replaced.
        if (disconnect(model, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
                SLOT(sectionsInserted(QModelIndex, int, int))))
            m_connections << connect(model, &QAbstractItemModel::rowsInserted, this, &RowHeader::followRowCount);
        // A disconnect that finds nothing returns false, and then no replacement is added, so a
        // row change is never counted twice.
        if (disconnect(model, SIGNAL(rowsRemoved(QModelIndex, int, int)), this,
                SLOT(_q_sectionsRemoved(QModelIndex, int, int))))
            m_connections << connect(model, &QAbstractItemModel::rowsRemoved, this, &RowHeader::followRowCount);
        // A moved row leaves the count, and so the layout, as it was.
        disconnect(model, SIGNAL(rowsAboutToBeMoved(QModelIndex, int, int, QModelIndex, int)), this,
            SLOT(_q_sectionsAboutToBeMoved(QModelIndex, int, int, QModelIndex, int)));
        // Nothing replaces the move handlers: followRowCount only reacts to a changed count.
        disconnect(model, SIGNAL(rowsMoved(QModelIndex, int, int, QModelIndex, int)), this,
            SLOT(_q_sectionsMoved(QModelIndex, int, int, QModelIndex, int)));
    }

protected:
    // A hidden header has no current row to draw.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        if (!isHidden())
            QHeaderView::currentChanged(current, previous);
    }

private:
    // Brings the number of header sections to the model's row count by adding or cutting at the
    // end.
    void followRowCount(const QModelIndex& parent)
    {
        // The list model has no child rows; only top-level changes matter.
        if (parent.isValid())
            return;
        const int rows = model()->rowCount();
        const int shown = count();
        // Equal counts: an insert and remove already balanced out, nothing to lay out.
        if (rows == shown)
            return;
        // Example: 10 sections and 12 rows gives initializeSections(10, 11), setting up sections
        // 10 and 11; 10 sections and 7 rows gives (6, 6), leaving 7. Zero rows resets the header
        // entirely.
        if (rows == 0)
            initializeSections();
        else
            initializeSections(std::min(shown, rows - 1), rows - 1);
    }

    // Connections this header made itself, kept so setModel can undo them.
    QList<QMetaObject::Connection> m_connections;
};

// Widths the grid sets itself while it lives are not the user's.
class SizingScope {
public:
    // Raises the grid's m_sizing for the scope's life; being a depth count, nested scopes
    // (fitColumns inside Act_MakeColumns) stay correct.
    explicit SizingScope(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~SizingScope() { --m_depth; }
    SizingScope(const SizingScope&) = delete;
    SizingScope& operator=(const SizingScope&) = delete;

private:
    int& m_depth;
};

// The view does not repaint while it is filled or sized, and does again on every way out.
class FrozenView {
public:
    // Saves the current update state and restores it in the destructor, so a FrozenView inside
    // another (fitColumns within Populate) does not turn painting back on early.
    explicit FrozenView(QWidget* view)
        : m_view(view)
        , m_was(view->updatesEnabled())
    {
        m_view->setUpdatesEnabled(false);
    }
    ~FrozenView() { m_view->setUpdatesEnabled(m_was); }
    FrozenView(const FrozenView&) = delete;
    FrozenView& operator=(const FrozenView&) = delete;

private:
    QWidget* m_view;
    bool m_was;
};
} // namespace

// The table view and model are children of this widget and are deleted with it.
zListView::zListView(QWidget* parent)
    : QWidget(parent)
    , m_view(new GridView(this))
    , m_model(new ResultTableModel(this))
{
    setObjectName(QStringLiteral("zlvwData"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("lvwData"));
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setTabKeyNavigation(false);
    m_view->setCornerButtonEnabled(false);
    // Rows of one height, fixed: what keeps 100,000 rows cheap to lay out.
    m_view->setVerticalHeader(new RowHeader(m_view));
    QHeaderView* rows = m_view->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Row height from the font, plus a small margin, fixed for every row.
    rows->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Scrolled by pixels: scrolling by rows walks the rows' heights on every change of the rows.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Model set only after the headers are configured.
    m_view->setModel(m_model);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    m_view->horizontalHeader()->setStretchLastSection(false);
    // Keys arrive at the view, mouse events and resizes at its viewport, so both are filtered.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &zListView::SortByColumn);
    // A width the grid did not set itself is the user's: it stays, and it is what is kept.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        // Columns outside m_userWidth (before Act_MakeColumns sizes it) are ignored.
        if (m_sizing == 0 && column >= 0 && column < static_cast<int>(m_userWidth.size()))
            m_userWidth[static_cast<size_t>(column)] = true;
    });
    // The key given out is "#" plus the row's identity, the same form HighlightOneListViewItem
    // reads back.
    connect(m_model, &ResultTableModel::checkChanged, this, [this](int row, bool checked) {
        Q_EMIT ItemCheck(QStringLiteral("#") + QString::number(m_model->identityAt(row)), checked);
    });
    // A grid starts disabled; building its columns enables it.
    setEnabled(false);
}

// Widths are saved on destruction; Act_SaveColumnsWidthDB does it at most once.
zListView::~zListView() { Act_SaveColumnsWidthDB(); }

bool zListView::Checkboxes() const { return m_model->checkboxes(); }

void zListView::setCheckboxes(bool on) { m_model->setCheckboxes(on); }

// Nearest DataWindow among the ancestors; null when the grid is not inside one, and the
// window-dependent calls then do nothing.
DataWindow* zListView::containerWindow() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* window = qobject_cast<DataWindow*>(widget))
            return window;
    }
    return nullptr;
}

// Empty when there is no DataWindow, so a comparison with a FormMode is then false.
std::optional<FormMode> zListView::windowMode() const
{
    DataWindow* window = containerWindow();
    return window ? std::optional(window->info()->Mode()) : std::nullopt;
}

// --- Filling -------------------------------------------------------------------------------------

void zListView::Populate()
{
    // No query set: the grid is left as it is.
    if (m_populateSQL.isEmpty())
        return;
    ActionScope action(kModule, QStringLiteral("Act_PopulateListView"), QStringLiteral("Populate List View"));
    action.run([&] {
        std::unique_ptr<Recordset> result;
        // A failed open is raised rather than used.
        if (!Act_OpenRecordset(result, m_populateSQL))
            RaiseSilent();
        FrozenView frozen(m_view);
        bool noSavedWidths = false;
        // Columns built earlier are kept, with their widths; only the rows are replaced.
        if (m_model->hasColumns()) {
            if (m_model->rowCount() > 0)
                m_model->clearRows();
        } else if (!Act_MakeColumns(*result, noSavedWidths)) {
            RaiseSilent();
        }
        appendRows(std::move(result));
        fitColumns();
        // After a refill the first row is current, and selected.
        if (m_model->rowCount() > 0)
            selectOnly(0);
    });
    // Runs whether or not the action succeeded, so the status text matches the rows actually
    // shown.
    updateCountText();
}

bool zListView::Act_MakeColumns(const Recordset& result, bool& noSavedWidths)
{
    ActionScope action(kModule, QStringLiteral("Act_MakeColumns"), QStringLiteral("Make Columns"));
    // Sets up columns, the per-column user flags, the form and grid names for the width table,
    // then the saved widths, in that order: the names are keys for the load.
    return action.run([&] {
        {
            // Header changes while the columns are created are not user widths.
            SizingScope sizing(m_sizing);
            m_model->buildColumns(result);
        }
        // Every column starts as content-sized; the load below marks those with a saved width.
        m_userWidth.assign(static_cast<size_t>(m_model->columnCount()), false);
        DataWindow* window = containerWindow();
        // Without a DataWindow the top-level window's name is used as the form name.
        m_formName = window ? window->objectName() : this->window()->objectName();
        m_gridName = objectName();
        if (!Act_LoadColumnsWidthDB(noSavedWidths))
            RaiseSilent();
        setEnabled(true);
    });
}

bool zListView::Act_LoadColumnsWidthDB(bool& noSavedWidths)
{
    // Stays true unless the procedure returns at least one row.
    noSavedWidths = true;
    // No database connection is not an error: no widths are loaded.
    if (!DBConnection())
        return true;
    ActionScope action(kModule, QStringLiteral("Act_LoadColumnsWidthDB"), QStringLiteral("Load Columns Width"));
    return action.run([&] {
        std::unique_ptr<Recordset> widths;
        if (!Act_CallProcedure(widths, QStringLiteral("usp_DB_Col_Columns_Width_Load"),
                { { QStringLiteral("DB_App_Form_Name"), trimBlanks(m_formName) },
                    { QStringLiteral("DB_App_Grid_Name"), trimBlanks(m_gridName) } }))
            RaiseSilent();
        // No saved widths: the columns keep following their content.
        if (!widths || widths->eof())
            return;
        noSavedWidths = false;
        SizingScope sizing(m_sizing);
        for (; !widths->eof(); widths->moveNext()) {
            const int column = m_model->columnIndex(widths->value(QStringLiteral("DB_App_Column_Name")).toString());
            const QVariant twips = widths->value(QStringLiteral("DB_App_Column_Width"));
            // A saved column name the grid no longer has (index below zero), or a null width, is
            // skipped.
            if (column >= 0 && !twips.isNull()) {
                // A kept width is one the user set: it wins over the content.
                m_view->setColumnWidth(column, std::max(0, TwipsToPixels(twips.toInt())));
                m_userWidth[static_cast<size_t>(column)] = true;
            }
        }
    });
}

// Saves only user-set widths, as a SQL text of unioned selects passed to a stored procedure.
bool zListView::Act_SaveColumnsWidthDB()
{
    // Once per grid, and only for a grid whose columns (and widths) were ever built.
    if (m_widthsSaved || !m_model->hasColumns() || m_model->columnCount() == 0 || !DBConnection())
        return true;
    // Set before the call, so a failed save is not tried again, also not from the destructor.
    m_widthsSaved = true;
    ActionScope action(kModule, QStringLiteral("Act_SaveColumnsWidthDB"), QStringLiteral("Save Columns Width"));
    return action.run([&] {
        // Only the widths the user set are kept; the others follow the content next time too.
        QString select;
        const auto& columns = m_model->gridColumns();
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i >= m_userWidth.size() || !m_userWidth[i])
                continue;
            // Each kept column adds a line of the form UNION SELECT name, twips, with the width
            // converted from pixels.
            select += QStringLiteral("UNION SELECT ") + QuoteText(columns[i].name) + QStringLiteral(", ")
                + QString::number(PixelsToTwips(m_view->columnWidth(static_cast<int>(i)))) + QStringLiteral("\r\n");
        }
        // Drops the leading "UNION " so the text starts with SELECT; with no user widths the text
        // stays empty.
        select.remove(0, 6);
        if (!Act_CallProcedureTrans(QStringLiteral("usp_DB_Col_Columns_Width_Save"),
                { { QStringLiteral("DB_App_Form_Name"), trimBlanks(m_formName) },
                    { QStringLiteral("DB_App_Grid_Name"), trimBlanks(m_gridName) },
                    { QStringLiteral("Column_Width_SQL"), trimBlanks(select) } }))
            RaiseSilent();
    });
}

// Takes a shared pointer so a read from SharedReads and a Recordset owned by Populate both fit.
void zListView::appendRows(std::shared_ptr<const Recordset> result)
{
    ActionScope action(
        kModule, QStringLiteral("Act_AddListViewItemRS"), QStringLiteral("Add Item To List View From Recordset"));
    if (!action.run([&] { m_model->appendRows(std::move(result)); }))
        RaiseSilent();
}

bool zListView::AddListViewItems(const QString& sql)
{
    ActionScope action(
        kModule, QStringLiteral("Act_AddListViewItemsSQL"), QStringLiteral("Add Items To List View From SQL"));
    // The row count below is updated whatever the outcome of the read.
    const bool read = action.run([&] {
        // The other grids this data-changed message reaches share the read.
        std::shared_ptr<const Recordset> result;
        if (!SharedReads::open(sql, result))
            RaiseSilent();
        bool noSavedWidths = false;
        const bool fresh = !m_model->hasColumns();
        if (fresh && !Act_MakeColumns(*result, noSavedWidths))
            RaiseSilent();
        // The model puts the rows where the grid's sort wants them. A data-changed message's row
        // widens its columns if it needs to; a larger addition fits them all again.
        const int before = m_model->rowCount();
        const int added = result ? result->recordCount() : 0;
        QList<int> identities;
        // Identities (column 0) are read before the Recordset is handed to the model, which takes
        // it; more than 32 rows are not read one by one.
        if (!fresh && added <= 32) {
            for (int record = 0; record < added; ++record)
                identities << static_cast<int>(result->intValue(record, 0));
        }
        appendRows(std::move(result));
        // Example: 3 rows added to a grid of 500 measure only those 3 rows' cells; 40 rows, or a
        // grid that was empty or fresh, fit every column.
        if (fresh || before == 0 || added > 32) {
            fitColumns();
            return;
        }
        QList<int> rows;
        // An identity the model cannot place gives a row below zero, which widenForRows skips.
        for (int identity : identities)
            rows << m_model->rowOfIdentity(identity);
        widenForRows(rows);
    });
    updateCountText();
    return read;
}

bool zListView::UpdateListViewItems(const QString& sql)
{
    ActionScope action(
        kModule, QStringLiteral("Act_UpdateListViewItemsSQL"), QStringLiteral("Update List View Items From SQL"));
    return action.run([&] {
        std::shared_ptr<const Recordset> result;
        // The read is shared with other grids, so it is made even when this grid has no columns.
        if (!SharedReads::open(sql, result))
            RaiseSilent();
        // A grid without columns shows no row to update.
        if (!m_model->hasColumns())
            return;
        ActionScope rows(kModule, QStringLiteral("Act_UpdateListViewItemRS"),
            QStringLiteral("Update List View Items From Recordset"));
        // Only a cell whose text changed can need a wider column: measuring a text is what costs.
        QList<QPersistentModelIndex> changed;
        if (!rows.run([&] { m_model->updateRows(std::move(result), &changed); }))
            RaiseSilent();
        // Only widens; a shorter text leaves the column as it is.
        widenForCells(changed);
    });
}

void zListView::RemoveListViewItemsByID(const QString& idList)
{
    // Comma-separated identities; parts that are not whole numbers are skipped.
    const QStringList parts = idList.split(QLatin1Char(','));
    for (const QString& part : parts) {
        bool ok = false;
        const int identity = part.trimmed().toInt(&ok);
        if (ok)
            m_model->removeIdentity(identity); // an identity the grid does not show is skipped
    }
    // Re-selects the current row after removal so it still shows as selected.
    const int row = currentRow();
    if (row >= 0)
        m_view->selectionModel()->select(
            m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    updateCountText();
}

void zListView::HighlightOneListViewItem(const QString& key)
{
    // The current row is unselected even when the key does not name a row.
    const int current = currentRow();
    if (current >= 0)
        m_view->selectionModel()->select(
            m_model->index(current, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // Keys have the form "#" plus identity; anything else only clears that row.
    if (!key.startsWith(QLatin1Char('#')))
        return;
    bool ok = false;
    const int identity = key.mid(1).toInt(&ok);
    const int row = ok ? m_model->rowOfIdentity(identity) : -1;
    if (row >= 0)
        selectOnly(row);
}

// Edit and Delete are offered only while the grid has rows; the status bar shows the count with
// the form caption.
void zListView::updateCountText()
{
    DataWindow* window = containerWindow();
    if (!window)
        return;
    if (auto* bar = dynamic_cast<zButtonsSearch*>(window->info()->searchBar()))
        bar->setEditDeleteEnabled(CountItems() > 0);
    window->info()->setStatusBar(CountCaption(CountItems(), window->info()->FormCaption()));
}

// --- Rows and selection --------------------------------------------------------------------------

int zListView::CountItems() const { return m_model->rowCount(); }

// -1 when there is no current row.
int zListView::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Makes the row current, selects only it, and scrolls it into view.
void zListView::selectOnly(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

// 0 when there is no current row.
int zListView::SelectedItemID() const
{
    const int row = currentRow();
    return row >= 0 ? m_model->identityAt(row) : 0;
}

QString zListView::SelectedItemText() const
{
    const int row = currentRow();
    // Text of the first column; empty with no current row or no columns.
    return row >= 0 && m_model->columnCount() > 0 ? m_model->textAt(row, 0) : QString();
}

int zListView::CountSelectedItems() const { return static_cast<int>(m_view->selectionModel()->selectedRows().size()); }

// selectedCount is added to, not reset: callers start it at zero. Identities come out in grid
// order, comma-joined without spaces.
QString zListView::GetSelectedItems(int& selectedCount) const
{
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // Selection order follows the user's clicks; sorting by row gives grid order.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList identities;
    for (const QModelIndex& index : rows) {
        identities << QString::number(m_model->identityAt(index.row()));
        ++selectedCount;
    }
    return identities.join(QLatin1Char(','));
}

void zListView::SelectAll()
{
    BusyPointer busy;
    m_view->selectAll();
}

// False when there is no current row or it is already the last one.
bool zListView::MoveNext()
{
    const int row = currentRow();
    if (row < 0 || row >= CountItems() - 1)
        return false;
    selectOnly(row + 1);
    return true;
}

// False when there is no current row or it is the first.
bool zListView::MovePrevious()
{
    const int row = currentRow();
    if (row <= 0)
        return false;
    selectOnly(row - 1);
    return true;
}

void zListView::SetFocus() { m_view->setFocus(Qt::OtherFocusReason); }

// --- Check marks ---------------------------------------------------------------------------------

void zListView::CheckAll()
{
    BusyPointer busy;
    m_model->setAllChecked(true);
}

void zListView::UnCheckAll()
{
    BusyPointer busy;
    m_model->setAllChecked(false);
}

void zListView::ReverseChecked()
{
    BusyPointer busy;
    m_model->reverseChecked();
}

// Walks every row; the cost grows with the row count, hence the busy pointer.
int zListView::CountCheckedItems() const
{
    BusyPointer busy;
    int count = 0;
    for (int row = 0; row < CountItems(); ++row)
        count += m_model->isChecked(row) ? 1 : 0;
    return count;
}

// Joined with a comma and a space, unlike GetSelectedItems.
QString zListView::GetCheckedIDs() const
{
    BusyPointer busy;
    QStringList identities;
    for (int row = 0; row < CountItems(); ++row) {
        if (m_model->isChecked(row))
            identities << QString::number(m_model->identityAt(row));
    }
    return identities.join(QStringLiteral(", "));
}

void zListView::RemoveChecked()
{
    BusyPointer busy;
    // From the last row up, so removing a row does not shift the rows still to be visited: with
    // rows 2 and 3 checked, 3 goes first and 2 keeps its index.
    for (int row = CountItems() - 1; row >= 0; --row) {
        if (m_model->isChecked(row))
            m_model->removeRowAt(row);
    }
}

// --- Record actions ------------------------------------------------------------------------------

void zListView::Edit(int leftTwips, int topTwips)
{
    DataWindow* window = containerWindow();
    if (!window)
        return;
    zInfo* info = window->info();
    // The Edit permission on the form's main table is checked first; without it nothing opens.
    if (!CheckTablePermission(QStringLiteral("Edit"), info->MainTableName(), true))
        return;
    const int row = currentRow();
    // No current row: a beep and nothing more.
    if (row < 0) {
        Platform::prompt().beep();
        return;
    }
    selectOnly(row);
    const int identity = m_model->identityAt(row);
    StartParameters place;
    // A negative left position means no placement; the record window is opened with no parameters.
    if (leftTwips >= 0)
        place = { { QStringLiteral("PositionX"), leftTwips }, { QStringLiteral("PositionY"), topTwips } };
    ActionScope action(kModule, QStringLiteral("Edit"), QStringLiteral("Open Record Window"));
    action.run([&] { OpenRecordForEdit(info->DaughterFormName(), identity, place); });
}

// Deletes the selected records after a question naming them, then optionally refills through the
// window's populate button; false when nothing was deleted.
bool zListView::Act_Delete()
{
    DataWindow* window = containerWindow();
    if (!window)
        return false;
    zInfo* info = window->info();
    // The question names exactly what is selected: that row's text, or the count of rows.
    int count = 0;
    const QString identities = GetSelectedItems(count);
    // Nothing selected: a beep, and no question is asked.
    if (count == 0) {
        Platform::prompt().beep();
        return false;
    }
    QString recordText;
    if (count == 1) {
        const QModelIndexList rows = m_view->selectionModel()->selectedRows();
        recordText = m_model->textAt(rows.first().row(), 0);
    }
    ActionScope action(kModule, QStringLiteral("Act_Delete"), QStringLiteral("Delete Record(s)"));
    const bool deleted = action.run([&] {
        // Every window hears of the deletion, also when this one searches again afterwards.
        if (!Act_DeleteRecords(info->MainTableName(), info->FormCaption(), recordText, identities, true))
            RaiseSilent();
    });
    if (!deleted)
        return false;
    // The refill goes through the window's own populate button, so it searches as that button
    // would.
    if (info->RePopulateOnDelete()) {
        if (auto* populate = qobject_cast<QAbstractButton*>(window->member(QStringLiteral("btnPopulate"))))
            populate->click();
    }
    // Focus returns to the grid after the question and refill.
    SetFocus();
    return true;
}

// --- Columns -------------------------------------------------------------------------------------

void zListView::AdjustColumnWidth(bool includeHeaders)
{
    // The user asks for widths by the content: every column follows its content again.
    m_fitHeaders = includeHeaders;
    std::fill(m_userWidth.begin(), m_userWidth.end(), false);
    fitColumns();
}

// Sizes each column not set by the user to its content, and to its header text when m_fitHeaders
// is set, capped at the viewport width.
void zListView::fitColumns()
{
    if (!m_model->hasColumns())
        return;
    FrozenView frozen(m_view);
    SizingScope sizing(m_sizing);
    QHeaderView* header = m_view->horizontalHeader();
    // No column wider than the grid shows: a long text does not push the others out of sight.
    const int limit = std::max(m_view->viewport()->width(), header->minimumSectionSize());
    // Recomputed on every full fit; only a column cut in this pass sets it again.
    m_widthLimited = false;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (column < static_cast<int>(m_userWidth.size()) && m_userWidth[static_cast<size_t>(column)])
            continue;
        // m_view is always a GridView, created so in the constructor.
        int width = static_cast<GridView*>(m_view)->contentWidth(column);
        if (m_fitHeaders)
            width = std::max(width, header->sectionSizeHint(column));
        width = std::max(width, header->minimumSectionSize());
        if (width > limit) {
            width = limit;
            m_widthLimited = true;
        }
        m_view->setColumnWidth(column, width);
    }
}

// Every cell of the given rows; rows below zero add nothing.
void zListView::widenForRows(const QList<int>& rows)
{
    QList<QPersistentModelIndex> cells;
    for (int row : rows) {
        for (int column = 0; row >= 0 && column < m_model->columnCount(); ++column)
            cells << QPersistentModelIndex(m_model->index(row, column));
    }
    widenForCells(cells);
}

// Widens columns to fit the given cells, never narrows them, keeping the same viewport cap as
// fitColumns.
void zListView::widenForCells(const QList<QPersistentModelIndex>& cells)
{
    if (!m_model->hasColumns() || cells.isEmpty())
        return;
    SizingScope sizing(m_sizing);
    QHeaderView* header = m_view->horizontalHeader();
    const int limit = std::max(m_view->viewport()->width(), header->minimumSectionSize());
    // -1 marks a column none of the cells touch, left as it is.
    std::vector<int> widths(static_cast<size_t>(m_model->columnCount()), -1);
    for (const QPersistentModelIndex& cell : cells) {
        const int column = cell.column();
        // Cells that went invalid (their row removed) and user-set columns are skipped.
        if (!cell.isValid() || column >= m_model->columnCount()
            || (column < static_cast<int>(m_userWidth.size()) && m_userWidth[static_cast<size_t>(column)]))
            continue;
        int& width = widths[static_cast<size_t>(column)];
        // Each column starts from its present width, so a short cell never shrinks it.
        if (width < 0)
            width = m_view->columnWidth(column);
        // Example: a column 120 pixels wide with changed cells needing 90 and 150 ends at 150.
        width = std::max(width, static_cast<GridView*>(m_view)->cellWidth(cell));
    }
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int width = widths[static_cast<size_t>(column)];
        if (width < 0)
            continue;
        if (width > limit) {
            width = limit;
            m_widthLimited = true;
        }
        // Only changed widths are set, each being a header update.
        if (width != m_view->columnWidth(column))
            m_view->setColumnWidth(column, width);
    }
}

void zListView::SortByColumn(int column)
{
    // Out of range, or fewer than two rows: nothing to sort and the indicator stays as it was.
    if (column < 0 || column >= m_model->columnCount() || CountItems() < 2)
        return;
    // A second click on the same column reverses the order; a new column starts ascending.
    if (m_sortColumn == column)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else {
        m_sortColumn = column;
        m_sortOrder = Qt::AscendingOrder;
    }
    m_model->sort(m_sortColumn, m_sortOrder);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(m_sortColumn, m_sortOrder);
    // The current row keeps its place in the user's sight after rows move.
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex());
}

// --- Keyboard and mouse --------------------------------------------------------------------------

void zListView::pressBarButton(const char* which)
{
    DataWindow* window = containerWindow();
    auto* bar = window ? dynamic_cast<zButtonsSearch*>(window->info()->searchBar()) : nullptr;
    if (!bar)
        return;
    const QByteArray name(which);
    if (name == "Edit")
        bar->ClickEdit();
    else if (name == "Select")
        bar->ClickSelect();
    else if (name == "Delete")
        bar->ClickDelete();
}

// Handles only the grid and its viewport; events for anything else go to the base class.
bool zListView::eventFilter(QObject* watched, QEvent* event)
{
    const bool onView = watched == m_view;
    const bool onViewport = watched == m_view->viewport();
    if (!onView && !onViewport)
        return QWidget::eventFilter(watched, event);
    // In a search list a row opens only when m_openRowOnActivate is set; in a pick window it is
    // chosen; in any other mode nothing happens.
    auto openRow = [this] {
        if (!ItemsExist())
            return;
        if (windowMode() == FormMode::SearchList) {
            if (m_openRowOnActivate)
                pressBarButton("Edit");
        } else if (windowMode() == FormMode::Pick)
            pressBarButton("Select");
    };
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!onView)
            break;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openRow();
            // Enter is consumed even when openRow did nothing.
            return true;
        }
        if (key == Qt::Key_Delete) {
            pressBarButton("Delete");
            return true;
        }
        break;
    }
    case QEvent::Resize:
        // A column cut to a narrower grid gets its width back when the grid grows.
        if (onViewport && m_widthLimited)
            fitColumns();
        break;
    case QEvent::MouseButtonDblClick:
        if (onViewport && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            openRow();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Right-click on the viewport with rows present; otherwise the view handles it normally.
        if (!onViewport || mouse->button() != Qt::RightButton || !ItemsExist())
            break;
        const QModelIndex hit = m_view->indexAt(mouse->position().toPoint());
        // A right-click on a row selects it alone; on empty space the selection stays.
        if (hit.isValid())
            selectOnly(hit.row());
        DataWindow* window = containerWindow();
        if (auto* bar = window ? dynamic_cast<zButtonsSearch*>(window->info()->searchBar()) : nullptr) {
            float x = static_cast<float>(mouse->position().x());
            float y = static_cast<float>(mouse->position().y());
            // Position in viewport coordinates.
            bar->ShowActionsMenu(x, y);
        }
        // Consumed even when no search bar is found, so the view does not handle the click.
        return true;
    }
    case QEvent::FocusIn: {
        const int row = currentRow();
        // Re-selects the current row when focus returns, so the row stays marked.
        if (onView && row >= 0)
            m_view->selectionModel()->select(
                m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
