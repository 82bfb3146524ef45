/*
 * Draws one tile of a scheme and turns clicks on it into signals, leaving the placing and removal
 * of instruments to whoever receives them. The setters for address, selection and placeholder
 * state end in one shared refresh, because the label text depends on all three together. The
 * channel number is held twice, in m_channel and in the combo box, and the order in which the two
 * change decides whether the instrument hears of a new channel.
 */
#include "schemes/instrumentplaceholderwidget.h"

#include "schemes/iinstrument.h"
#include "schemes/instrumentfactory.h"
#include "ui_instrumentplaceholderwidget.h"

#include <QEvent>
#include <QPixmap>

#include <logger.h>
#include <panelsettingsutils.h>

namespace {
constexpr int primaryMinimumHeight = 80;
constexpr int secondaryMinimumHeight = 130;
} // namespace

InstrumentPlaceholderWidget::InstrumentPlaceholderWidget(int widgetId, QWidget *parent)
    : QWidget(parent), m_ui(new Ui::InstrumentPlaceholderWidget), m_widgetId(widgetId)
{
    m_ui->setupUi(this);
    // Must follow setupUi(), since it writes to a label made there; it gives the tile its
    // unselected look before a setter runs.
    selectionChanged();
    // The tile does not remove itself: it sends its id and asks, with true, for a placeholder to
    // be put in its place.
    connect(m_ui->CloseButton, &QPushButton::clicked, this,
            [this]() { emit widgetDeletionRequested(m_widgetId, true); });
    connect(m_ui->chanSelection_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InstrumentPlaceholderWidget::onChanSelectionCurrentIndexChanged);
    m_ui->title_widget->setFocusPolicy(Qt::ClickFocus);
    m_ui->contents_widget->setFocusPolicy(Qt::ClickFocus);
    setFocusPolicy(Qt::ClickFocus);
    // Presses on these two areas reach eventFilter() through these calls; without them a click
    // would not toggle the selection.
    m_ui->title_widget->installEventFilter(this);
    m_ui->contents_widget->installEventFilter(this);
    m_ui->chanSelection_widget->hide();
}

InstrumentPlaceholderWidget::~InstrumentPlaceholderWidget()
{
    // Frees only the struct of pointers; the child widgets it points to belong to the Qt parent
    // and go with it.
    delete m_ui;
}

void InstrumentPlaceholderWidget::setInstrumentId(int id)
{
    m_instrumentId = id;
}

void InstrumentPlaceholderWidget::setSchemeId(int id)
{
    m_schemeId = id;
}

QString InstrumentPlaceholderWidget::instrumentTitle() const
{
    return m_ui->instrTitle_label->text();
}

void InstrumentPlaceholderWidget::setInstrumentTitle(const QString &title)
{
    m_ui->instrTitle_label->setText(title);
}

void InstrumentPlaceholderWidget::setInstrumentAddress(const QString &address)
{
    m_address = address;
    selectionChanged();
}

void InstrumentPlaceholderWidget::setIconPath(const QString &path)
{
    m_iconPath = path;
    m_ui->icon_label->setPixmap(QPixmap(path));
}

void InstrumentPlaceholderWidget::setPrimary(bool primary)
{
    m_primary = primary;
    // setMaxChans() sets the same visibility from the channel count, so the later of the two calls
    // decides whether the selector shows.
    m_ui->chanSelection_widget->setVisible(!primary);
    setDeleteButtonVisible();
    setMinimumHeight(primary ? primaryMinimumHeight : secondaryMinimumHeight);
}

void InstrumentPlaceholderWidget::setPlaceholder(bool placeholder)
{
    m_placeholder = placeholder;
    setDeleteButtonVisible();
    selectionChanged();
}

// Clearing a filled box reports index -1, which the slot ignores. The first item added then makes
// index 0 current, and the slot runs with 0: with m_channel at 0 it only logs, with another value
// it switches the instrument back to channel 0. Entry "3" stands for index 2.
void InstrumentPlaceholderWidget::setMaxChans(int count)
{
    m_ui->chanSelection_comboBox->clear();
    m_ui->chanSelection_widget->setVisible(count > 1);
    for (int chan = 0; chan < count; ++chan)
        m_ui->chanSelection_comboBox->addItem(QString::number(chan + 1));
}

int InstrumentPlaceholderWidget::maxChans() const
{
    return m_ui->chanSelection_comboBox->count();
}

void InstrumentPlaceholderWidget::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    selectionChanged();
}

QString InstrumentPlaceholderWidget::toString() const
{
    return QStringLiteral("InstrumentPlaceholderWidget (name: %1, widgetId: %2, instrumentId: %3, "
                          "instrumentChan: %4, schemeId: %5)")
        .arg(objectName())
        .arg(m_widgetId)
        .arg(m_instrumentId)
        .arg(m_channel)
        .arg(m_schemeId);
}

// m_channel starts at 0 and its setters reject negative values, so the result is empty only while
// the instrument id or scheme id is still unset.
InstrumentSelectionData InstrumentPlaceholderWidget::getInstrumentSelectionData() const
{
    return InstrumentSelectionData(m_instrumentId, m_schemeId, m_channel);
}

bool InstrumentPlaceholderWidget::eventFilter(QObject *watched, QEvent *event)
{
    const bool onTile = watched == m_ui->title_widget || watched == m_ui->contents_widget;
    if (onTile && event->type() == QEvent::MouseButtonPress) {
        // The new state is stored before the signal, so a slot may read it or undo it through
        // setSelected(); the refresh afterwards draws whatever state the slots left.
        m_selected = !m_selected;
        emit widgetSelectionChanged(m_selected, m_widgetId);
        selectionChanged();
        // False lets the press travel on to the child, which still takes the focus its click
        // policy grants.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void InstrumentPlaceholderWidget::setChannel(int chan)
{
    if (chan < 0 || chan >= m_ui->chanSelection_comboBox->count()) {
        Logger::instance().critical(
            QStringLiteral("Can't set chan: %1 - chanSelection_comboBox doesn't have such chan!").arg(chan),
            LOGGER_LOCATION);
        return;
    }
    // Both copies must match before the call can be skipped; if only the field matches, the box
    // still has to be moved.
    if (chan == m_channel && chan == m_ui->chanSelection_comboBox->currentIndex())
        return;
    // The field changes first, so the combo box's notification finds the channel set and
    // does not reach the instrument.
    m_channel = chan;
    m_ui->chanSelection_comboBox->setCurrentIndex(chan);
}

void InstrumentPlaceholderWidget::onChanSelectionCurrentIndexChanged(int chan)
{
    // A cleared combo box reports -1; there is no channel to change to.
    if (chan < 0)
        return;
    if (chan >= m_ui->chanSelection_comboBox->count()) {
        Logger::instance().critical(
            QStringLiteral("Can't set chan: %1 - chanSelection_comboBox doesn't have this chan!").arg(chan),
            LOGGER_LOCATION);
        return;
    }
    if (chan == m_channel) {
        Logger::instance().info(QStringLiteral("Chan: %1 is already set for InstrumentPlaceholderWidget: %2")
                                    .arg(chan)
                                    .arg(toString()),
                                LOGGER_LOCATION);
        return;
    }
    // Going from entry "1" to entry "3" arrives here as chan 2 with previous 0. The instrument is
    // told first, and m_channel moves to 2 even when no instrument was found, so the field keeps
    // following the box.
    const int previous = m_channel;
    if (checkInstrument())
        m_instrument->changeSelectedChannel(chan, previous);
    else
        Logger::instance().critical(
            QStringLiteral("Cannot change chan index properly - instrument instance is nullptr!"),
            LOGGER_LOCATION);
    m_channel = chan;
}

void InstrumentPlaceholderWidget::selectionChanged()
{
    PanelSettingsUtils::setPropertyToChildren(this, QStringLiteral("is_widget_selected_prop"), m_selected,
                                              false);
    QString text;
    // A selected placeholder with address A reads "Select A" and an unselected one hides its
    // address; a real instrument shows its address in both states.
    if (m_placeholder)
        text = m_selected ? tr("Select %1").arg(m_address) : tr("not selected");
    else
        text = m_address;
    m_ui->instrAddress_label->setText(text);
}

void InstrumentPlaceholderWidget::setDeleteButtonVisible()
{
    const bool visible = !m_placeholder && !m_primary;
    m_ui->deleteInstrument_widget->setVisible(visible);
    QHBoxLayout *title = m_ui->title_horizontalLayout;
    // The button's column takes a share of 1 only while it shows: 2, 1, 1, 1 with the button, 1,
    // 1, 1, 0 without. The title layout must hold four items for these indexes to fit.
    const int stretches[] = {visible ? 2 : 1, 1, 1, visible ? 1 : 0};
    for (int i = 0; i < 4; ++i)
        title->setStretch(i, stretches[i]);
}

bool InstrumentPlaceholderWidget::checkInstrument()
{
    // Looked up every time: the instrument behind an id may be released and replaced.
    m_instrument = InstrumentFactory::getInstrumentById(m_instrumentId);
    if (m_instrument)
        return true;
    // A negative id means that no instrument was assigned yet, which is normal and goes unlogged.
    if (m_instrumentId >= 0)
        Logger::instance().warning(QStringLiteral("Instr is nullptr for id: %1").arg(m_instrumentId),
                                   LOGGER_LOCATION);
    return false;
}
