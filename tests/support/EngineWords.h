#pragma once

#include <QString>

// The first words of the database engine or of its client library that a text shows (a
// constraint's name, "violates", a server's address or port, the library's account of a broken
// socket); "" when it shows none. A box of the program's own words names none of them.
QString EngineWordsIn(const QString& text);
