/*
 * Shares the header's length among its visible sections on every resize. Sections with factor 0
 * take their fixed size first, and the others divide what is left by their factors. The last
 * visible section is then set to stretch, which takes up what the integer division leaves over.
 */
#include "base/tableheader.h"

#include <QAbstractItemModel>
#include <QFontMetrics>

TableHeader::TableHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
{
    setCascadingSectionResizes(true);
}

void TableHeader::setStretchFactor(const QVector<int> &factors)
{
    m_stretchFactors = factors;
}

void TableHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    resizeHeader();
}

void TableHeader::resizeHeader()
{
    if (orientation() == Qt::Horizontal)
        resizeSections(width(), true);
    else
        resizeSections(height(), false);
}

// Rows all get the same height from the font. A column is measured by its title in the model plus
// a margin; without a model only the margin remains.
int TableHeader::fixedSectionSize(int section, bool horizontal) const
{
    const QFontMetrics metrics(font());
    if (!horizontal)
        return metrics.height() + 2 * metrics.xHeight();
    const QString text =
        model() ? model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    return metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth();
}

void TableHeader::resizeSections(int length, bool horizontal)
{
    const int sections = count();
    if (sections == 0)
        return;
    // The filled-up list is kept, so stretchFactors() returns the added entries from then on.
    while (m_stretchFactors.size() < sections)
        m_stretchFactors.append(1);

    int total = 0;
    int fixedSize = 0;
    int remaining = length;
    for (int i = 0; i < sections; ++i) {
        if (isSectionHidden(i))
            continue;
        if (m_stretchFactors[i] != 0) {
            total += m_stretchFactors[i];
        } else {
            fixedSize = fixedSectionSize(i, horizontal);
            resizeSection(i, fixedSize);
            remaining -= fixedSize;
        }
        // The last visible section was left in Stretch mode by the call before, and Qt does not
        // let such a section be resized from code.
        setSectionResizeMode(i, QHeaderView::Interactive);
    }

    if (total == 0) {
        // All visible sections are fixed: the last visible one (never section 0) fills
        // the rest and stretches from now on.
        for (int i = sections - 1; i >= 1; --i) {
            if (isSectionHidden(i))
                continue;
            m_stretchFactors[i] = 1;
            // fixedSize still holds the size of the last visible section, already taken from
            // remaining, so it is added back. With a length of 300 and sizes 80, 60 and 50,
            // remaining is 110 and the last section gets 160.
            resizeSection(i, remaining + fixedSize);
            break;
        }
        return;
    }

    QVector<bool> sized(sections, false);
    if (m_titlesKeptWhole && horizontal)
        keepTitlesWhole(remaining, total, sized);
    // keepTitlesWhole may have used up every factor, so total can be 0 here. Rounds down: 100 over
    // three factors of 1 gives 33 each, and the last section stretches to 34.
    const int unit = total > 0 ? remaining / total : 0;
    for (int i = 0; i < sections; ++i) {
        if (!isSectionHidden(i) && m_stretchFactors[i] != 0 && !sized[i])
            resizeSection(i, m_stretchFactors[i] * unit);
    }
    for (int i = sections - 1; i >= 0; --i) {
        if (!isSectionHidden(i)) {
            setSectionResizeMode(i, QHeaderView::Stretch);
            break;
        }
    }
}

void TableHeader::keepTitlesWhole(int &remaining, int &total, QVector<bool> &sized)
{
    // Taking a title's width leaves less for the others, so repeat until every share fits.
    bool changed = true;
    while (changed && total > 0) {
        changed = false;
        // Fixed for the whole pass, while remaining and total change under it. With 300 left,
        // factors 1, 1, 4 and titles 80, 40, 60, the unit is 50 and the first section takes 80.
        // The next pass has 220 over 5, a unit of 44, which fits the rest: 44 and 176.
        const int unit = remaining / total;
        for (int i = 0; i < count(); ++i) {
            if (isSectionHidden(i) || m_stretchFactors[i] == 0 || sized[i])
                continue;
            const int title = fixedSectionSize(i, true);
            if (m_stretchFactors[i] * unit >= title)
                continue;
            resizeSection(i, title);
            sized[i] = true;
            remaining -= title;
            total -= m_stretchFactors[i];
            changed = true;
        }
    }
}
