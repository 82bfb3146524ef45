#pragma once

#include "benchkit_export.h"

#include <exception>
#include <string>

// Exception of the support libraries and the base of the GUI's own exceptions.
class BENCHKIT_EXPORT MyException : public std::exception
{
public:
    explicit MyException(const char *message);
    explicit MyException(const std::string &message);
    ~MyException() override;

    // Valid as long as the exception object lives.
    const char *what() const noexcept override;

private:
    std::string m_message;
};
