/*
 * Keeps a picker's drop-down rows either in the model's own vector or as a list shared with other
 * pickers, with one lead entry allowed before the shared rows. It maps between every held ("raw")
 * row and the rows shown once one identity is left out. Look-ups by identity or text go through
 * Lookup hash indexes, and widths go through Widest; both are extended lazily over appended rows
 * and reset by any other change. detach() copies a shared list into the own vector before the
 * first change other than putting a lead at the top. m_hidden holds the left-out raw rows in
 * ascending order, and row numbers passed to or returned by the public functions are shown rows,
 * translated through rawRow() and shownRow().
 */
#include "list_controls/PickerListModel.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// The text as QString::compare without regard to letter case sees it: each character folded on
// its own. Texts that compare equal that way have the same key.
QString foldedKey(const QString& text)
{
    QString key;
    key.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar unit = text.at(i);
        // A surrogate pair is folded as the one code point it encodes, so letters outside the
        // basic plane fold as a whole; a lone surrogate falls to the else branch and is folded as
        // a single unit.
        if (unit.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text.at(i + 1)));
            key.append(QChar::fromUcs4(folded));
            // Skips the low surrogate already taken with its pair.
            ++i;
        } else {
            key.append(unit.toCaseFolded());
        }
    }
    return key;
}

// Takes the rows appended since into an index (all of them after a reset); the first row of a key
// wins, as a walk from the top finds it.
template <typename Key, typename KeyOf>
void extendIndex(QHash<Key, int>& index, size_t& indexed, const PickerListModel::Entries& rows, KeyOf keyOf)
{
    // More rows indexed than now exist means the rows were replaced or shrunk, so the index cannot
    // be trusted and is rebuilt from row 0.
    if (indexed > rows.size()) {
        index.clear();
        indexed = 0;
    }
    if (indexed == rows.size())
        return;
    // Sized for every row only on the first build; later calls add a few rows to an existing hash.
    if (indexed == 0)
        index.reserve(static_cast<qsizetype>(rows.size()));
    for (; indexed < rows.size(); ++indexed) {
        Key key = keyOf(rows[indexed]);
        if (!index.contains(key))
            index.insert(std::move(key), static_cast<int>(indexed));
    }
}

// The equality rowOfText answers to: both sides normalized by MatchedListText, then compared
// letter case aside. It confirms a hash hit, because the folded key may group texts this
// comparison keeps apart.
bool sameListText(const QString& a, const QString& b)
{
    return MatchedListText(a).compare(MatchedListText(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QString MatchedListText(const QString& text)
{
    // Without a comma there is nothing to normalize, so most texts skip the regular expression and
    // are returned as they are.
    if (!text.contains(QLatin1Char(',')))
        return text;
    // Static, so the pattern is compiled once; it takes a comma with any run of whitespace on
    // either side, so "Smith ,  John" becomes "Smith, John" and "a,b" becomes "a, b".
    static const QRegularExpression comma(QStringLiteral("\\s*,\\s*"));
    QString matched = text;
    return matched.replace(comma, QStringLiteral(", "));
}

void PickerListModel::Lookup::reset()
{
    m_identities.clear();
    m_identitiesIndexed = 0;
    m_texts.clear();
    m_textsIndexed = 0;
}

// Extends the identity index over rows appended since the last call, then returns the first row of
// the identity, or -1 when no row holds it.
int PickerListModel::Lookup::rowOfIdentity(const Entries& rows, int identity) const
{
    extendIndex(m_identities, m_identitiesIndexed, rows, [](const Entry& entry) { return entry.identity; });
    return m_identities.value(identity, -1);
}

int PickerListModel::Lookup::rowOfText(const Entries& rows, const QString& text) const
{
    extendIndex(
        m_texts, m_textsIndexed, rows, [](const Entry& entry) { return foldedKey(MatchedListText(entry.text)); });
    // The typed text is keyed the same way as the rows (normalized, then folded), so a hit names
    // the topmost row of that key.
    const int row = m_texts.value(foldedKey(MatchedListText(text)), -1);
    if (row >= 0 && sameListText(rows[static_cast<size_t>(row)].text, text))
        return row;
    // Without a hit the text is taken as absent; the walk below runs only after a hit that the
    // comparison rejects.
    if (row < 0)
        return -1;
    // A fold the comparison does not share: the walk decides.
    for (size_t at = 0; at < rows.size(); ++at) {
        if (sameListText(rows[at].text, text))
            return static_cast<int>(at);
    }
    return -1;
}

void PickerListModel::Widest::reset()
{
    m_longest.clear();
    m_measured = 0;
    m_widths.clear();
}

void PickerListModel::Widest::extend(const Entries& rows) const
{
    // Fewer rows than were measured means the kept longest texts may no longer be rows, so the
    // measure starts over.
    if (m_measured > rows.size()) {
        m_longest.clear();
        m_widths.clear();
        m_measured = 0;
    }
    if (m_measured == rows.size())
        return;
    // The kept texts and the new rows' compete; each length is read once.
    std::vector<std::pair<qsizetype, const QString*>> candidates;
    // Pairs of length and pointer; the pointers reach into m_longest and rows, which stay
    // untouched until the texts are copied out below.
    candidates.reserve(m_longest.size() + (rows.size() - m_measured));
    for (const QString& text : m_longest)
        candidates.emplace_back(text.size(), &text);
    for (size_t row = m_measured; row < rows.size(); ++row)
        candidates.emplace_back(rows[row].text.size(), &rows[row].text);
    const auto longer = [](const auto& a, const auto& b) { return a.first > b.first; };
    if (candidates.size() > kMeasuredTexts) {
        // nth_element leaves the kMeasuredTexts longest at the front in no particular order, and
        // texts tied at the cut fall either way. With 64 kept and 10 new rows, 74 candidates
        // become 64.
        std::nth_element(candidates.begin(), candidates.begin() + kMeasuredTexts, candidates.end(), longer);
        candidates.resize(kMeasuredTexts);
    }
    // Built apart and moved in only after the copies, because the candidates point into the old
    // m_longest.
    std::vector<QString> longest;
    longest.reserve(candidates.size());
    for (const auto& candidate : candidates)
        longest.push_back(*candidate.second);
    m_longest = std::move(longest);
    m_measured = rows.size();
    // The kept set changed, so the widths cached per font no longer hold.
    m_widths.clear();
}

int PickerListModel::Widest::width(const Entries& rows, const QFont& font) const
{
    extend(rows);
    // QFont::key() identifies the font, so each font is measured once per set of longest texts.
    const QString key = font.key();
    const auto known = m_widths.constFind(key);
    if (known != m_widths.constEnd())
        return *known;
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& text : m_longest)
        widest = std::max(widest, metrics.boundingRect(text).width());
    m_widths.insert(key, widest);
    return widest;
}

void PickerListModel::Widest::rowsChanged(
    const Entries& rows, const std::vector<QString>& gone, const std::vector<QString>& arrived)
{
    // Nothing measured yet: the next width() measures all the rows anyway.
    if (m_measured == 0)
        return;
    // Only a measure of every row before the change can be carried over (it cannot tell which of
    // the rows it had not reached remain), and only while none of its texts left.
    const bool wholeBefore = m_measured + arrived.size() == rows.size() + gone.size();
    const bool keptTextGone = std::any_of(gone.begin(), gone.end(),
        [this](const QString& text) { return std::find(m_longest.begin(), m_longest.end(), text) != m_longest.end(); });
    if (!wholeBefore || keptTextGone) {
        reset();
        return;
    }
    // A removal whose text was not kept leaves the kept texts and widths valid; only the count of
    // considered rows follows the rows.
    if (arrived.empty()) {
        m_measured = rows.size();
        return;
    }
    // The new texts compete with the kept ones by length, as in extend().
    std::vector<QString> candidates = m_longest;
    candidates.insert(candidates.end(), arrived.begin(), arrived.end());
    const auto longer = [](const QString& a, const QString& b) { return a.size() > b.size(); };
    if (candidates.size() > kMeasuredTexts) {
        std::nth_element(candidates.begin(), candidates.begin() + kMeasuredTexts, candidates.end(), longer);
        candidates.resize(kMeasuredTexts);
    }
    m_longest = std::move(candidates);
    m_measured = rows.size();
    m_widths.clear();
}

PickerListModel::PickerListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// In shared mode the lead, if any, is one extra raw row before the shared rows.
int PickerListModel::rawCount() const
{
    if (m_shared)
        return static_cast<int>(m_shared->rows.size()) + (m_lead ? 1 : 0);
    return static_cast<int>(m_entries.size());
}

const PickerListModel::Entry& PickerListModel::rawAt(int raw) const
{
    if (!m_shared)
        return m_entries.at(static_cast<size_t>(raw));
    // With a lead, raw 0 is the lead and the shared rows start at raw 1; without one they start at
    // raw 0.
    if (m_lead) {
        if (raw == 0)
            return *m_lead;
        --raw;
    }
    return m_shared->rows.at(static_cast<size_t>(raw));
}

int PickerListModel::rawRowOfIdentity(int identity) const
{
    if (!m_shared)
        return m_lookup.rowOfIdentity(m_entries, identity);
    // The lead is raw row 0, so it is the first row of its identity before the shared list is
    // searched.
    if (m_lead && m_lead->identity == identity)
        return 0;
    const int row = m_shared->lookup.rowOfIdentity(m_shared->rows, identity);
    // Shared rows are numbered one past the lead.
    return row < 0 ? -1 : row + (m_lead ? 1 : 0);
}

int PickerListModel::rawRow(int row) const
{
    // Each hidden raw row at or before the running number pushes it one further, which needs
    // m_hidden ascending. With hidden rows {1, 3}, shown row 2 gives 1 ≤ 2 → 3, then 3 ≤ 3 → 4, so
    // raw row 4.
    for (int hidden : m_hidden) {
        if (hidden > row)
            break;
        ++row;
    }
    return row;
}

int PickerListModel::shownRow(int raw) const
{
    // Counts the hidden rows below raw, and a hidden raw itself gives -1. With hidden rows {1, 3},
    // raw 4 has two below it, so it is shown row 2.
    const auto before = std::lower_bound(m_hidden.begin(), m_hidden.end(), raw);
    if (before != m_hidden.end() && *before == raw)
        return -1;
    return raw - static_cast<int>(before - m_hidden.begin());
}

void PickerListModel::findLeftOut()
{
    m_hidden.clear();
    if (m_leftOut <= 0)
        return;
    // first is -1 when no row holds the identity, and then the loop does not run.
    const int first = rawRowOfIdentity(m_leftOut);
    // An identity is seldom held twice (an added record appended beside its row): from its first
    // row on, every row of it is found.
    for (int raw = std::max(first, 0); first >= 0 && raw < rawCount(); ++raw) {
        if (rawAt(raw).identity == m_leftOut)
            m_hidden.push_back(raw);
    }
}

void PickerListModel::setLeftOut(int identity)
{
    // Any value of 0 or less is held as -1, so two such calls compare equal and the second returns
    // at once.
    if (identity <= 0)
        identity = -1;
    if (identity == m_leftOut)
        return;
    // The rows come into sight, then those of the new identity leave it, each announced to the
    // views in its place so that a chosen row stays chosen.
    while (!m_hidden.empty()) {
        // Always the front: with no hidden row before it, its shown row equals its raw row, so the
        // insert is announced at raw.
        const int raw = m_hidden.front();
        beginInsertRows({}, raw, raw);
        m_hidden.erase(m_hidden.begin());
        endInsertRows();
    }
    m_leftOut = identity;
    std::vector<int> leaving;
    // m_hidden must stay empty while the rows come into sight, so findLeftOut fills it, and the
    // result is swapped out into leaving.
    std::swap(leaving, m_hidden);
    findLeftOut();
    std::swap(leaving, m_hidden);
    // Ascending order matters here. Each row's shown number is taken while only the earlier
    // leaving rows are hidden, which is its place in the view at that moment.
    for (int raw : leaving) {
        const int row = shownRow(raw);
        beginRemoveRows({}, row, row);
        m_hidden.push_back(raw);
        endRemoveRows();
    }
}

const PickerListModel::Entry* PickerListModel::leftOutEntry() const
{
    // The lowest hidden raw row; every hidden row has the left-out identity.
    return m_hidden.empty() ? nullptr : &rawAt(m_hidden.front());
}

int PickerListModel::count() const { return rawCount() - static_cast<int>(m_hidden.size()); }

const PickerListModel::Entry& PickerListModel::at(int row) const { return rawAt(rawRow(row)); }

void PickerListModel::setEntries(std::vector<Entry> entries, const QString& note)
{
    beginResetModel();
    m_note = note;
    m_shared.reset();
    m_lead.reset();
    m_entries = std::move(entries);
    m_lookup.reset();
    m_widest.reset();
    // Inside the reset, so the views first see the rows with the left-out ones already hidden.
    findLeftOut();
    endResetModel();
}

void PickerListModel::setSharedEntries(std::shared_ptr<const SharedEntries> entries)
{
    beginResetModel();
    m_note.clear();
    m_entries.clear();
    m_lookup.reset();
    m_widest.reset();
    m_lead.reset();
    m_shared = std::move(entries);
    // A null list becomes an empty shared one, so a set m_shared always means shared mode.
    if (!m_shared)
        m_shared = std::make_shared<const SharedEntries>();
    findLeftOut();
    endResetModel();
}

void PickerListModel::detach()
{
    if (!m_shared)
        return;
    std::vector<Entry> own;
    // One extra slot for the lead, which stays raw row 0 in the own vector, so raw numbers and
    // m_hidden keep their meaning.
    own.reserve(m_shared->rows.size() + 1);
    if (m_lead)
        own.push_back(*m_lead);
    own.insert(own.end(), m_shared->rows.begin(), m_shared->rows.end());
    m_entries = std::move(own);
    m_lookup.reset();
    // The own vector starts with empty indexes; the shared ones stay with the shared list.
    m_widest.reset();
    m_shared.reset();
    m_lead.reset();
}

void PickerListModel::insertEntry(int row, const Entry& entry)
{
    // Out-of-range rows are clamped: a negative row inserts at the top, and one past count()
    // appends.
    row = std::clamp(row, 0, count());
    // Appending goes after every raw row, trailing hidden rows included; otherwise the entry takes
    // the raw place of the shown row it is put before.
    const int raw = row == count() ? rawCount() : rawRow(row);
    // An entry of the left-out identity is held but never announced to the views.
    const bool shown = m_leftOut <= 0 || entry.identity != m_leftOut;
    if (shown)
        beginInsertRows({}, row, row);
    // An entry put at the very top of a shared list that has no lead yet becomes the lead, and
    // nothing is copied.
    if (m_shared && raw == 0 && !m_lead) {
        m_lead = entry;
    } else {
        detach();
        // An entry appended extends the index at the next look-up; one put before others moves
        // the rows after it.
        if (raw < static_cast<int>(m_entries.size())) {
            m_lookup.reset();
            m_widest.reset();
        }
        m_entries.insert(m_entries.begin() + raw, entry);
    }
    // Hidden rows at or after the insert point move down one raw row before the new one may join
    // them.
    for (int& hidden : m_hidden) {
        if (hidden >= raw)
            ++hidden;
    }
    if (!shown)
        m_hidden.insert(std::lower_bound(m_hidden.begin(), m_hidden.end(), raw), raw);
    if (shown)
        endInsertRows();
}

void PickerListModel::removeEntry(int row)
{
    // row is a shown row, so raw is never one of m_hidden.
    const int raw = rawRow(row);
    beginRemoveRows({}, row, row);
    detach();
    const QString gone = m_entries.at(static_cast<size_t>(raw)).text;
    m_entries.erase(m_entries.begin() + raw);
    for (int& hidden : m_hidden) {
        if (hidden > raw)
            --hidden;
    }
    // Rows after the removed one move up, which indexes that only extend cannot follow.
    m_lookup.reset();
    // After detaching a shared list m_widest is empty, so rowsChanged returns at once; otherwise
    // it may keep its measure.
    m_widest.rowsChanged(m_entries, { gone }, {});
    endRemoveRows();
}

void PickerListModel::setText(int row, const QString& text)
{
    const int raw = rawRow(row);
    detach();
    // std::exchange stores the new text and returns the old one for rowsChanged.
    const QString gone = std::exchange(m_entries.at(static_cast<size_t>(raw)).text, text);
    m_lookup.reset();
    m_widest.rowsChanged(m_entries, { gone }, { text });
    Q_EMIT dataChanged(index(row), index(row));
}

void PickerListModel::clear() { setEntries({}); }

int PickerListModel::rowOfIdentity(int identity) const
{
    // Every row of the left-out identity is hidden, so it is never found.
    if (m_leftOut > 0 && identity == m_leftOut)
        return -1;
    const int raw = rawRowOfIdentity(identity);
    return raw < 0 ? -1 : shownRow(raw);
}

int PickerListModel::rowOfText(const QString& text) const
{
    int raw = -1;
    if (!m_shared) {
        raw = m_lookup.rowOfText(m_entries, text);
    } else if (m_lead && sameListText(m_lead->text, text)) {
        raw = 0;
    } else {
        const int row = m_shared->lookup.rowOfText(m_shared->rows, text);
        raw = row < 0 ? -1 : row + (m_lead ? 1 : 0);
    }
    if (raw < 0)
        return -1;
    if (const int row = shownRow(raw); row >= 0)
        return row;
    // The first row of the text is out of sight: another of the same text may be shown.
    for (int next = raw + 1; next < rawCount(); ++next) {
        if (shownRow(next) >= 0 && sameListText(rawAt(next).text, text))
            return shownRow(next);
    }
    return -1;
}

int PickerListModel::widestText(const QFont& font) const
{
    if (!m_shared)
        return m_entries.empty() ? 0 : m_widest.width(m_entries, font);
    // The shared list's width is cached with the list, while the lead is measured on each call.
    // Hidden rows still count toward the width.
    int widest = m_shared->rows.empty() ? 0 : m_shared->widest.width(m_shared->rows, font);
    if (m_lead)
        widest = std::max(widest, QFontMetrics(font).boundingRect(m_lead->text).width());
    return widest;
}

int PickerListModel::rowCount(const QModelIndex& parent) const
{
    // The note, when there is one, is an extra row after the entries.
    return parent.isValid() ? 0 : count() + (m_note.isEmpty() ? 0 : 1);
}

QVariant PickerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.row() >= count()) {
        // Only row count() can be the note; any row beyond it has no data.
        if (index.row() != count() || m_note.isEmpty())
            return {};
        if (role == Qt::DisplayRole)
            return m_note;
        if (role == Qt::FontRole) {
            // A default QFont set to italic, so the note stands apart from the entries.
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        return {};
    }
    const Entry& entry = at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return entry.text;
    if (role == IdentityRole)
        return entry.identity;
    return {};
}

Qt::ItemFlags PickerListModel::flags(const QModelIndex& index) const
{
    // The note row gets no flags, so it cannot be selected or chosen.
    if (index.isValid() && index.row() >= count())
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index);
}
