#pragma once

#include <myexception.h>

#include <QString>

// A placement that cannot go on; thrown and caught inside the instrument selector.
class InstrumentReplacementException : public MyException
{
public:
    explicit InstrumentReplacementException(const QString &message);
};
