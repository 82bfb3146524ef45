#pragma once

#include <QString>

#include <stdexcept>

// The GUI's own failure; its message is also the source text of its translation.
class RuntimeError : public std::runtime_error
{
public:
    explicit RuntimeError(const char *message);
    explicit RuntimeError(const QString &message);
};
