#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Texts of a check in the order first met, each once with the number of times it came: a
// problem repeated thousands of times in a file is told in one line, not in thousands.
class CountedTexts
{
public:
    void add(const QString &text, int times = 1);
    void addAll(const QStringList &texts);
    bool isEmpty() const { return m_order.isEmpty(); }
    // Each text once, "text (N times)" where it came more than once.
    QStringList texts() const;

    // Texts a notice lists before it says how many more there are.
    static constexpr int shownInNotice = 10;
    // The first shownInNotice texts joined by ", ", then "and N more" for the rest: a notice
    // the operator can read, whatever the file held.
    static QString shortList(const QStringList &texts);
    // The same for the first texts of total ones.
    static QString shortList(const QStringList &first, int total);

private:
    QStringList m_order;
    QHash<QString, int> m_counts;
};
