#pragma once

#include <QHeaderView>
#include <QVector>

// A header that shares its length among the sections by integer stretch factors, so that
// a table keeps its column (or row) proportions when resized. A factor 0 gives the section
// a fixed size that fits its text; the last visible section stretches to absorb rounding.
class TableHeader : public QHeaderView
{
    Q_OBJECT

public:
    TableHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Factors in logical section order; missing entries count as 1. Applied at the next resize.
    void setStretchFactor(const QVector<int> &factors);
    QVector<int> stretchFactors() const { return m_stretchFactors; }
    void resizeHeader();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void resizeSections(int length, bool horizontal);
    int fixedSectionSize(int section, bool horizontal) const;

    QVector<int> m_stretchFactors;
};
