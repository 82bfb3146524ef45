/*
 * Owns a copy of the message for what() to return, a null pointer becoming empty text.
 */
#include "myexception.h"

MyException::MyException(const char *message) : m_message(message ? message : "") {}

MyException::MyException(const std::string &message) : m_message(message) {}

MyException::~MyException() = default;

const char *MyException::what() const noexcept
{
    return m_message.c_str();
}
