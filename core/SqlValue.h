#pragma once

#include <QVariant>

// What a read of one value gave: the first column of the first row (null stays null), no row at
// all, or a failure. A failure has been reported by the read itself (one "Unable to ..." box), so
// the caller shows nothing more; it is never an answer: a check whose read failed cannot pass, and
// a look-up whose read failed says nothing about the record. noRow() and found() are both false
// for it.
class SqlValue {
public:
    enum class Outcome { Row = 0, NoRow = 1, Failed = 2 };

    static SqlValue row(const QVariant& value) { return SqlValue(Outcome::Row, value); }
    static SqlValue none() { return SqlValue(Outcome::NoRow, QVariant()); }
    static SqlValue failure() { return SqlValue(Outcome::Failed, QVariant()); }

    Outcome outcome() const { return m_outcome; }
    bool failed() const { return m_outcome == Outcome::Failed; }
    bool noRow() const { return m_outcome == Outcome::NoRow; }
    bool found() const { return m_outcome == Outcome::Row; }
    // The row's value; a null QVariant when the row holds NULL. Only a found row has one.
    const QVariant& value() const { return m_value; }

private:
    SqlValue(Outcome outcome, const QVariant& value)
        : m_outcome(outcome)
        , m_value(value)
    {
    }

    Outcome m_outcome;
    QVariant m_value;
};
