/*
 * Shows a check box per channel, in rows, and keeps the checked set in step with the model in both
 * directions. setEnabledChannels() takes a list, and setupSwitches() rebuilds the boxes if the
 * channel count has changed, then sets their checks and colours. A click goes the other way:
 * onSwitchToggled() edits m_enabledChannels and hands it to the model. Channels count from 1 and
 * stand in m_switches in order, so channel 3 is at index 2. setModel() has to come first, since
 * without a model no boxes are made.
 */
#include "controls/enabledchanswitchwidget.h"

#include "controls/enabledchanselectioncheckbox.h"
#include "engine/instrumentmodel.h"
#include "logger.h"
#include "panelsettingsutils.h"
#include "ui_activechannelswitcherwidget.h"

#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int switchSpacing = 4;
}

EnabledChanSwitchWidget::EnabledChanSwitchWidget(QWidget *parent)
    : QWidget(parent), m_ui(new Ui_ActiveChannelSwitcherWidget)
{
    m_ui->setupUi(this);
}

EnabledChanSwitchWidget::~EnabledChanSwitchWidget()
{
    // The Ui object is no QObject child, so it is deleted by hand; the widgets it set up go with
    // this widget.
    delete m_ui;
}

void EnabledChanSwitchWidget::setModel(InstrumentModel *model)
{
    m_model = model;
    if (!model)
        return;
    // Unique connections keep a repeated setModel() with the same model from doubling the calls.
    connect(model, &InstrumentModel::updateModel, this, &EnabledChanSwitchWidget::onUpdateModel,
            Qt::UniqueConnection);
    connect(model, &InstrumentModel::activeChannelChanged, this,
            &EnabledChanSwitchWidget::onActiveChannelChanged, Qt::UniqueConnection);
    connect(model, &InstrumentModel::enabledChannelsChanged, this,
            &EnabledChanSwitchWidget::onEnabledChannelsChanged, Qt::UniqueConnection);
    setEnabledChannels(model->enabledChannels());
}

void EnabledChanSwitchWidget::modelUpdated()
{
    if (m_model)
        setEnabledChannels(m_model->enabledChannels());
}

void EnabledChanSwitchWidget::setEnabledChannels(QList<int> channels)
{
    m_enabledChannels = std::move(channels);
    setupSwitches();
}

const QList<EnabledChanSelectionCheckBox *> &EnabledChanSwitchWidget::switches() const
{
    return m_switches;
}

QList<int> EnabledChanSwitchWidget::rowSizes() const
{
    QList<int> sizes;
    // Layout items that hold no widget, such as spacers, give no entry.
    for (int i = 0; i < m_ui->verticalLayout_2->count(); ++i) {
        if (QWidget *row = m_ui->verticalLayout_2->itemAt(i)->widget())
            sizes.append(row->findChildren<EnabledChanSelectionCheckBox *>().size());
    }
    return sizes;
}

void EnabledChanSwitchWidget::setupSwitches()
{
    if (!m_model) {
        Logger::instance().critical("Model ain't set", LOGGER_LOCATION);
        return;
    }
    const int count = static_cast<int>(m_model->channelCount());
    if (m_switches.size() != count) {
        clearSwitches();
        createSwitches();
    }
    for (int channel = 1; channel <= m_switches.size(); ++channel) {
        EnabledChanSelectionCheckBox *box = m_switches.at(channel - 1);
        box->setChecked(m_enabledChannels.contains(channel));
        box->setChannelColor(m_model->channelColor(channel));
    }
}

QList<int> EnabledChanSwitchWidget::switchRowSizes(int channelCount)
{
    QList<int> sizes;
    // Without channels rows would be 0, and the second division below would divide by it.
    if (channelCount <= 0)
        return sizes;
    // The casts to double matter: an integer division would round down before ceil() saw the
    // fraction. If maxSwitchesPerRow were 8, 17 channels would take 3 rows with a share of 6,
    // giving 6, 6 and 5 rather than 8, 8 and 1.
    const int rows = static_cast<int>(std::ceil(channelCount / static_cast<double>(maxSwitchesPerRow)));
    const int perRow = static_cast<int>(std::ceil(channelCount / static_cast<double>(rows)));
    for (int made = 0; made < channelCount; made += perRow)
        sizes.append(std::min(perRow, channelCount - made));
    return sizes;
}

void EnabledChanSwitchWidget::createSwitches()
{
    const int count = static_cast<int>(m_model->channelCount());
    const QList<int> rows = switchRowSizes(count);
    // Every row is offered the full share; the last one stops at the last channel.
    const int perRow = rows.isEmpty() ? 0 : rows.first();
    for (int row = 0; row < rows.size(); ++row)
        m_ui->verticalLayout_2->addWidget(createWidgetWithSwitches(perRow));
}

QWidget *EnabledChanSwitchWidget::createWidgetWithSwitches(int count)
{
    const int channelCount = static_cast<int>(m_model->channelCount());
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(switchSpacing);
    layout->addStretch(1);
    // Numbering goes on from the boxes already made: with 6 in m_switches this row begins at
    // channel 7. It is read before the loop, as each append() changes the size.
    const int made = m_switches.size();
    for (int i = 1; i <= count; ++i) {
        const int channel = made + i;
        if (channel > channelCount)
            break;
        auto *box = new EnabledChanSelectionCheckBox(channel, row);
        box->setChannelColor(m_model->channelColor(channel));
        // clicked, unlike toggled, is not emitted by setChecked(), so setting the boxes from the
        // model does not come back as an edit.
        connect(box, &QAbstractButton::clicked, this, &EnabledChanSwitchWidget::onSwitchToggled);
        // Made after the colour was set, so the model's own colour is not sent back.
        connect(box, &EnabledChanSelectionCheckBox::channelColorChanged, m_model,
                &InstrumentModel::onChannelColorChanged);
        m_switches.append(box);
        layout->addWidget(box, 1);
    }
    layout->addStretch(1);
    return row;
}

void EnabledChanSwitchWidget::clearSwitches()
{
    // The rows are noted first, while the layout can still be asked for them.
    QList<QWidget *> rows;
    for (int i = 0; i < m_ui->verticalLayout_2->count(); ++i) {
        if (QWidget *row = m_ui->verticalLayout_2->itemAt(i)->widget())
            rows.append(row);
    }
    PanelSettingsUtils::clearLayout(m_ui->verticalLayout_2);
    for (EnabledChanSelectionCheckBox *box : qAsConst(m_switches)) {
        // Taken out of its row so that the row's deletion does not reach it; deleteLater() waits
        // for the event loop, so a box still handling its own signal is not destroyed under it.
        box->setParent(nullptr);
        box->deleteLater();
    }
    m_switches.clear();
    for (QWidget *row : qAsConst(rows))
        row->deleteLater();
}

void EnabledChanSwitchWidget::onSwitchToggled(bool checked)
{
    if (!m_model) {
        Logger::instance().warning("InstrumentModel ain't set", LOGGER_LOCATION);
        return;
    }
    // One slot serves all the boxes, and sender() tells which was clicked; the cast gives null for
    // any other kind of sender.
    auto *box = qobject_cast<EnabledChanSelectionCheckBox *>(sender());
    if (!box) {
        Logger::instance().critical("CheckBox is nullptr!", LOGGER_LOCATION);
        return;
    }
    const int channel = box->channel();
    // Decided before m_enabledChannels is touched, so a refused click changes neither the list nor
    // the model.
    if (channel == m_model->activeChannel() && !checked) {
        // The active channel cannot be switched off.
        box->setChecked(true);
        return;
    }
    if (checked && !m_enabledChannels.contains(channel))
        m_enabledChannels.append(channel);
    else if (!checked)
        m_enabledChannels.removeAll(channel);
    // The own list is already up to date here, so an enabledChannelsChanged() that brings the same
    // channels back finds nothing to do.
    m_model->setEnabledChannels(m_enabledChannels);
}

void EnabledChanSwitchWidget::onActiveChannelChanged()
{
    if (!m_model) {
        Logger::instance().warning("InstrumentModel ain't set", LOGGER_LOCATION);
        return;
    }
    const int active = m_model->activeChannel();
    // Before its first configuration the model has no active channel (-1).
    if (active < 1)
        return;
    // An active channel has to be enabled as well. With 1 and 2 enabled, active channel 3 makes
    // the list 1, 2, 3 and the model is told; active channel 2 changes nothing and is not sent.
    const bool grew = !m_enabledChannels.contains(active);
    if (grew)
        m_enabledChannels.append(active);
    if (active <= m_switches.size())
        m_switches.at(active - 1)->setChecked(true);
    else
        Logger::instance().critical(QString("CheckBox is nullptr for activeChan %1").arg(active),
                                    LOGGER_LOCATION);
    if (grew)
        m_model->setEnabledChannels(m_enabledChannels);
}

void EnabledChanSwitchWidget::onEnabledChannelsChanged()
{
    if (!m_model)
        return;
    QList<int> channels = m_model->enabledChannels();
    // Order does not count: 3, 1 and 1, 3 are the same set once sorted. Lists of different length
    // differ anyway and need no sorting.
    if (channels.size() == m_enabledChannels.size()) {
        std::sort(channels.begin(), channels.end());
        std::sort(m_enabledChannels.begin(), m_enabledChannels.end());
    }
    if (channels != m_enabledChannels)
        setEnabledChannels(std::move(channels));
}

void EnabledChanSwitchWidget::onUpdateModel()
{
    if (!m_model) {
        Logger::instance().warning("InstrumentModel ain't set", LOGGER_LOCATION);
        return;
    }
    // Applied without comparing, so a changed channel count or colour is picked up even when the
    // enabled channels are the same.
    setEnabledChannels(m_model->enabledChannels());
}
