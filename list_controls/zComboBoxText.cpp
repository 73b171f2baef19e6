#include "list_controls/zComboBoxText.h"

#include "core/Actions.h"
#include "core/AppInfo.h"
#include "core/Database.h"
#include "core/InputRoutines.h"
#include "core/MessageBoxes.h"
#include "core/Permissions.h"
#include "core/Platform.h"
#include "core/ProcedureCall.h"
#include "core/ProcedureCatalogue.h"
#include "core/RecordCodes.h"
#include "core/SqlText.h"
#include "core/TextUtilities.h"
#include "form_framework/ChildWindows.h"
#include "form_framework/DataWindow.h"
#include "form_framework/MainWindowServices.h"
#include "form_framework/RecordChecks.h"
#include "form_framework/WindowOpening.h"
#include "form_framework/zInfo.h"
#include "list_controls/PickerListModel.h"
#include "list_controls/SharedPickerLists.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
const QString kModule = QStringLiteral("zComboBoxText");
const QString kGeneralItem = QStringLiteral("<All>");
constexpr int kButtonGapPixels = 6; // 90 twips
// An empty picker of a room's records is as wide as this many average characters: its entries are
// not known when its window is laid out.
constexpr int kRoomPickerCharacters = 24;
int gPageRows = 50;

void notAvailable() { ShowErrorMessage(QStringLiteral("Not Available.")); }

// The control's own writes to the list: they must not look like the user's choice.
class Adjusting {
public:
    explicit Adjusting(int& counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~Adjusting() { --m_counter; }
    Adjusting(const Adjusting&) = delete;
    Adjusting& operator=(const Adjusting&) = delete;

private:
    int& m_counter;
};
// The rows of a picker's open list: a line of the font is no higher than its ascent and descent,
// which a capital with a mark above ("Öberg", "Åberg") outgrows; each row has room for it, as the
// grids' rows have.
class ListRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
        return size;
    }
};

// The drop-down box sized to its widest entries, as a combo box sized on its first show is, but
// measuring only the longest texts: a list of 10,000 cases would otherwise shape every text on
// each window's first show, which is most of the cost of opening a window with large pickers.
class PickerBox : public QComboBox {
public:
    PickerBox(PickerListModel* list, QWidget* parent)
        : QComboBox(parent)
        , m_list(list)
    {
        // A list filled while its window opens counts at once: the window is sized to its
        // contents before it shows.
        const auto remeasure = [this] {
            m_hint = QSize();
            updateGeometry();
        };
        connect(list, &QAbstractItemModel::modelReset, this, remeasure);
        connect(list, &QAbstractItemModel::rowsInserted, this, remeasure);
        connect(list, &QAbstractItemModel::rowsRemoved, this, remeasure);
        connect(list, &QAbstractItemModel::dataChanged, this, remeasure);
        view()->setItemDelegate(new ListRows(view()));
    }

    QSize sizeHint() const override { return hint(); }
    QSize minimumSizeHint() const override { return hint(); }

    // What the list needs before it opens (a page of a room's records).
    std::function<void()> beforePopup;
    int leastCharacters = 0;

    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        // What an editable box's list gets when the box is made editable: a scroll bar as needed
        // where the style shows the list as a pop-up.
        if (!m_popupPrepared) {
            m_popupPrepared = true;
            QStyleOptionComboBox option;
            initStyleOption(&option);
            if (style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this))
                view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // Before the list's own handling: a click on the line after a page chooses nothing.
            view()->viewport()->installEventFilter(this);
        }
        // A field in error draws its text in red, and one with the focus on a coloured ground; the
        // list would take both from the box: its entries are what may be chosen, not the field, so
        // they read as usual.
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
        palette.setColor(QPalette::Base, NormalFieldColor());
        view()->setPalette(palette);
        // The line after a page says that typing narrows it: the list is wide enough to read it.
        const int noteWidth
            = m_list->note().isEmpty() ? 0 : view()->fontMetrics().horizontalAdvance(m_list->note()) + 40;
        view()->setMinimumWidth(noteWidth);
        QComboBox::showPopup();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The line after a page cannot be chosen; a click on it would otherwise close the list on
        // the entry last highlighted, which nobody chose.
        const QEvent::Type type = event->type();
        if (watched == view()->viewport()
            && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                || type == QEvent::MouseButtonDblClick)) {
            const QModelIndex at = view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (at.isValid() && !(at.flags() & Qt::ItemIsEnabled))
                return true;
        }
        return QComboBox::eventFilter(watched, event);
    }

    void showEvent(QShowEvent* event) override
    {
        // Like a box that fits its contents on its first show: the entries filled by then count.
        if (!m_shownOnce) {
            m_shownOnce = true;
            m_hint = QSize();
            updateGeometry();
        }
        QComboBox::showEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_hint = QSize();
        QComboBox::changeEvent(event);
    }

private:
    // The list keeps its measure (PickerListModel::Widest): a shared list of every case is
    // measured once, not by every picker of every window that shows it.
    int widestText() const
    {
        const int least = std::max(leastCharacters, m_list->count() == 0 ? 7 : 0)
            * fontMetrics().horizontalAdvance(QLatin1Char('x'));
        return std::max(least, m_list->count() == 0 ? 0 : m_list->widestText(font()));
    }

    QSize hint() const
    {
        if (!m_hint.isValid()) {
            QStyleOptionComboBox option;
            initStyleOption(&option);
            const int textHeight = std::max(static_cast<int>(std::ceil(QFontMetricsF(font()).height())), 14) + 2;
            m_hint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widestText(), textHeight), this);
        }
        return m_hint;
    }

    PickerListModel* m_list;
    mutable QSize m_hint;
    bool m_shownOnce = false;
    bool m_popupPrepared = false;
};
} // namespace

zComboBoxText::zComboBoxText(QWidget* parent)
    : zFieldBase(parent)
    , m_list(new PickerListModel(this))
{
    auto* box = new PickerBox(m_list, this);
    box->beforePopup = [this] {
        if (!m_roomRecords)
            return;
        m_lookupFailed = false;
        // A text that is not the chosen entry's was typed: its page; otherwise the first page with
        // the choice kept.
        const QString text = Text().trimmed();
        const int row = m_combo->currentIndex();
        const bool typed = !text.isEmpty() && (row < 0 || row >= m_list->count());
        showPage(typed ? lookedUpText(text) : QString(), !typed);
    };
    m_combo = box;
    m_button = new QPushButton(QStringLiteral("..."), this);
    m_menu = new QMenu(this);
    m_combo->setObjectName(QStringLiteral("cboCombo"));
    // Editable through its own line edit: the drop-down list's view is made when first needed
    // rather than for every picker of every window.
    m_combo->setLineEdit(new QLineEdit(m_combo));
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // Typed text is matched whole against the entries; no completion rewrites what was typed.
    m_combo->setCompleter(nullptr);
    m_combo->setModel(m_list);
    m_combo->setCurrentIndex(-1);
    m_button->setObjectName(QStringLiteral("btnButton"));
    m_button->setAccessibleName(QStringLiteral("..."));
    // Out of the Tab order: Tab and Shift+Tab leave the picker for the window's next field.
    m_button->setFocusPolicy(Qt::ClickFocus);
    m_button->setFixedWidth(m_button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 12);

    setInputBox(m_combo);
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    column->removeWidget(m_combo);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kButtonGapPixels);
    row->addWidget(m_combo, 1);
    row->addWidget(m_button);
    column->insertLayout(0, row);

    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    auto addEntry = [this](const char* name, const QString& caption) {
        QAction* action = m_menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QAction* mnuNew = addEntry("mnuNew", QStringLiteral("New"));
    m_mnuEdit = addEntry("mnuEdit", QStringLiteral("Edit"));
    m_mnuDelete = addEntry("mnuDelete", QStringLiteral("Delete"));
    QAction* mnuSearch = addEntry("mnuSearch", QStringLiteral("Search"));
    m_menu->addSeparator()->setObjectName(QStringLiteral("mnuDiv"));
    QAction* mnuRefresh = addEntry("mnuRefresh", QStringLiteral("Refresh"));
    connect(mnuNew, &QAction::triggered, this, &zComboBoxText::ClickNew);
    connect(m_mnuEdit, &QAction::triggered, this, &zComboBoxText::ClickEdit);
    connect(m_mnuDelete, &QAction::triggered, this, &zComboBoxText::ClickDelete);
    connect(mnuSearch, &QAction::triggered, this, &zComboBoxText::ClickSearch);
    connect(mnuRefresh, &QAction::triggered, this, &zComboBoxText::RePopulate);
    connect(m_button, &QPushButton::clicked, this, &zComboBoxText::PressButton);

    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_adjusting == 0)
            cboCombo_Change();
    });
    connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, &zComboBoxText::typedText);
    redraw();
}

// --- Properties --------------------------------------------------------------------------------------

void zComboBoxText::setPopulateSQL(const QString& sql)
{
    QString text = sql.trimmed();
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    m_populateSQL = text.trimmed();
}

std::optional<FormMode> zComboBoxText::windowMode() const
{
    zInfo* info = controller();
    return info ? std::optional(info->Mode()) : std::nullopt;
}

bool zComboBoxText::searchMode() const
{
    const std::optional<FormMode> mode = windowMode();
    return mode == FormMode::SearchList || mode == FormMode::Pick;
}

bool zComboBoxText::GeneralItem() const { return m_generalItem && searchMode(); }

bool zComboBoxText::choosesOnlyEntry() const { return Required() && m_list->count() == 1; }

bool zComboBoxText::chooseOnlyEntry()
{
    if (!choosesOnlyEntry())
        return false;
    // Already chosen, the entry is what was given.
    if (m_combo->currentIndex() != 0)
        m_choseOnly = true;
    selectRow(0);
    return true;
}

void zComboBoxText::setGeneralItem(bool on)
{
    if (on == m_generalItem)
        return;
    m_generalItem = on;
    // The list changes only on a search window; elsewhere the item never shows.
    if (!searchMode())
        return;
    Adjusting adjusting(m_adjusting);
    if (!on) {
        if (m_list->count() > 0 && m_list->at(0).identity == 0) {
            if (m_combo->currentIndex() == 0)
                selectRow(-1);
            m_list->removeEntry(0);
            chooseOnlyEntry();
        }
    } else {
        m_list->insertEntry(0, { kGeneralItem, 0 });
    }
    cboCombo_Change();
}

void zComboBoxText::setShowButton(bool show)
{
    if (show == m_showButton)
        return;
    m_showButton = show;
    redraw();
}

void zComboBoxText::setApplicable(bool applicable)
{
    if (applicable == Applicable())
        return;
    zFieldBase::setApplicable(applicable);
    {
        Adjusting adjusting(m_adjusting);
        chooseOnlyEntry();
    }
    cboCombo_Change();
}

void zComboBoxText::setRoomRecords(bool on)
{
    m_roomRecords = on;
    static_cast<PickerBox*>(m_combo)->leastCharacters = on ? kRoomPickerCharacters : 0;
    m_combo->updateGeometry();
}

int zComboBoxText::PageRows() { return gPageRows; }

void zComboBoxText::setPageRows(int rows) { gPageRows = std::max(1, rows); }

void zComboBoxText::setRecordCodePrefix(QChar prefix, bool acceptBareIdentity)
{
    m_codePrefix = prefix.toUpper();
    m_acceptBareIdentity = acceptBareIdentity;
}

void zComboBoxText::setOwnRecord(int identity)
{
    m_ownRecord = identity > 0 ? identity : -1;
    applyOwnRecord();
}

void zComboBoxText::applyOwnRecord()
{
    const int leftOut = m_ownRecord > 0 && m_current != m_ownRecord ? m_ownRecord : -1;
    if (m_list->leftOut() != leftOut)
        keepingChoice([this, leftOut] { m_list->setLeftOut(leftOut); });
}

int zComboBoxText::showOwnRecord()
{
    if (m_ownRecord <= 0 || m_list->leftOut() != m_ownRecord || !m_list->leftOutEntry())
        return -1;
    keepingChoice([this] { m_list->setLeftOut(-1); });
    return m_list->rowOfIdentity(m_ownRecord);
}

void zComboBoxText::redraw()
{
    if (!m_combo)
        return;
    const bool applicable = Applicable();
    m_combo->setVisible(applicable);
    // A locked picker keeps its button: the list is locked, the button still offers its menu.
    setEnabled(applicable && (!Locked() || m_showButton));
    m_combo->setEnabled(!Locked());
    QPalette palette = m_combo->palette();
    palette.setColor(QPalette::Base, Locked() ? QApplication::palette().color(QPalette::Button) : NormalFieldColor());
    m_combo->setPalette(palette);
    setFrameShape(applicable ? QFrame::NoFrame : QFrame::Box);
    m_button->setVisible(applicable && m_showButton);
}

// --- Value ----------------------------------------------------------------------------------------------

QVariant zComboBoxText::Value() const { return Applicable() ? m_current : -1; }

void zComboBoxText::setValue(const QVariant& value)
{
    const int identity = value.isNull() ? (GeneralItem() ? 0 : -1) : value.toInt();
    if (identity == m_current)
        return;
    // A value given is no choice of the picker's own.
    m_choseOnly = false;
    const bool own = identity > 0 && identity == m_ownRecord;
    const bool listed = m_list->rowOfIdentity(identity) >= 0 || (own && m_list->leftOutEntry());
    // A kept list may have been read before another user added the record: the record's own
    // row joins the list.
    if (identity > 0 && !listed && m_roomRecords)
        holdRecord(identity);
    else if (identity > 0 && !listed && SharedPickerLists::isKept(m_populateSQL))
        AddItemsByID(QString::number(identity));
    else if (identity > 0 && !m_outsideEntrySQL.isEmpty() && !listed)
        addOutsideEntry(identity);
    // The window's own record, chosen all the same, shows for the window's checks to refuse.
    if (own)
        showOwnRecord();
    const int row = identity == -1 ? -1 : m_list->rowOfIdentity(identity);
    // A record the clerk's typed text named (a code) that is not to be found leaves the text as
    // typed, and the field says it matches nothing, rather than going blank without a word.
    if (identity > 0 && row < 0 && m_current == -1 && !IsMissing()) {
        Validate(false);
        paintFieldError();
        return;
    }
    {
        Adjusting adjusting(m_adjusting);
        selectRow(row);
    }
    cboCombo_Change();
}

QString zComboBoxText::Text() const { return m_combo->currentText(); }

void zComboBoxText::setText(const QString& text)
{
    m_combo->setEditText(text);
    typedText(text);
}

bool zComboBoxText::IsMissing() const { return isBlankText(Text()); }

QString zComboBoxText::DBValue() const
{
    const int identity = Value().toInt();
    return identity > 0 ? QString::number(identity) : QStringLiteral("NULL");
}

QVariant zComboBoxText::DBArgument() const
{
    const int identity = Value().toInt();
    return identity > 0 ? QVariant(identity) : QVariant();
}

void zComboBoxText::selectRow(int row)
{
    m_combo->setCurrentIndex(row);
    if (row < 0)
        m_combo->setEditText(QString());
}

void zComboBoxText::typedText(const QString& text)
{
    // A typed text that names an entry (letter case and the blanks around commas aside) chooses it;
    // any other text chooses nothing. What the user typed stays as typed.
    m_choseOnly = false;
    int row = typedRow(text.trimmed());
    const PickerListModel::Entry* own = m_list->leftOutEntry();
    if (row < 0 && own && own->text.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
        row = showOwnRecord();
    if (row != m_combo->currentIndex()) {
        Adjusting adjusting(m_adjusting);
        const int cursor = m_combo->lineEdit()->cursorPosition();
        m_combo->setCurrentIndex(row);
        m_combo->setEditText(text);
        m_combo->lineEdit()->setCursorPosition(cursor);
    }
    cboCombo_Change();
}

void zComboBoxText::cboCombo_Change()
{
    clearFieldError();
    const int row = m_combo->currentIndex();
    m_current = row >= 0 && row < m_list->count() ? m_list->at(row).identity : -1;
    m_notInList = false;
    applyOwnRecord();
    Q_EMIT Change();
    if (PartOfTheQuery() && !m_filling)
        markWindowChanged();
}

// --- Validation ---------------------------------------------------------------------------------------

QString zComboBoxText::codeMessage() const
{
    if (m_codePrefix.isNull())
        return {};
    if (ReadRecordCode(Text(), m_codePrefix).reading != RecordCodeReading::Malformed)
        return {};
    return GoodName() + QStringLiteral(" ") + AngleQuote(Text().trimmed())
        + QStringLiteral(" is not a valid record code");
}

QString zComboBoxText::checks(bool final)
{
    m_notInList = false;
    const QString text = Text().trimmed();
    if (Required() && text.isEmpty())
        return requiredMessage();
    if (!text.isEmpty()) {
        if (m_current == -1) {
            const QString code = codeMessage();
            if (!code.isEmpty())
                return code;
            m_notInList = true;
            return GoodName() + QStringLiteral(" should match an item in the list");
        }
        const QString unique = uniqueMessage();
        if (!unique.isEmpty())
            return unique;
    }
    QString message = lostFocusMessage();
    if (message.isEmpty() && final)
        message = finalMessage();
    return message;
}

bool zComboBoxText::IsValid()
{
    // A typed text whose look-up failed is looked up again; failing again, the read's own box was
    // the one message: the field is not reported as matching nothing.
    if (m_roomRecords && m_lookupFailed && m_current == -1 && !IsMissing()) {
        m_lookupFailed = false;
        typedText(Text());
        if (m_lookupFailed) {
            if (m_combo->isVisible() && m_combo->isEnabled())
                m_combo->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    if (Validate(true))
        return true;
    if (CheckReadFailed())
        return false;
    if (m_showButton && m_notInList) {
        const int answer = AskQuestion(QStringLiteral("Cannot find ") + GoodName() + QStringLiteral(" ")
                + AngleQuote(Text()) + QStringLiteral(".\r\n\r\nWould you like to add it to the database?"),
            ApplicationTitle());
        if (answer == MsgBox::Yes) {
            loadButtonInfo();
            ClickNew();
        }
    } else {
        ShowValidationMessage(FieldError() + QStringLiteral("."));
    }
    if (m_combo->isVisible() && m_combo->isEnabled())
        m_combo->setFocus(Qt::OtherFocusReason);
    return false;
}

bool zComboBoxText::ResolveRecordCode()
{
    if (m_codePrefix.isNull() || IsMissing() || m_current >= 1)
        return false;
    const QString text = Text().trimmed();
    int identity = 0;
    const RecordCode code = ReadRecordCode(text, m_codePrefix);
    if (code.reading == RecordCodeReading::Identity)
        identity = code.identity;
    else if (code.reading == RecordCodeReading::NotACode && m_acceptBareIdentity)
        identity = ReadIdentityNumber(text).value_or(0);
    // Only a record the list holds is chosen; otherwise the typed code stays for the user to see
    // (and the check says it matches nothing) rather than vanishing.
    const bool listed = identity > 0
        && (m_list->rowOfIdentity(identity) >= 0 || (identity == m_ownRecord && m_list->leftOutEntry())
            || (m_roomRecords && holdRecord(identity)));
    if (!listed)
        return false;
    setValue(identity);
    return true;
}

void zComboBoxText::boxFocusIn()
{
    m_lookupFailed = false;
    zFieldBase::boxFocusIn();
}

void zComboBoxText::boxFocusOut()
{
    const QString text = m_combo->currentText();
    if (text.trimmed() != text) {
        Adjusting adjusting(m_adjusting);
        m_combo->setEditText(text.trimmed());
    }
    ResolveRecordCode();
    Validate(false);
    paintFieldError();
    Q_EMIT DropDownLostFocus();
    UnhighlightControl(m_combo);
}

bool zComboBoxText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_combo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const int last = m_list->count() - 1;
        switch (key->key()) {
        case Qt::Key_End:
            if (ctrl) {
                if (last >= 0)
                    selectRow(last);
                return true;
            }
            break;
        case Qt::Key_Home:
            if (ctrl) {
                if (last >= 0)
                    selectRow(0);
                return true;
            }
            break;
        case Qt::Key_Up:
            if (!m_combo->view()->isVisible() && m_combo->currentIndex() == 0) {
                Platform::prompt().beep();
                SelectAllText(m_combo);
                return true;
            }
            break;
        case Qt::Key_Down:
            if (!m_combo->view()->isVisible() && last >= 0 && m_combo->currentIndex() == last) {
                Platform::prompt().beep();
                SelectAllText(m_combo);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return zFieldBase::eventFilter(watched, event);
}

// --- List ------------------------------------------------------------------------------------------------

int zComboBoxText::ListCount() const { return m_list->count(); }

QString zComboBoxText::ListText(int row) const { return m_list->at(row).text; }

int zComboBoxText::ListIdentity(int row) const { return m_list->at(row).identity; }

int zComboBoxText::ListRowOf(int identity) const { return m_list->rowOfIdentity(identity); }

void zComboBoxText::keepingChoice(const std::function<void()>& change)
{
    Adjusting adjusting(m_adjusting);
    const int before = m_combo->currentIndex();
    const int identity = before >= 0 && before < m_list->count() ? m_list->at(before).identity : -1;
    const QString shown = m_combo->currentText();
    change();
    const int row = before < 0 ? -1 : m_list->rowOfIdentity(identity);
    if (m_combo->currentIndex() != row || m_combo->currentText() != shown) {
        m_combo->setCurrentIndex(row);
        m_combo->setEditText(shown);
    }
}

void zComboBoxText::appendEntry(const QString& text, int identity, int position)
{
    keepingChoice([&] { m_list->insertEntry(position < 0 ? m_list->count() : position, { text, identity }); });
    // A text typed before its entry existed is chosen as soon as the entry arrives.
    if (m_current == -1 && !Text().isEmpty()
        && MatchedListText(Text()).compare(MatchedListText(text), Qt::CaseInsensitive) == 0)
        setValue(identity);
}

void zComboBoxText::addOutsideEntry(int identity)
{
    ActionScope action(kModule, QStringLiteral("Act_AddItemsSQL"), QStringLiteral("Add Items to Drop Down List"));
    action.run([&] {
        std::unique_ptr<Recordset> result;
        if (!Act_OpenRecordset(result, m_outsideEntrySQL.arg(identity)))
            RaiseSilent();
        if (result && result->isOpen() && result->fieldCount() >= 2 && result->recordCount() >= 1) {
            Adjusting adjusting(m_adjusting);
            m_list->insertEntry(
                m_list->count(), { NullToString(result->valueAt(0, 1)), result->valueAt(0, 0).toInt() });
        }
        CloseRecordset(result);
    });
}

void zComboBoxText::Populate()
{
    if (m_populateSQL.isEmpty())
        return;
    ActionScope action(kModule, QStringLiteral("Act_PopulateComboStraight"), QStringLiteral("Populate Combo"));
    action.run([&] {
        // A large list comes from the connection's kept copy (SharedPickerLists.h). A list of a
        // room's records is not read: the record the window gives shows by its identity, and the
        // list a page at a time as it opens or the clerk types.
        std::shared_ptr<const PickerListModel::SharedEntries> entries;
        const bool reread = std::exchange(m_rereadList, false);
        if (!m_roomRecords && !SharedPickerLists::read(m_populateSQL, m_dataChangedTableName, reread, entries))
            RaiseSilent();
        // A required choice among a room's records is the only record when there is one: told by
        // reading at most two rows of the list, never the list.
        std::vector<PickerListModel::Entry> only;
        if (m_roomRecords && Required() && !GeneralItem()) {
            bool moreMayFollow = false;
            const auto two = readRoomRows({}, {}, false, 2, &moreMayFollow);
            if (!two)
                RaiseSilent();
            if (two->size() == 1 && !moreMayFollow)
                only = *two;
        }
        m_filling = true;
        {
            Adjusting adjusting(m_adjusting);
            selectRow(-1);
            if (m_roomRecords)
                m_list->setEntries(std::move(only));
            else
                m_list->setSharedEntries(std::move(entries));
            if (GeneralItem())
                m_list->insertEntry(0, { kGeneralItem, 0 });
            // With the general item a search window starts every fill on "<All>".
            // The box itself may have taken the first entry as the list filled: nothing was given.
            m_choseOnly = choosesOnlyEntry();
            if (choosesOnlyEntry() || (GeneralItem() && m_list->count() >= 1))
                selectRow(0);
            else
                selectRow(-1);
        }
        cboCombo_Change();
        m_filling = false;
        redraw();
    });
    m_filling = false;
}

void zComboBoxText::RePopulate()
{
    const QVariant kept = Value();
    m_rereadList = true;
    Populate();
    setValue(kept);
}

void zComboBoxText::Clear()
{
    {
        Adjusting adjusting(m_adjusting);
        selectRow(-1);
        m_list->clear();
    }
    m_current = -1;
    redraw();
}

void zComboBoxText::RemoveCurrentItem()
{
    const int row = m_combo->currentIndex();
    if (row < 0)
        return;
    {
        Adjusting adjusting(m_adjusting);
        selectRow(-1);
        m_list->removeEntry(row);
    }
    cboCombo_Change();
}

QString zComboBoxText::limitedQuery(const QString& idList) const
{
    // Only a procedure called without parameters can be limited to some identities.
    return SharedPickerLists::limitedQuery(m_populateSQL, idList);
}

void zComboBoxText::AddItemsByID(const QString& idList)
{
    const QString sql = limitedQuery(idList);
    if (sql.isEmpty())
        return;
    ActionScope action(kModule, QStringLiteral("Act_AddItemsSQL"), QStringLiteral("Add Items to Drop Down List"));
    action.run([&] {
        std::unique_ptr<Recordset> result;
        if (!Act_OpenRecordset(result, sql))
            RaiseSilent();
        for (int row = 0; result && result->isOpen() && result->fieldCount() >= 2 && row < result->recordCount(); ++row)
            appendEntry(NullToString(result->valueAt(row, 1)), result->valueAt(row, 0).toInt());
        CloseRecordset(result);
    });
}

void zComboBoxText::UpdateItemsByID(const QString& idList)
{
    // A list of a room's records reads again only the records it shows.
    QString shown = idList;
    if (m_roomRecords) {
        QStringList held;
        for (const QString& identity : idList.split(QLatin1Char(','))) {
            const int id = identity.trimmed().toInt();
            if (id > 0 && (m_list->rowOfIdentity(id) >= 0 || (id == m_ownRecord && m_list->leftOut() == id)))
                held << QString::number(id);
        }
        if (held.isEmpty())
            return;
        shown = held.join(QLatin1Char(','));
    }
    const QString sql = limitedQuery(shown);
    if (sql.isEmpty())
        return;
    ActionScope action(kModule, QStringLiteral("Act_UpdateItemsSQL"), QStringLiteral("Update Items in Drop Down List"));
    action.run([&] {
        std::unique_ptr<Recordset> result;
        if (!Act_OpenRecordset(result, sql))
            RaiseSilent();
        for (int row = 0; result && result->isOpen() && result->fieldCount() >= 2 && row < result->recordCount();
             ++row) {
            const int identity = result->valueAt(row, 0).toInt();
            // The own record's row, out of sight, is renamed too, for when it is typed in.
            const int at = identity == m_ownRecord && m_list->leftOut() == identity ? showOwnRecord()
                                                                                    : m_list->rowOfIdentity(identity);
            if (at < 0)
                continue;
            const QString text = NullToString(result->valueAt(row, 1));
            m_list->setText(at, text);
            if (at == m_combo->currentIndex()) {
                Adjusting adjusting(m_adjusting);
                m_combo->setEditText(text);
            }
        }
        CloseRecordset(result);
    });
    applyOwnRecord();
}

void zComboBoxText::RemoveItemsByID(const QString& idList)
{
    for (int row = m_list->count() - 1; row >= 0; --row) {
        if (!InCommaList(QString::number(m_list->at(row).identity), idList))
            continue;
        const bool chosen = row == m_combo->currentIndex();
        {
            Adjusting adjusting(m_adjusting);
            if (chosen)
                selectRow(-1);
            m_list->removeEntry(row);
        }
        if (chosen)
            cboCombo_Change();
    }
}

// --- A list of a room's records -------------------------------------------------------------------

QString zComboBoxText::lookedUpText(const QString& text) const
{
    // Names of people are matched with the blanks around their comma as the list writes them
    // ("Smith,John" is "Smith, John"); any other text as typed ("Bin 4," starts "Bin 4,5").
    const Procedure* list = ProcedureCatalogue::instance().find(procedureName());
    return list && list->namesOfPeople ? MatchedListText(text.trimmed()) : text.trimmed();
}

QString zComboBoxText::procedureName() const
{
    QString name = m_populateSQL.trimmed();
    if (name.startsWith(QLatin1String("EXEC "), Qt::CaseInsensitive))
        name = name.mid(5).trimmed();
    return name;
}

std::optional<std::vector<PickerListModel::Entry>> zComboBoxText::readRoomRows(
    const QVariant& identity, const QVariant& startsWith, bool whole, int rows, bool* more)
{
    std::vector<PickerListModel::Entry> entries;
    ActionScope action(kModule, QStringLiteral("Act_FindInCombo"), QStringLiteral("Find in Drop Down List"));
    const bool read = action.run([&] {
        const QString procedure = procedureName();
        // A list declared as a room's records must take the page parameters: one that does not
        // would be read whole, which is what the declaration rules out.
        const Procedure* found = ProcedureCatalogue::instance().find(procedure);
        if (!found || found->parameterIndex(QStringLiteral("Identity")) < 0
            || found->parameterIndex(QStringLiteral("Starts_With")) < 0
            || found->parameterIndex(QStringLiteral("Whole")) < 0
            || found->parameterIndex(QStringLiteral("Page_Rows")) < 0)
            throw AppError(ErrProviderCommand,
                QStringLiteral("The list %1 of %2 cannot be read a page at a time.").arg(m_populateSQL, GoodName()));
        ProcedureArguments arguments;
        if (!identity.isNull())
            arguments.push_back({ QStringLiteral("Identity"), identity });
        if (!startsWith.isNull())
            arguments.push_back({ QStringLiteral("Starts_With"), startsWith });
        if (whole)
            arguments.push_back({ QStringLiteral("Whole"), 1 });
        if (rows >= 0)
            arguments.push_back({ QStringLiteral("Page_Rows"), rows });
        std::unique_ptr<Recordset> result;
        if (!Act_CallProcedure(result, procedure, arguments))
            RaiseSilent();
        for (int row = 0; result && result->isOpen() && result->fieldCount() >= 2 && row < result->recordCount(); ++row) {
            // A row without identity is no entry: the list says more rows may follow than it gave.
            if (result->isNullAt(row, 0)) {
                if (more)
                    *more = true;
                continue;
            }
            entries.push_back({ NullToString(result->valueAt(row, 1)), static_cast<int>(result->intValue(row, 0)) });
        }
        CloseRecordset(result);
    });
    if (!read) {
        // One box for a server that does not answer; the field tries again once it is entered anew.
        m_lookupFailed = true;
        // Within a larger action (a window loading its record) the failure is that action's, which
        // reports it: a record window whose picker could not show its record does not open.
        if (!ActionStack().empty())
            RaiseSilent();
        return std::nullopt;
    }
    return entries;
}

bool zComboBoxText::showPage(const QString& typed, bool keepChoice)
{
    const int pageRows = PageRows();
    const int chosenRow = m_combo->currentIndex();
    std::optional<PickerListModel::Entry> chosen;
    if (chosenRow >= 0 && chosenRow < m_list->count() && m_list->at(chosenRow).identity > 0)
        chosen = m_list->at(chosenRow);
    bool moreMayFollow = false;
    std::optional<std::vector<PickerListModel::Entry>> page = m_lookupFailed
        ? std::nullopt
        : readRoomRows({}, typed.isNull() ? QVariant() : QVariant(typed), false, pageRows + 1, &moreMayFollow);
    const bool read = page.has_value();
    std::vector<PickerListModel::Entry> rows = read ? std::move(*page) : std::vector<PickerListModel::Entry>();
    const bool more = moreMayFollow || static_cast<int>(rows.size()) > pageRows;
    if (more)
        rows.resize(static_cast<size_t>(pageRows));

    std::vector<PickerListModel::Entry> shown;
    if (GeneralItem())
        shown.push_back({ kGeneralItem, 0 });
    // A list that could not be read shows no page, never part of one: only what was chosen.
    if (chosen && (keepChoice || !read) && std::none_of(rows.begin(), rows.end(), [&](const auto& entry) {
            return entry.identity == chosen->identity;
        }))
        shown.push_back(*chosen);
    shown.insert(shown.end(), rows.begin(), rows.end());
    const QString note
        = more ? QStringLiteral("Only the first %1 are shown: type to narrow the list.").arg(pageRows) : QString();

    Adjusting adjusting(m_adjusting);
    const QString text = m_combo->currentText();
    const int cursor = m_combo->lineEdit()->cursorPosition();
    // "<All>" stays chosen as any entry.
    const int identity = chosenRow >= 0 && chosenRow < m_list->count() ? m_list->at(chosenRow).identity : -1;
    m_list->setEntries(std::move(shown), note);
    const int row = (keepChoice || !read) && identity >= 0 ? m_list->rowOfIdentity(identity) : -1;
    m_combo->setCurrentIndex(row);
    m_combo->setEditText(text);
    m_combo->lineEdit()->setCursorPosition(cursor);
    return read;
}

int zComboBoxText::typedRow(const QString& text)
{
    const QString typed = MatchedListText(text);
    if (m_roomRecords && !typed.isEmpty() && typed.compare(kGeneralItem, Qt::CaseInsensitive) != 0) {
        const QString asked = lookedUpText(text);
        if (m_lookupFailed || !showPage(asked, false))
            return -1;
        if (const int row = m_list->rowOfText(typed); row >= 0)
            return row;
        const auto held = [this](const PickerListModel::Entry& entry) {
            if (m_list->rowOfIdentity(entry.identity) < 0)
                keepingChoice([&] { m_list->insertEntry(m_list->count(), entry); });
            return m_list->rowOfIdentity(entry.identity);
        };
        // Past a full page the entry of exactly that text may still exist.
        if (!m_list->note().isEmpty()) {
            const auto exact = readRoomRows({}, asked, true, 1);
            if (!exact)
                return -1;
            if (!exact->empty())
                return held(exact->front());
        }
        // The one entry that is the text but for its shown suffix ("Doe, Jane (P-0001)").
        const auto suffixed = readRoomRows({}, asked + QStringLiteral(" ("), false, 2);
        if (suffixed && suffixed->size() == 1 && suffixed->front().text.endsWith(QLatin1Char(')')))
            return held(suffixed->front());
        return -1;
    }
    if (const int row = m_list->rowOfText(typed); row >= 0)
        return row;
    // The one entry that is the text but for its shown suffix ("Doe, Jane (P-0001)").
    int found = -1;
    for (int row = 0; !typed.isEmpty() && row < m_list->count(); ++row) {
        const QString& entry = m_list->at(row).text;
        const qsizetype suffix = entry.lastIndexOf(QLatin1String(" ("));
        if (suffix <= 0 || !entry.endsWith(QLatin1Char(')')))
            continue;
        if (MatchedListText(entry.left(suffix)).compare(typed, Qt::CaseInsensitive) != 0)
            continue;
        if (found >= 0)
            return -1;
        found = row;
    }
    return found;
}

bool zComboBoxText::holdRecord(int identity)
{
    // Once a look-up failed (and said so), nothing more is asked until the field is entered again:
    // a typed code is no second box.
    if (identity <= 0 || m_lookupFailed)
        return false;
    if (m_list->rowOfIdentity(identity) >= 0)
        return true;
    const auto found = readRoomRows(identity, {}, false, 1);
    if (!found || found->empty())
        return false;
    Adjusting adjusting(m_adjusting);
    keepingChoice([&] { m_list->insertEntry(m_list->count(), found->front()); });
    return true;
}

// --- The "..." button ---------------------------------------------------------------------------------------

void zComboBoxText::loadButtonInfo()
{
    if (m_tableName.isEmpty())
        m_tableName = m_dataChangedTableName;
    if (m_tableName.isEmpty() || m_infoLoaded)
        return;
    m_infoLoaded = true;
    RecordsetRead info = CallProcedure(QStringLiteral("usp_DB_Get_Info_For_Drop_Down_Button"),
        { { QStringLiteral("DB_Table_Name"), trimBlanks(m_tableName) } });
    if (info.failed()) {
        m_infoLoaded = false; // asked again at the next press
        return;
    }
    if (info.found()) {
        m_recordGoodName = NullToString(info->value(QStringLiteral("DB_Record_Good_Name")));
        m_singleRecordForm = NullToString(info->value(QStringLiteral("Single_Record_Form")));
        m_multipleRecordsForm = NullToString(info->value(QStringLiteral("Multiple_Records_Form")));
    }
}

void zComboBoxText::PressButton()
{
    loadButtonInfo();
    m_pressedID = Value().toInt();
    m_mnuEdit->setEnabled(m_pressedID > 0);
    m_mnuDelete->setEnabled(m_pressedID > 0);
    if (!IsCursorOverWindow(m_button))
        CenterCursorOnWindow(m_button);
    m_menu->popup(QCursor::pos());
}

void zComboBoxText::ClickNew()
{
    loadButtonInfo();
    if (m_singleRecordForm.isEmpty())
        return notAvailable();
    if (!CheckTablePermission(QStringLiteral("Add"), m_tableName, true))
        return;
    StartParameters parameters { { QStringLiteral("Control"), ControlParameter(this) } };
    if (!Text().isEmpty())
        parameters.emplace_back(QStringLiteral("DefaultValue"), Text());
    ActionScope action(kModule, QStringLiteral("mnuNew_Click"), QStringLiteral("Open New Record Window"));
    const bool opened = action.run([&] {
        if (!OpenNewRecord(m_singleRecordForm, parameters))
            RaiseSilent();
    });
    if (!opened)
        return;
    // The new window hands its record back to this picker and re-enables this window on closing.
    if (DataWindow* window = containerWindow()) {
        window->setWindowEnabled(false);
        if (MainWindowLoaded() && MainWindow()->openWindows())
            MainWindow()->openWindows()->DisableItem(window);
    }
}

void zComboBoxText::ClickEdit()
{
    if (ConfirmProceed(QStringLiteral("Changing this record will change it on all records where it appears.\r\n\r\n"
                                      "Are you sure you want to edit it?"))
        != MsgBox::Yes)
        return;
    loadButtonInfo();
    if (m_singleRecordForm.isEmpty())
        return notAvailable();
    if (!CheckTablePermission(QStringLiteral("Edit"), m_tableName, true))
        return;
    const int identity = m_pressedID;
    ActionScope action(kModule, QStringLiteral("mnuEdit_Click"), QStringLiteral("Open Record Window"));
    action.run([&] { OpenRecordForEdit(m_singleRecordForm, identity); });
}

void zComboBoxText::ClickDelete()
{
    loadButtonInfo();
    if (m_tableName.isEmpty())
        return notAvailable();
    Act_DeleteRecords(m_tableName, m_recordGoodName, Text(), QString::number(m_pressedID), true);
}

void zComboBoxText::ClickSearch()
{
    loadButtonInfo();
    if (m_multipleRecordsForm.isEmpty())
        return notAvailable();
    if (!CheckTablePermission(QStringLiteral("View"), m_tableName, true))
        return;
    ActionScope action(kModule, QStringLiteral("mnuSearch_Click"), QStringLiteral("Open Search Window"));
    action.run([&] { OpenPickerForm(this, m_multipleRecordsForm); });
}
