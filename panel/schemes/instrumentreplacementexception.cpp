/*
 * Carries the message as UTF-8, the encoding its catcher decodes.
 */
#include "schemes/instrumentreplacementexception.h"

InstrumentReplacementException::InstrumentReplacementException(const QString &message)
    : MyException(message.toUtf8().toStdString())
{
}
