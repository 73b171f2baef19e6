/*
 * Passes the key field on to zInfo::writeOnceUnder, which does the work.
 */
#include "form_framework/InsertOnce.h"

#include "form_framework/DataWindow.h"

void InsertOnce(zInfo& info, const QString& keyField) { info.writeOnceUnder(keyField); }
