#pragma once

#include "core/ErrorNumbers.h"

#include <QString>

#include <exception>
#include <string>

// A failure: number, description and source, as every layer of the program raises them, and for a
// failure the database engine reported, the engine's own code of it (PostgreSQL's SQLSTATE,
// SQLite's result code). The description is what a box may show; words of the engine or of its
// client library that a clerk cannot act on (a server's address and port, the library's account of
// a broken socket) are kept apart as the detail, for the error log alone.
class AppError : public std::exception {
public:
    AppError(qint32 number, QString description, QString source = {}, QString engineCode = {}, QString detail = {});

    qint32 number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    const QString& engineCode() const { return m_engineCode; }
    const QString& detail() const { return m_detail; }
    // The same failure told in the program's words: what it said before goes to the detail.
    AppError toldAs(const QString& description) const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
    QString m_engineCode;
    QString m_detail;
    std::string m_what;
};

// Raises ErrToReport with the application title as source.
[[noreturn]] void RaiseToReport(const QString& description);
// Raises ErrSilent: a nested action failed and has recorded its failure.
[[noreturn]] void RaiseSilent();
