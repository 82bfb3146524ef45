#include "plots/measurementstable.h"

#include "base/levelunits.h"
#include "chartpane.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

UnitScale defaultXScale()
{
    return UnitScale(UnitHertz, 4);
}

UnitScale defaultYScale()
{
    return UnitScale(UnitDbm, 3);
}

} // namespace

MeasurementsTable::Row::Row() : scales{defaultXScale(), defaultYScale()} {}

MeasurementsTable::MeasurementsTable(ChartPane *plot)
    : m_plotToAttach(plot), m_unitScales{defaultXScale(), defaultYScale()}
{
    // Each line from the left edge of a block that stands in the top right corner (see
    // textRect): right-aligned one by one, lines would drop their trailing padding and a row
    // ending in "V" would stand a character right of one ending in "mV".
    m_text.setRenderFlags(Qt::AlignLeft | Qt::AlignTop);
    // The columns line up only in a font whose characters are all of one width.
    QFont font(QStringLiteral("Courier new"));
    font.setStyleHint(QFont::TypeWriter);
    m_text.setFont(font);
    if (plot)
        m_text.setColor(plot->palette().color(QPalette::WindowText));
}

void MeasurementsTable::draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                             const QRectF &canvasRect) const
{
    // The painter completes the text's font from its device's (the canvas's size of the theme):
    // the lines are measured in the font they are drawn in.
    painter->save();
    painter->setFont(m_text.font());
    m_drawnFont = painter->font();
    painter->restore();
    QwtPlotTextLabel::draw(painter, xMap, yMap, canvasRect);
}

QRectF MeasurementsTable::textRect(const QRectF &rect, const QSizeF &textSize) const
{
    // As wide as the widest line with its padding, which neither the text's own size counts
    // nor, measured in the font before the painter completes it, gives right.
    const QFontMetricsF metrics(m_drawnFont);
    double width = 0.0;
    for (const QString &line : m_text.text().split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    const double height = std::max(textSize.height(), metrics.lineSpacing() * m_text.text().count('\n'));
    return QRectF(rect.right() - width, rect.top(), width, height);
}

void MeasurementsTable::growTo(int row)
{
    if (row >= static_cast<int>(m_rows.size()))
        setRowCount(row + 1);
}

void MeasurementsTable::setValue(const QString &name, const QPointF &pt, int row)
{
    if (row < 0)
        return;
    growTo(row);
    Row &r = m_rows[static_cast<size_t>(row)];
    r.name = name;
    r.x = pt.x();
    r.y = pt.y();
    r.visible = true;
    r.delta = false;
    m_twoValues = true;
    draw();
}

void MeasurementsTable::setDeltaValue(const QString &name, const QPointF &pt, int row)
{
    setValue(name, pt, row);
    if (row >= 0) {
        m_rows[static_cast<size_t>(row)].delta = true;
        draw();
    }
}

void MeasurementsTable::setValue(const QString &name, double value, int row)
{
    if (row < 0)
        return;
    growTo(row);
    Row &r = m_rows[static_cast<size_t>(row)];
    r.name = name;
    r.x = value;
    r.visible = true;
    m_twoValues = false;
    draw();
}

void MeasurementsTable::clearRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    m_rows[static_cast<size_t>(row)].visible = false;
    draw();
}

void MeasurementsTable::setRowCount(int n)
{
    m_rows.resize(static_cast<size_t>(std::max(0, n)));
    copyScalesToRows();
}

int MeasurementsTable::rowCount() const
{
    return static_cast<int>(m_rows.size());
}

void MeasurementsTable::reset()
{
    m_rows.clear();
}

void MeasurementsTable::setUnitScale(int index, const UnitScale &scale)
{
    if (index < 0)
        return;
    if (index >= static_cast<int>(m_unitScales.size()))
        m_unitScales.resize(static_cast<size_t>(index) + 1);
    m_unitScales[static_cast<size_t>(index)] = scale;
    if (index <= 1)
        copyScalesToRows();
}

void MeasurementsTable::copyScalesToRows()
{
    for (Row &row : m_rows) {
        row.scales[0] = m_unitScales[0];
        row.scales[1] = m_unitScales[1];
    }
}

void MeasurementsTable::draw()
{
    m_text.setText(toText(), QwtText::AutoText);
    if (m_plotToAttach) {
        attach(m_plotToAttach);
        m_plotToAttach = nullptr;
    }
    setText(m_text);
    show();
    itemChanged();
}

QString MeasurementsTable::toText() const
{
    QString text;
    for (const Row &stored : m_rows) {
        if (!stored.visible) {
            text += " \n";
            continue;
        }
        // Copies, so that drawing does not advance the prefix hysteresis of the rows.
        const Row row = stored;
        const QString name = QString("%1").arg(row.name, 6);
        if (m_twoValues) {
            const QString y = row.delta ? levelUnits::formatLevelDifference(row.scales[1], row.y)
                                        : row.scales[1].formatValue(row.y);
            text += QString("%1 : %2 %3\n").arg(name, row.scales[0].formatValue(row.x), y);
        } else {
            text += QString("%1 : %2\n").arg(name, row.scales[0].formatValue(row.x));
        }
    }
    const int count = static_cast<int>(m_rows.size());
    for (int i = count; i < m_mostRowsDrawn; ++i)
        text += " \n";
    m_mostRowsDrawn = std::max(m_mostRowsDrawn, count);
    return text;
}
