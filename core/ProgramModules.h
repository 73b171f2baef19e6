#pragma once

#include <QString>

// Modules of the program: shared objects in the program folder that hold the code needing a heavy
// library (the PostgreSQL client, the workbook and barcode writers), so that start-up maps none of
// them. Each exports one extern "C" factory giving the module's interface.

// Loads `fileName` from the program folder (GetMainPath()) once and returns its `factory` symbol;
// the module stays loaded for the rest of the process. Null when ProgramModuleFault names a fault
// of the file or it is not that module; `error` then says why. A failed attempt is not kept, so a
// module put in place later is found on the next use.
void* ResolveProgramModule(const QString& fileName, const char* factory, QString& error);

// Why the module file at the path must not be loaded, as the error names it: missing, not a
// regular file (after following a symbolic link), larger than any module (256 MB), or cut short
// (its ELF headers placing anything beyond its end). Empty when it may be loaded.
QString ProgramModuleFault(const QString& path);
