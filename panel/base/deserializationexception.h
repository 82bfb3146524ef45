#pragma once

#include "myexception.h"

// Raised when a stored object lacks a value it needs.
class DeserializationException : public MyException
{
public:
    explicit DeserializationException(const char *message);
};
