/*
 * Stores a failure's parts and rewords one: toldAs keeps the number, source and engine code, and
 * moves the old description to the front of the detail.
 */
#include "core/AppError.h"

AppError::AppError(qint32 number, QString description, QString source, QString engineCode, QString detail)
    : m_number(number)
    , m_description(std::move(description))
    , m_source(std::move(source))
    , m_engineCode(std::move(engineCode))
    , m_detail(std::move(detail))
    , m_what(m_description.toStdString())
{
}

AppError AppError::toldAs(const QString& description) const
{
    // With description "A" and detail "B" the new detail is "A\r\nB"; with an empty detail it is
    // just "A".
    return AppError(m_number, description, m_source, m_engineCode,
        m_detail.isEmpty() ? m_description : m_description + QStringLiteral("\r\n") + m_detail);
}
