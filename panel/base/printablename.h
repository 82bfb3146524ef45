#pragma once

#include <QString>

// A name read from a file (a configuration's) as the terminal, the log and a notice print it:
// every control character is written as an escape (ESC as "\x1b", a NUL as "\x00"), so that
// a name can neither clear the screen, set the terminal's title nor break a record's line.
// Other characters, letters of any script among them, stay as they are.
QString printableName(const QString &name);
