/*
 * Builds the exception by handing its message unchanged to MyException.
 */
#include "interfaces/deserializationexception.h"

DeserializationException::DeserializationException(const char *message) : MyException(message)
{
}
