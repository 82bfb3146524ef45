#include "calibration/calibrationresultsproxy.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

namespace {
// Pixels kept between a title and the sort arrow.
constexpr int arrowGap = 2;
} // namespace

CalibrationResultsProxy::CalibrationResultsProxy(QObject *parent) : QSortFilterProxyModel(parent) {}

void CalibrationResultsProxy::refreshTitleHints()
{
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant CalibrationResultsProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    QVariant hint = QSortFilterProxyModel::headerData(section, orientation, role);
    if (role != Qt::SizeHintRole || orientation != Qt::Horizontal || !m_header || !hint.canConvert<QSize>())
        return hint;
    QSize size = hint.toSize();
    const int missing = missingWidth(section, size);
    if (missing > 0)
        size.rwidth() += missing;
    return size;
}

int CalibrationResultsProxy::missingWidth(int section, const QSize &size) const
{
    const QString title = headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    const int titleWidth = m_header->fontMetrics().horizontalAdvance(title);
    QStyleOptionHeader option;
    option.initFrom(m_header);
    option.state |= QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    option.section = section;
    option.text = title;
    option.rect = QRect(QPoint(0, 0), QSize(size.width(), std::max(size.height(), m_header->height())));
    // Any column may become the sorted one, so each keeps room for the arrow.
    if (m_header->isSortIndicatorShown())
        option.sortIndicator = QStyleOptionHeader::SortDown;
    const QStyle *style = m_header->style();
    const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, m_header);
    int missing = titleWidth - label.width();
    if (option.sortIndicator != QStyleOptionHeader::None) {
        // The title is centred in its label: a wider section moves the arrow by the whole
        // widening and the title's end by half of it.
        const QRect arrow = style->subElementRect(QStyle::SE_HeaderArrow, &option, m_header);
        const int titleEnd = label.left() + (label.width() + titleWidth) / 2 + arrowGap;
        missing = std::max(missing, 2 * (titleEnd - arrow.left()));
    }
    return missing;
}
