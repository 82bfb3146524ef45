#pragma once

#include <QWidget>

#include <array>
#include <vector>

class QGridLayout;
class QLabel;

// The x axis editors under a plot, each after its label, up to three in a row. Where the
// plot is narrower than three in a row need (a graph beside another on a 1280-pixel
// screen), they stand two to a row: the first row's outer two stay on top, the others
// follow in reading order. The grid asks for no more width than two in a row need, so a
// graph never grows wider than its place for its editors.
class SignatureGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideColumns = 3;
    static constexpr int narrowColumns = 2;

    explicit SignatureGrid(QWidget *parent = nullptr);

    // The editor with its label (rich text) at its place of the three-in-a-row arrangement.
    void addCell(int row, int column, const QString &label, QWidget *editor);
    bool isNarrow() const { return m_narrow; }
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    struct Cell
    {
        int row = 0;
        int column = 0;
        QLabel *label = nullptr;
        QWidget *editor = nullptr;
    };
    struct Place
    {
        int row = 0;
        int column = 0;
    };

    std::vector<Place> places(bool narrow) const;
    int leastWidth(bool narrow) const;
    int measureLeastWidth(bool narrow) const;
    void forgetLeastWidths();
    void setColumnStretches(bool narrow);
    void arrange(bool narrow);
    void fitArrangement();

    std::vector<Cell> m_cells;
    QGridLayout *m_grid = nullptr;
    bool m_narrow = false;
    bool m_arranging = false;
    // The least widths two and three in a row (indexed by narrow), measured once per change of
    // the cells' sizes; negative until then.
    mutable std::array<int, 2> m_leastWidths{{-1, -1}};
};
