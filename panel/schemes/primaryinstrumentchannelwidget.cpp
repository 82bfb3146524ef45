/*
 * Shows a title over a column of instrument tiles and remembers the tiles apart from the layout.
 * Because m_tiles outlives a cleared layout, the column can be hidden and later rebuilt in the
 * order the tiles were appended. Removing a tile drops it from both and clears its parent, which
 * leaves the tile alive for other use.
 */
#include "schemes/primaryinstrumentchannelwidget.h"

#include "ui_primaryinstrumentchannelwidget.h"

#include <logger.h>
#include <panelsettingsutils.h>

PrimaryInstrumentChannelWidget::PrimaryInstrumentChannelWidget(int widgetId, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::PrimaryInstrumentChannelWidget), m_widgetId(widgetId)
{
    m_ui->setupUi(this);
}

// The Ui object is no QObject, so Qt's parent system does not free it. Tiles still parented to the
// frame are destroyed with it by QWidget; those to be kept must be removed first.
PrimaryInstrumentChannelWidget::~PrimaryInstrumentChannelWidget()
{
    delete m_ui;
}

// Overwrites a title given earlier through setChannelTitle().
void PrimaryInstrumentChannelWidget::setChanNum(int number)
{
    m_chanNum = number;
    m_ui->chanTitle_label->setText(tr("Channel %1").arg(number + 1));
}

QString PrimaryInstrumentChannelWidget::channelTitle() const
{
    return m_ui->chanTitle_label->text();
}

void PrimaryInstrumentChannelWidget::setChannelTitle(const QString &title)
{
    m_ui->chanTitle_label->setText(title);
}

// A tile already listed is not entered twice, but adding it to the layout again moves it to the
// bottom of the column.
void PrimaryInstrumentChannelWidget::appendInstrumentWidget(QWidget *tile)
{
    if (!tile) {
        Logger::instance().critical(QStringLiteral("Widget is nullptr!"), LOGGER_LOCATION);
        return;
    }
    tile->setParent(this);
    if (m_tiles.contains(tile))
        Logger::instance().warning(QStringLiteral("InstrumentWidget: %1 - is already on chan widget: %2")
                                       .arg(tile->objectName(), toString()),
                                   LOGGER_LOCATION);
    else
        m_tiles.append(tile);
    m_ui->chanInstruments_verticalLayout->addWidget(tile, 0);
    // setParent() hides a widget when it gets a new parent, so it has to be shown explicitly.
    tile->show();
}

void PrimaryInstrumentChannelWidget::appendInstrumentWidgets(const QList<QWidget *> &tiles)
{
    for (QWidget *tile : tiles)
        appendInstrumentWidget(tile);
}

void PrimaryInstrumentChannelWidget::removeChannelWidget(QWidget *tile)
{
    PanelSettingsUtils::removeWidgetFromLayout(m_ui->chanInstruments_verticalLayout, tile);
    if (!tile)
        return;
    tile->setParent(nullptr);
    m_tiles.removeAll(tile);
}

void PrimaryInstrumentChannelWidget::removeChannelWidgets()
{
    // A separate list is needed because removeChannelWidget() takes entries out of m_tiles during
    // the loop.
    const QList<QWidget *> tiles = instrumentWidgets();
    for (QWidget *tile : tiles)
        removeChannelWidget(tile);
    // Drops the null entries left by tiles that were deleted elsewhere.
    m_tiles.clear();
    PanelSettingsUtils::clearLayout(m_ui->chanInstruments_verticalLayout);
}

// Clears the layout first, so calling it while the tiles are shown does not lay them out twice.
void PrimaryInstrumentChannelWidget::displayChannelWidgets()
{
    PanelSettingsUtils::clearLayout(m_ui->chanInstruments_verticalLayout);
    for (const QPointer<QWidget> &tile : qAsConst(m_tiles)) {
        if (!tile) {
            Logger::instance().critical(QStringLiteral("Chan widget is nullptr!"), LOGGER_LOCATION);
            continue;
        }
        tile->setParent(this);
        m_ui->chanInstruments_verticalLayout->addWidget(tile, 0);
        tile->show();
    }
}

// m_tiles is kept, so displayChannelWidgets() can bring the same tiles back.
void PrimaryInstrumentChannelWidget::hideChannelWidgets()
{
    PanelSettingsUtils::clearLayout(m_ui->chanInstruments_verticalLayout);
}

// Leaves out tiles that have been destroyed, so callers need no null check.
QList<QWidget *> PrimaryInstrumentChannelWidget::instrumentWidgets() const
{
    QList<QWidget *> tiles;
    for (const QPointer<QWidget> &tile : m_tiles)
        if (tile)
            tiles.append(tile);
    return tiles;
}

QString PrimaryInstrumentChannelWidget::toString() const
{
    QString names;
    for (QWidget *tile : instrumentWidgets())
        names += tile->objectName();
    return QStringLiteral("PrimaryInstrumentChannelWidget (widgetId: %1, chanId: %2, chanWidgets: %3)")
        .arg(m_widgetId)
        .arg(m_channelId)
        .arg(names);
}
