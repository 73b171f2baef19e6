/*
 * Points an unset TZ at the zone file, read once.
 */
#include "core/LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>

void ReadLocalTimeZoneOnce()
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}
