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
    // A stretched section whose share would cut its title takes the title's width; the
    // other stretched sections share the rest by their factors.
    void setTitlesKeptWhole(bool kept) { m_titlesKeptWhole = kept; }
    void resizeHeader();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void resizeSections(int length, bool horizontal);
    int fixedSectionSize(int section, bool horizontal) const;
    // Sizes the stretched sections whose share of `remaining` is below their title's
    // width; takes their width from `remaining` and their factors from `total`.
    void keepTitlesWhole(int &remaining, int &total, QVector<bool> &sized);

    QVector<int> m_stretchFactors;
    bool m_titlesKeptWhole = false;
};
