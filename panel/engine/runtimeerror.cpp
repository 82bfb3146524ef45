/*
 * Both constructors hand std::runtime_error the message, a QString as UTF-8.
 */
#include "engine/runtimeerror.h"

RuntimeError::RuntimeError(const char *message) : std::runtime_error(message) {}

RuntimeError::RuntimeError(const QString &message) : std::runtime_error(message.toStdString()) {}
