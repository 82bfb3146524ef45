/*
 * Counts repeated texts and turns them into lines for a notice. A list keeps the order of first
 * arrival, which the hash of counts cannot; add extends both together, so each listed text has its
 * count.
 */
#include "base/countedtexts.h"

#include <QObject>

void CountedTexts::add(const QString &text, int times)
{
    auto it = m_counts.find(text);
    if (it == m_counts.end()) {
        m_order.append(text);
        m_counts.insert(text, times);
    } else {
        *it += times;
    }
}

void CountedTexts::addAll(const QStringList &texts)
{
    for (const QString &text : texts)
        add(text);
}

QStringList CountedTexts::texts() const
{
    QStringList result;
    result.reserve(m_order.size());
    for (const QString &text : m_order) {
        const int times = m_counts.value(text);
        result.append(times > 1 ? QObject::tr("%1 (%n times)", nullptr, times).arg(text) : text);
    }
    return result;
}

QString CountedTexts::shortList(const QStringList &texts)
{
    return shortList(texts.mid(0, shownInNotice), texts.size());
}

QString CountedTexts::shortList(const QStringList &first, int total)
{
    const QString shown = first.join(QStringLiteral(", "));
    // For 13 texts the other overload passes the first 10 and a total of 13, so rest is 3.
    const int rest = total - first.size();
    return rest > 0 ? shown + QLatin1Char(' ') + QObject::tr("and %n more", nullptr, rest) : shown;
}
