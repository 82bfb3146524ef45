/*
 * Implements the non-template helpers: point search, number proximity, text forms of variants and
 * hashes, layout margins and translation lookups. The list and hash functions recurse, so nested
 * values are followed to their leaves. Hash output follows QHash order, which is not fixed.
 */
#include "base/funchelpers.h"

#include "logger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QLayout>
#include <QPointF>
#include <QStringList>

#include <cmath>

namespace funcHelpers {

int find_next_peak(const std::vector<signalAnalyzer::Point> &points, const signalAnalyzer::Point &point)
{
    // Written as "not greater or equal" so that a NaN on either side counts as less.
    const auto less = [](const signalAnalyzer::Point &a, const signalAnalyzer::Point &b) {
        return !(a.x >= b.x);
    };
    // For x values 1, 2, 4 a searched x of 3 gives index 2, and 5 gives -1. A NaN searched for
    // makes less true for each point, so it also gives -1.
    const auto it = binary_find_c(points, point, less);
    if (it == points.cend())
        return -1;
    return static_cast<int>(std::distance(points.cbegin(), it));
}

double numsDiff(double a, double b)
{
    return std::fabs(a - b);
}

bool numsAreNear(double a, double b, double epsilon)
{
    // The bound is inclusive: 1.0 and 1.5 are near with epsilon 0.5.
    return epsilon >= numsDiff(a, b);
}

// Calls VariantListToStr for lists, which calls back here for each element, so [1, [2, 3]] becomes
// "1, 2, 3" with the nesting lost. Points need their own case because QVariant::toString gives an
// empty string for them.
QString variantToStr(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QVariantList:
        return VariantListToStr(value.toList());
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        return QStringLiteral("QPointF(%1,%2)").arg(point.x()).arg(point.y());
    }
    case QMetaType::QJsonArray:
        return VariantListToStr(value.toJsonArray().toVariantList());
    default:
        return value.toString();
    }
}

QString VariantListToStr(const QList<QVariant> &list)
{
    QStringList parts;
    parts.reserve(list.size());
    for (const QVariant &element : list)
        parts << variantToStr(element);
    return parts.join(QStringLiteral(", "));
}

} // namespace funcHelpers

bool checkFileExists(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link to an existing file counts as a file.
    return info.exists() && info.isFile();
}

QString variantHashToString(const QHash<QString, QVariant> &hash)
{
    QString text;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        const QHash<QString, QVariant> inner = it.value().toHash();
        // Neither keys nor separators are written: {a: 1, b: {c: 2}} gives "12" or "21", depending
        // on hash order.
        text += inner.isEmpty() ? it.value().toString() : variantHashToString(inner);
    }
    return text;
}

void printVariantHash(const QHash<QString, QVariant> &hash)
{
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        // toHash gives an empty hash for a value that is not one, so plain values and empty inner
        // hashes both take the else branch.
        const QHash<QString, QVariant> inner = it.value().toHash();
        if (!inner.isEmpty()) {
            Logger::instance().debug(QStringLiteral("Hash_key: %1").arg(it.key()), LOGGER_LOCATION);
            printVariantHash(inner);
        } else {
            Logger::instance().debug(
                QStringLiteral("key: %1 - value :%2").arg(it.key(), it.value().toString()), LOGGER_LOCATION);
        }
    }
}

void layoutHorizontalMargins(QLayout *layout, int margin)
{
    if (!layout)
        return;
    QMargins margins = layout->contentsMargins();
    margins.setLeft(margin);
    margins.setRight(margin);
    layout->setContentsMargins(margins);
}

QString satr(const std::string &text)
{
    // When no translation is found, translate returns the source text.
    return QCoreApplication::translate("signalAnalyzer", text.c_str());
}

QString objtr(const QString &text)
{
    return QCoreApplication::translate("QObject", text.toLatin1().constData());
}
