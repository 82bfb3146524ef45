/*
 * Carries JSON values through a store that keeps plain text. toText reduces the four JSON variant
 * types to one QJsonValue and writes it inside a one-element array; fromText unwraps that array.
 * The text does not record which type it came from, so the reader has to pass typeId.
 */
#include "inijsonform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace IniJsonForm {

bool isJsonType(int typeId)
{
    return typeId == QMetaType::QJsonValue || typeId == QMetaType::QJsonObject ||
           typeId == QMetaType::QJsonArray || typeId == QMetaType::QJsonDocument;
}

QString toText(const QVariant &jsonValue)
{
    // Starts as JSON null, so an empty document, or a variant of another type, is written as
    // "[null]". An object {"a":1} becomes "[{"a":1}]".
    QJsonValue value;
    switch (jsonValue.userType()) {
    case QMetaType::QJsonValue:
        value = jsonValue.value<QJsonValue>();
        break;
    case QMetaType::QJsonObject:
        value = jsonValue.value<QJsonObject>();
        break;
    case QMetaType::QJsonArray:
        value = jsonValue.value<QJsonArray>();
        break;
    case QMetaType::QJsonDocument: {
        const QJsonDocument document = jsonValue.value<QJsonDocument>();
        if (document.isObject())
            value = document.object();
        else if (document.isArray())
            value = document.array();
        break;
    }
    default:
        break;
    }
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

bool fromText(const QVariant &stored, int typeId, QVariant &result)
{
    if (stored.userType() != QMetaType::QString)
        return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    // The wrapper must hold exactly one element: "[]" and "[1,2]" are refused even though they
    // parse.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return false;
    const QJsonValue value = document.array().at(0);
    switch (typeId) {
    case QMetaType::QJsonValue:
        result = QVariant::fromValue(value);
        return true;
    case QMetaType::QJsonObject:
        // A value of another kind gives an empty object here, and the answer is still true.
        result = QVariant::fromValue(value.toObject());
        return true;
    case QMetaType::QJsonArray:
        result = QVariant::fromValue(value.toArray());
        return true;
    case QMetaType::QJsonDocument:
        if (value.isObject())
            result = QVariant::fromValue(QJsonDocument(value.toObject()));
        else if (value.isArray())
            result = QVariant::fromValue(QJsonDocument(value.toArray()));
        else
            result = QVariant::fromValue(QJsonDocument());
        return true;
    default:
        // On this and the earlier refusals result keeps what the caller put in it.
        return false;
    }
}

} // namespace IniJsonForm
