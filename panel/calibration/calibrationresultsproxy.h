#pragma once

#include <QSortFilterProxyModel>

class QHeaderView;

// The sorting proxy between the calibration results and their view. The results model hints
// each column title's bare text size; the proxy widens that hint by what the view's header
// style draws beside the title (section padding and the sort arrow), so that the arrow never
// covers the end of a centred title.
class CalibrationResultsProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CalibrationResultsProxy(QObject *parent = nullptr);

    // The header that draws the titles; the hints are passed on unchanged without one.
    void setTitleHeader(const QHeaderView *header) { m_header = header; }

    // Tells the views that the title hints changed: the header's style or font did.
    void refreshTitleHints();

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Pixels a section of `size` lacks to show its centred title whole and clear of the sort
    // arrow; 0 or less when it lacks none.
    int missingWidth(int section, const QSize &size) const;

    const QHeaderView *m_header = nullptr;
};
