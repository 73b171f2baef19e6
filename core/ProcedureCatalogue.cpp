/*
 * Builds the catalogue of stored procedures. Each .sql resource under :/procedures is grouped by
 * its lower-cased base name into a common, SQLite-only or PostgreSQL-only text. parse reads the
 * "--" header lines into parameters, column types and the names flag, then splits each engine's
 * text into statements whose placeholders become positional marks. Beside each compiled statement
 * it keeps the raw source and its optional criteria, so statementsFor can later rewrite each "(:X
 * IS NULL OR condition)" group for one call and cache the result by engine, statement index and
 * NULL mask. Procedures can also be added from text or as C++ bodies, and all live in one map
 * keyed by lower-cased name.
 */
#include "core/ProcedureCatalogue.h"

#include "core/AppError.h"
#include "core/Connection.h"
#include "core/SqlText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Source name given to every AppError thrown while reading procedure text.
const QString kSource = QStringLiteral("Bramblecot SQL");

// Gives an empty string when the resource cannot be opened, which parse then treats like an absent
// engine-specific text.
QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Matches the type word after trimming and lowering, so "Integer " and "integer" both give
// Integer; an unknown word gives nullopt, which readHeader turns into an error.
std::optional<ParameterType> parameterTypeFromName(const QString& name)
{
    static const QHash<QString, ParameterType> types = {
        { QStringLiteral("text"), ParameterType::Text },       { QStringLiteral("integer"), ParameterType::Integer },
        { QStringLiteral("number"), ParameterType::Number },   { QStringLiteral("money"), ParameterType::Money },
        { QStringLiteral("date"), ParameterType::Date },       { QStringLiteral("datetime"), ParameterType::DateTime },
        { QStringLiteral("bit"), ParameterType::Bit },
    };
    const auto it = types.constFind(name.trimmed().toLower());
    if (it == types.constEnd())
        return std::nullopt;
    return it.value();
}

// The SQL type wrapped around each PostgreSQL placeholder; for example, a Money parameter becomes
// CAST(? AS numeric(19,4)). The last return is reached only for a value outside the listed
// enumerators.
QString postgresCast(ParameterType type)
{
    switch (type) {
    case ParameterType::Text:
        return QStringLiteral("citext");
    case ParameterType::Integer:
        return QStringLiteral("bigint");
    case ParameterType::Number:
        return QStringLiteral("double precision");
    case ParameterType::Money:
        return QStringLiteral("numeric(19,4)");
    case ParameterType::Date:
        return QStringLiteral("date");
    case ParameterType::DateTime:
        return QStringLiteral("timestamp(3)");
    case ParameterType::Bit:
        return QStringLiteral("smallint");
    }
    return QStringLiteral("text");
}

// Turns ":Name" placeholders into "?" (on PostgreSQL wrapped in a cast to the declared type, so
// the server never has to guess a parameter's type). Strings, quoted names, comments and "::"
// casts are left alone.
ProcedureStatement compileStatement(const QString& name, const QString& sql, const Procedure& procedure, bool postgres)
{
    ProcedureStatement statement;
    QString out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // A quoted string or name is copied unchanged through its closing quote. An unterminated
        // one runs to the end, and mid clamps the copy to the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype start = i++;
            while (i < n && sql.at(i) != c)
                ++i;
            out += sql.mid(start, i - start + 1);
            ++i;
            continue;
        }
        // Line comments are dropped rather than copied, so a placeholder inside a comment is never
        // counted; the newline itself is copied by the next pass.
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        // A "::" cast is copied whole before the placeholder test, so "x::date" is not read as a
        // placeholder named date.
        if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            out += QLatin1String("::");
            i += 2;
            continue;
        }
        // A placeholder is a colon followed by a letter or underscore; ":Case_ID = 1" captures
        // Case_ID, which is looked up among the declared parameters without regard to case.
        if (c == QLatin1Char(':') && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            const QString placeholder = sql.mid(i + 1, j - i - 1);
            const int index = procedure.parameterIndex(placeholder);
            if (index < 0)
                throw AppError(ErrProviderCommand,
                               QStringLiteral("Procedure %1 uses the undeclared parameter @%2.").arg(name, placeholder),
                               kSource);
            // Holds one entry per "?" in output order, so a name used twice binds the same
            // argument twice.
            statement.parameterOrder.push_back(index);
            if (postgres)
                out += QStringLiteral("CAST(? AS %1)").arg(postgresCast(procedure.parameters[static_cast<size_t>(index)].type));
            else
                out += QLatin1Char('?');
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    statement.sql = out;
    return statement;
}

// Skips a string, quoted name or comment starting at i; returns the index after it, or i.
qsizetype skipQuoted(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        ++i;
        while (i < n && sql.at(i) != c)
            ++i;
        // std::min keeps the result at n when the closing quote is missing, so callers never step
        // past the end.
        return std::min(n, i + 1);
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
        while (i < n && sql.at(i) != QLatin1Char('\n'))
            ++i;
        return i;
    }
    return i;
}

// The criteria "(:Name IS NULL OR condition)" of a statement, outermost only. A parenthesis that
// opens a function's arguments, or whose group holds a comma, is not a criterion.
std::vector<OptionalCriterion> findOptionalCriteria(const QString& sql, const Procedure& procedure)
{
    // \G anchors the match at the offset passed to match, so only a group that opens exactly at i
    // is tested; the case-insensitive option also accepts "is null or".
    static const QRegularExpression head(QStringLiteral("\\G\\(\\s*:(\\w+)\\s+IS\\s+NULL\\s+OR\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    std::vector<OptionalCriterion> found;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipQuoted(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (sql.at(i) != QLatin1Char('(')) {
            ++i;
            continue;
        }
        // A word right before the parenthesis is a function's name unless it is a keyword that
        // takes a condition.
        qsizetype before = i;
        // Walks back over blanks, then over one word: in "COALESCE (" the word marks a call, while
        // in "WHERE (" it is a condition keyword.
        while (before > 0 && sql.at(before - 1).isSpace())
            --before;
        qsizetype wordStart = before;
        while (wordStart > 0 && (sql.at(wordStart - 1).isLetterOrNumber() || sql.at(wordStart - 1) == QLatin1Char('_')))
            --wordStart;
        static const QStringList conditionWords { QStringLiteral("WHERE"), QStringLiteral("AND"), QStringLiteral("OR"),
            QStringLiteral("NOT"), QStringLiteral("ON"), QStringLiteral("HAVING"), QStringLiteral("WHEN") };
        const bool call = wordStart < before
            && !conditionWords.contains(sql.mid(wordStart, before - wordStart), Qt::CaseInsensitive);
        const QRegularExpressionMatch match = head.match(sql, i);
        const int parameter = match.hasMatch() ? procedure.parameterIndex(match.captured(1)) : -1;
        // Parameters at index 64 or higher are refused because statementsFor records NULL
        // parameters as bits of a 64-bit mask.
        if (call || parameter < 0 || parameter >= 64) {
            ++i;
            continue;
        }
        // The closing parenthesis of the group.
        qsizetype j = match.capturedEnd();
        // Depth counting skips quoted text and comments. A comma at depth 1, as in "(:X IS NULL OR
        // a, b)", marks a list rather than one condition.
        int depth = 1;
        bool comma = false;
        while (j < n && depth > 0) {
            const qsizetype after = skipQuoted(sql, j);
            if (after != j) {
                j = after;
                continue;
            }
            const QChar c = sql.at(j);
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            else if (c == QLatin1Char(',') && depth == 1)
                comma = true;
            ++j;
        }
        // An unbalanced group or one with a top-level comma is left as written, and scanning
        // resumes one character later.
        if (depth != 0 || comma) {
            ++i;
            continue;
        }
        // The criterion spans from the opening parenthesis to just past its closing one, with the
        // condition starting after "OR ". Scanning resumes past it, so criteria nested inside are
        // never collected.
        found.push_back({ i, match.capturedEnd(), j, parameter });
        i = j;
    }
    return found;
}

void readHeader(const QString& name, const QString& text, Procedure& procedure)
{
    // Only whole trimmed lines are matched; the "@" before a parameter name is optional, and extra
    // words after the type prevent a match.
    static const QRegularExpression paramLine(QStringLiteral("^--\\s*@param\\s+@?(\\w+)\\s+(\\w+)\\s*$"));
    static const QRegularExpression columnsLine(QStringLiteral("^--\\s*@columns\\s+(.*)$"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!line.startsWith(QLatin1String("--")))
            continue;
        if (const auto match = paramLine.match(line); match.hasMatch()) {
            const auto type = parameterTypeFromName(match.captured(2));
            if (!type)
                throw AppError(ErrProviderCommand,
                               QStringLiteral("Procedure %1 declares @%2 with the unknown type %3.")
                                   .arg(name, match.captured(1), match.captured(2)),
                               kSource);
            // Both engines' headers are read into one procedure, so a name that is already
            // declared keeps its first declaration and type.
            if (procedure.parameterIndex(match.captured(1)) < 0)
                procedure.parameters.push_back({ match.captured(1), *type });
            continue;
        }
        // The flag is set only by exactly "-- @names" after trimming; any other spacing leaves it
        // unset.
        if (line == QLatin1String("-- @names")) {
            procedure.namesOfPeople = true;
            continue;
        }
        if (const auto match = columnsLine.match(line); match.hasMatch()) {
            // Each comma-separated entry must split into exactly a name and a type word: "Total
            // Money" is looked up, while "Total" alone throws. A later entry for the same
            // lower-cased name replaces an earlier one.
            const QStringList entries = match.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& entry : entries) {
                const QStringList parts = entry.simplified().split(QLatin1Char(' '));
                const auto type = parts.size() == 2 ? ColumnTypeFromName(parts.at(1)) : std::nullopt;
                if (!type)
                    throw AppError(ErrProviderCommand,
                                   QStringLiteral("Procedure %1 declares the column '%2' badly.").arg(name, entry.trimmed()),
                                   kSource);
                procedure.columnTypes.insert(parts.at(0).toLower(), *type);
            }
        }
    }
}

} // namespace

// The same static list is returned on every call; its order matters because PageArguments reads
// the arguments by position 0 to 3.
const std::vector<ProcedureParameter>& PageParameters()
{
    static const std::vector<ProcedureParameter> parameters { { QStringLiteral("Identity"), ParameterType::Integer },
        { QStringLiteral("Starts_With"), ParameterType::Text }, { QStringLiteral("Whole"), ParameterType::Integer },
        { QStringLiteral("Page_Rows"), ParameterType::Integer } };
    return parameters;
}

// vector::at throws when there are fewer than four arguments. whole holds only when a text was
// given and the third argument is 1. A NULL row count becomes -1, and a negative one becomes 0
// (for example, -5 gives 0).
PageArguments::PageArguments(const std::vector<QVariant>& arguments)
    : identity(arguments.at(0))
    , typed(!arguments.at(1).isNull())
    , text(typed ? arguments.at(1).toString() : QString())
    , whole(typed && !arguments.at(2).isNull() && arguments.at(2).toInt() == 1)
    , pageRows(arguments.at(3).isNull() ? -1 : std::max<qint64>(0, arguments.at(3).toLongLong()))
{
}

// A linear, case-insensitive search that returns the first match's index, or -1 when none matches.
int Procedure::parameterIndex(const QString& wanted) const
{
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

const std::vector<ProcedureStatement>& Procedure::statements(Engine engine) const
{
    return engine == Engine::PostgreSQL ? postgresStatements : sqliteStatements;
}

std::vector<const ProcedureStatement*> Procedure::statementsFor(Engine engine, const std::vector<QVariant>& arguments) const
{
    std::vector<const ProcedureStatement*> result;
    const auto& all = statements(engine);
    for (size_t index = 0; index < all.size(); ++index) {
        const bool server = engine == Engine::PostgreSQL;
        const std::vector<CriteriaStatement>& criteria = server ? postgresCriteria : sqliteCriteria;
        // Criteria lists are parallel to the compiled statements. A statement with no entry, or
        // with no criteria found, is returned as parse compiled it.
        const CriteriaStatement* source = index < criteria.size() ? &criteria[index] : nullptr;
        if (!source || source->criteria.empty()) {
            result.push_back(&all[index]);
            continue;
        }
        // Each criterion whose parameter is NULL or beyond the argument list sets its bit;
        // criteria on parameters 0 and 2 with only argument 2 NULL give nulls = 4.
        quint64 nulls = 0;
        for (const OptionalCriterion& criterion : source->criteria) {
            const auto at = static_cast<size_t>(criterion.parameter);
            if (at >= arguments.size() || arguments[at].isNull())
                nulls |= quint64 { 1 } << criterion.parameter;
        }
        // Each combination of engine, statement index and NULL mask is rewritten and compiled at
        // most once. The map is mutable so this const method can fill it, and pointers into it
        // stay valid as it grows because map nodes do not move.
        const auto key = std::make_tuple(server, index, nulls);
        auto it = m_plannedStatements.find(key);
        if (it == m_plannedStatements.end()) {
            QString text;
            qsizetype position = 0;
            for (const OptionalCriterion& criterion : source->criteria) {
                // Copies the source between criteria, then either a constant true group or "("
                // followed by the condition through the original closing parenthesis, which keeps
                // the parentheses balanced.
                text += QStringView(source->source).mid(position, criterion.start - position);
                if (nulls & (quint64 { 1 } << criterion.parameter))
                    text += server ? QLatin1String("(true)") : QLatin1String("(1)");
                else {
                    text += QLatin1Char('(');
                    text += QStringView(source->source).mid(criterion.conditionStart, criterion.end - criterion.conditionStart);
                }
                position = criterion.end;
            }
            text += QStringView(source->source).mid(position);
            // The rewritten text is compiled the same way parse compiles, so placeholders are
            // checked and cast identically.
            it = m_plannedStatements.emplace(key, compileStatement(name, text, *this, server)).first;
        }
        result.push_back(&it->second);
    }
    return result;
}

Procedure ProcedureCatalogue::parse(const QString& name, const QString& commonText, const QString& sqliteText,
                                    const QString& postgresText)
{
    Procedure procedure;
    procedure.name = name;
    // An empty engine-specific text falls back to the common text.
    const QString sqliteSource = sqliteText.isEmpty() ? commonText : sqliteText;
    const QString postgresSource = postgresText.isEmpty() ? commonText : postgresText;
    // Both headers are read before any statement is compiled, so a placeholder may use a parameter
    // declared in either file; compileStatement throws for one declared in neither.
    readHeader(name, sqliteSource, procedure);
    readHeader(name, postgresSource, procedure);
    for (const QString& sql : SplitSqlStatements(sqliteSource)) {
        ProcedureStatement statement = compileStatement(name, sql, procedure, false);
        // Statements that compile to blank text are skipped, and the criteria entry is pushed only
        // together with its statement, keeping the two lists parallel. Criteria offsets refer to
        // the raw sql, which is the source that statementsFor slices.
        if (statement.sql.trimmed().isEmpty())
            continue;
        procedure.sqliteStatements.push_back(std::move(statement));
        procedure.sqliteCriteria.push_back({ sql, findOptionalCriteria(sql, procedure) });
    }
    for (const QString& sql : SplitSqlStatements(postgresSource)) {
        ProcedureStatement statement = compileStatement(name, sql, procedure, true);
        if (statement.sql.trimmed().isEmpty())
            continue;
        procedure.postgresStatements.push_back(std::move(statement));
        procedure.postgresCriteria.push_back({ sql, findOptionalCriteria(sql, procedure) });
    }
    return procedure;
}

ProcedureCatalogue& ProcedureCatalogue::instance()
{
    // A function-local static, so the resources are loaded on the first call.
    static ProcedureCatalogue catalogue;
    return catalogue;
}

ProcedureCatalogue::ProcedureCatalogue()
{
    loadResources();
}

void ProcedureCatalogue::loadResources()
{
    const QDir folder(QStringLiteral(":/procedures"));
    QHash<QString, QString> common;
    QHash<QString, QString> sqlite;
    QHash<QString, QString> postgres;
    QHash<QString, QString> spelling;
    // The suffix picks the target map: "x.sqlite.sql" goes to sqlite and "x.pg.sql" to postgres,
    // both under key "x"; any other name goes to common.
    const QStringList files = folder.entryList(QStringList { QStringLiteral("*.sql") }, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        QString base = file.chopped(4);
        QHash<QString, QString>* target = &common;
        if (base.endsWith(QLatin1String(".sqlite"))) {
            base.chop(7);
            target = &sqlite;
        } else if (base.endsWith(QLatin1String(".pg"))) {
            base.chop(3);
            target = &postgres;
        }
        // Keeps the case of the last file in name order as the procedure's name, while lookups use
        // the lower-cased key.
        spelling.insert(base.toLower(), base);
        target->insert(base.toLower(), readResource(folder.filePath(file)));
    }
    for (auto it = spelling.constBegin(); it != spelling.constEnd(); ++it) {
        const QString key = it.key();
        // One procedure is built per base name from whichever of the three texts exist; an
        // AppError from parse propagates out of the constructor.
        auto procedure = std::make_shared<Procedure>(parse(it.value(), common.value(key), sqlite.value(key), postgres.value(key)));
        m_procedures.insert(key, std::move(procedure));
    }
}

const Procedure* ProcedureCatalogue::find(const QString& name) const
{
    // Lookup is by lower-cased name, giving null when the name is absent.
    const auto it = m_procedures.constFind(name.toLower());
    return it == m_procedures.constEnd() ? nullptr : it.value().get();
}

QStringList ProcedureCatalogue::names() const
{
    QStringList result;
    for (const auto& procedure : m_procedures)
        result << procedure->name;
    // Sorted without regard to case, because the hash gives no order.
    result.sort(Qt::CaseInsensitive);
    return result;
}

void ProcedureCatalogue::registerProcedure(Procedure procedure)
{
    const QString key = procedure.name.toLower();
    // Replaces any entry with the same lower-cased name.
    m_procedures.insert(key, std::make_shared<Procedure>(std::move(procedure)));
}

void ProcedureCatalogue::registerNative(const QString& name, std::vector<ProcedureParameter> parameters,
                                        NativeProcedure body, QHash<QString, ColumnType> columnTypes)
{
    // A native procedure has no statements or criteria; only its name, parameters, body and column
    // types are set, and it replaces any entry with the same lower-cased name.
    auto procedure = std::make_shared<Procedure>();
    procedure->name = name;
    procedure->parameters = std::move(parameters);
    procedure->native = std::move(body);
    procedure->columnTypes = std::move(columnTypes);
    m_procedures.insert(name.toLower(), std::move(procedure));
}
