/*
 * Hands the failure text on to MyException and adds no state of its own.
 */
#include "base/deserializationexception.h"

DeserializationException::DeserializationException(const char *message) : MyException(message) {}
