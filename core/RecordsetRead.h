#pragma once

#include "core/Recordset.h"

#include <memory>

// What a read of rows gave: the rows (perhaps none), or a failure that the read has reported
// already. It has no truth value of its own, so no caller can take a failure for an empty result:
// failed() first, then the rows.
class RecordsetRead {
public:
    // Null: the read failed.
    explicit RecordsetRead(std::unique_ptr<Recordset> rows)
        : m_rows(std::move(rows))
    {
    }

    bool failed() const { return !m_rows; }
    // The read went through and found no row.
    bool noRow() const { return m_rows && m_rows->eof(); }
    // The read went through and found a row.
    bool found() const { return m_rows && !m_rows->eof(); }
    // The rows of a read that went through.
    Recordset& rows() const { return *m_rows; }
    Recordset* operator->() const { return m_rows.get(); }
    // The rows for a caller that keeps them; null when the read failed.
    std::unique_ptr<Recordset> take() { return std::move(m_rows); }

private:
    std::unique_ptr<Recordset> m_rows;
};
