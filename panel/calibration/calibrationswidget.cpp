/*
 * Builds the calibration panel in code, shows what the model signals and passes the operator's
 * clicks on to the model. The constructor creates the widgets, setup() wires the fixed ones, and
 * setModel() later connects both directions. Connection numbers double as positions in the button
 * list and port numbers as positions in the row list, so signals can address widgets directly.
 * During a run the measure button raises the model's collectSettings signal, non-zero progress
 * brings up the busy page, and the step and finish signals leave it again.
 */
#include "calibration/calibrationswidget.h"

#include "calibration/calibrationsmodel.h"
#include "calibration/radiobuttonwithstatus.h"
#include "logger.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A page's index is the number of pages added before it, so the calls must follow the order of
// ProcessPage. Adding the widgets to the layout makes the page their parent, which is why callers
// may create them without one.
QWidget *page(const QString &name, QStackedWidget *stack, const QList<QWidget *> &widgets)
{
    auto *widget = new QWidget(stack);
    widget->setObjectName(name);
    auto *layout = new QVBoxLayout(widget);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    stack->addWidget(widget);
    return widget;
}

} // namespace

CalibrationSwidget::CalibrationSwidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));

    auto *typeRow = new QHBoxLayout;
    // This text stands until calibrationStypeChanged brings a name.
    m_type = new QLabel(tr("two port full calibration"), this);
    m_type->setObjectName(QStringLiteral("calibrationType"));
    m_type->setMinimumHeight(20);
    m_port = new QComboBox(this);
    m_port->setObjectName(QStringLiteral("calibrationPort"));
    typeRow->addWidget(m_type);
    typeRow->addWidget(m_port);
    layout->addLayout(typeRow);

    auto *kitRow = new QHBoxLayout;
    m_kitLabel = new QLabel(tr("calibration kit"), this);
    m_kitLabel->setObjectName(QStringLiteral("calibrationKitLabel"));
    m_kit = new QLineEdit(this);
    m_kit->setObjectName(QStringLiteral("calibrationKit"));
    m_kit->setPlaceholderText(tr("select calibration kit"));
    m_selectKit = new QPushButton(tr("Select"), this);
    m_selectKit->setObjectName(QStringLiteral("calibrationSelectKit"));
    kitRow->addWidget(m_kitLabel);
    kitRow->addWidget(m_kit);
    kitRow->addWidget(m_selectKit);
    layout->addLayout(kitRow);

    auto *connections = new QGroupBox(tr("connections"), this);
    connections->setObjectName(QStringLiteral("connections"));
    connections->setMinimumHeight(153);
    auto *connectionsLayout = new QVBoxLayout(connections);
    // Positions in names and texts are connection numbers and must match
    // CalibrationConnectionType: 0 to 2 belong to port 1, 3 to 5 to port 2, and 6 is the through.
    // Position 4, for example, is the short at port 2.
    const char *names[] = {"XX_1", "KZ_1", "HC_1", "XX_2", "KZ_2", "HC_2", "KP"};
    const QString texts[] = {tr("open"),  tr("short"), tr("match"),  tr("open"),
                             tr("short"), tr("match"), tr("through")};
    const char *rowNames[] = {"port1widget", "port2widget", "throughWidget"};
    const QString rowTitles[] = {tr("port 1"), tr("port 2"), QString()};
    for (int port = 0; port < 3; ++port) {
        auto *rowWidget = new QWidget(connections);
        rowWidget->setObjectName(rowNames[port]);
        auto *rowLayout = new QHBoxLayout(rowWidget);
        if (!rowTitles[port].isEmpty())
            rowLayout->addWidget(new QLabel(rowTitles[port], rowWidget));
        else
            rowLayout->addSpacing(10);
        // Three connections per row, cut off at the seven that exist: row 1 takes 3, 4 and 5,
        // while row 2 would take 6 to 8 and gets only 6. Appending in this order makes the
        // position in m_buttons equal to the connection number.
        for (int c = port * 3; c < std::min(port * 3 + 3, 7); ++c) {
            auto *button = new RadioButtonWithStatus(rowWidget);
            button->setObjectName(names[c]);
            button->setText(texts[c]);
            rowLayout->addWidget(button);
            m_buttons.push_back(button);
        }
        rowLayout->addStretch();
        connectionsLayout->addWidget(rowWidget);
        m_rows.push_back(rowWidget);
    }
    m_buttons[0]->setChecked(true);
    layout->addWidget(connections);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_start = new QPushButton(tr("Start calibration"));
    m_start->setObjectName(QStringLiteral("startCalibration"));
    page(QStringLiteral("pageStart"), m_stack, {m_start});
    m_message = new QLabel(tr("Connect short to port 1"));
    m_message->setObjectName(QStringLiteral("connectionMessage"));
    m_next = new QPushButton(tr("Measure"));
    m_next->setObjectName(QStringLiteral("next"));
    page(QStringLiteral("pageStep"), m_stack, {m_message, m_next});
    auto *busyMessage = new QLabel(tr("Calibration process"));
    busyMessage->setObjectName(QStringLiteral("busyMessage"));
    m_busyIndicator = new QLabel;
    m_busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    page(QStringLiteral("pageProgress"), m_stack, {busyMessage, m_busyIndicator});
    // This page stays empty: Finish and Cancel lie below the stack, so changing the page does not
    // hide them.
    page(QStringLiteral("pageFinish"), m_stack, {});
    layout->addWidget(m_stack);

    auto *finishRow = new QHBoxLayout;
    finishRow->addStretch();
    m_ok = new QPushButton(tr("Finish"), this);
    m_ok->setObjectName(QStringLiteral("calibrationOk"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("calibrationCancel"));
    finishRow->addWidget(m_ok);
    finishRow->addWidget(m_cancel);
    layout->addLayout(finishRow);
    layout->addStretch();
    // Comes last because it uses the buttons, the group box and the busy label created above.
    setup();
}

void CalibrationSwidget::setup()
{
    // Cancel appears with the first press of Measure, Finish only after the last step and if the
    // model allows it.
    m_ok->hide();
    m_cancel->hide();
    m_busy = new QMovie(QStringLiteral(":/icons/busy-indicator.gif"), QByteArray(), m_busyIndicator);
    m_busy->setScaledSize(QSize(24, 24));
    m_busyIndicator->setMovie(m_busy);
    // Radio buttons exclude each other on their own only among siblings. These sit in three row
    // widgets, so without a common group one button per row could be checked.
    auto *group = new QButtonGroup(findChild<QGroupBox *>(QStringLiteral("connections")));
    group->setExclusive(true);
    for (RadioButtonWithStatus *button : m_buttons) {
        group->addButton(button);
        // clicked is emitted for the operator's action but not for setChecked(), so a selection
        // coming from the model is not sent back to it.
        connect(button, &QRadioButton::clicked, this, &CalibrationSwidget::onConnectionClicked);
    }
    // Passed on as the panel's own signal; the panel opens no kit dialog itself.
    connect(m_selectKit, &QPushButton::clicked, this, &CalibrationSwidget::selectKit);
    connect(m_next, &QPushButton::clicked, this, &CalibrationSwidget::onStartCalibrationStep);
    connect(m_start, &QPushButton::clicked, this, &CalibrationSwidget::onStartCalibration);
}

void CalibrationSwidget::writeLog(const QString &text)
{
    Logger::instance().log(text);
}

// Reads no state from the model: kind, kit name and buttons are filled by signals it emits
// afterwards, so the model should be attached before it is set up. A null model leaves the panel
// usable but without effect on a calibration.
void CalibrationSwidget::setModel(CalibrationSmodel *model)
{
    m_model = model;
    if (!model)
        return;
    connect(model, &CalibrationSmodel::calibrationStypeChanged, this,
            &CalibrationSwidget::onCalibrationStypeChanged);
    connect(model, &CalibrationSmodel::calibrationKitNameChanged, this,
            &CalibrationSwidget::onCalibrationKitNameChanged);
    connect(model, &CalibrationSmodel::calibrationStepFinished, this,
            &CalibrationSwidget::onCalibrationStepFinished);
    connect(model, &CalibrationSmodel::currentConnectionChanged, this,
            &CalibrationSwidget::onCurrentConnectionChanged);
    connect(model, &CalibrationSmodel::disableConnections, this, &CalibrationSwidget::onDisableConnections);
    connect(model, &CalibrationSmodel::enableConnection, this, &CalibrationSwidget::onEnableConnection);
    connect(model, &CalibrationSmodel::progressChanged, this, &CalibrationSwidget::onProgressChanged);
    // The combo box index goes to the model unchanged, including the -1 that clearing a filled
    // list produces.
    connect(m_port, qOverload<int>(&QComboBox::currentIndexChanged), model,
            &CalibrationSmodel::onCalibrationStypeCnaged);
    connect(m_ok, &QPushButton::clicked, model, &CalibrationSmodel::onFinish);
    connect(m_cancel, &QPushButton::clicked, model, &CalibrationSmodel::onCancel);
    connect(model, &CalibrationSmodel::calibrationFinished, this, &CalibrationSwidget::onCalibrationFinished);
    connect(model, &CalibrationSmodel::lastCalibrationStepFinished, this,
            &CalibrationSwidget::onLastCalibrationStepFinished);
    connect(model, &CalibrationSmodel::switchCalibrationKit, this,
            &CalibrationSwidget::onSwitchCalibrationKit);
}

// Pages are switched here so that the prompt and the animation follow them: entering the step page
// fetches the prompt anew, and the animation runs only on the progress page. Starting a movie that
// already runs does nothing, so repeated progress signals do not restart it.
void CalibrationSwidget::setProcessPage(ProcessPage page)
{
    m_stack->setCurrentIndex(page);
    if (page == StepPage)
        setConnectionMessage();
    if (page == ProgressPage)
        m_busy->start();
    else
        m_busy->stop();
}

void CalibrationSwidget::setConnectionMessage()
{
    if (m_model)
        m_message->setText(m_model->currentConnectionMessage());
}

// CalibrationConnectionNone is 7, one past the last button, so the range check drops it without a
// special case.
void CalibrationSwidget::setButtonStatus(CalibrationConnectionType connection, bool done)
{
    if (connection >= 0 && connection < static_cast<int>(m_buttons.size()))
        m_buttons[connection]->setStatus(done);
}

void CalibrationSwidget::setButtonChecked(CalibrationConnectionType connection, bool checked)
{
    if (connection >= 0 && connection < static_cast<int>(m_buttons.size()))
        m_buttons[connection]->setChecked(checked);
}

void CalibrationSwidget::onCalibrationStypeChanged(const QString &name)
{
    m_type->setText(name);
    setCalibrationDetails();
}

// Refills the direction list for the current kind and makes sure the model learns the resulting
// choice, either through the combo box signal or by a direct call.
void CalibrationSwidget::setCalibrationDetails()
{
    if (!m_model)
        return;
    m_port->clear();
    const QStringList details = m_model->calibrationTypeDetails();
    if (details.isEmpty()) {
        m_port->hide();
        // Clearing a list that was already empty emits no index change, so the model is told
        // directly that there is no direction.
        m_model->onCalibrationStypeCnaged(-1);
        return;
    }
    m_port->show();
    // Inserting into an empty combo box selects the first entry. That emits index 0 to the model,
    // so the first direction becomes the choice without a click.
    m_port->insertItems(0, details);
}

void CalibrationSwidget::onCalibrationKitNameChanged(const QString &name)
{
    m_kit->setText(name);
}

// Zero means that no measurement is in progress: a value of 10 shows the busy page, 0 the finish
// page.
void CalibrationSwidget::onProgressChanged(int value)
{
    setProcessPage(value == 0 ? FinishPage : ProgressPage);
}

// The done mark goes to the connection the model reports as current while this slot runs; with
// none current no button changes. A step that did not pass clears its mark.
void CalibrationSwidget::onCalibrationStepFinished(CalibrationConnectionState state)
{
    if (m_model)
        setButtonStatus(m_model->currentConnection(), state == CalibrationConnectionPassed);
    setProcessPage(StepPage);
}

// With no current step the checked button and the page stay as they are.
void CalibrationSwidget::onCurrentConnectionChanged(CalibrationConnectionType connection)
{
    if (connection == CalibrationConnectionNone)
        return;
    setButtonChecked(connection, true);
    setProcessPage(StepPage);
}

// Clears the panel for a new set of steps: done marks are removed along with the buttons, and
// enableConnection then brings back the ones needed.
void CalibrationSwidget::onDisableConnections()
{
    for (QWidget *row : m_rows)
        row->hide();
    for (RadioButtonWithStatus *button : m_buttons) {
        button->hide();
        button->setStatus(false);
    }
    m_ok->hide();
    m_cancel->hide();
}

// The row has to be shown too, since a button inside a hidden row stays invisible. Connection 4
// with port 1 shows the short button and the second row.
void CalibrationSwidget::onEnableConnection(CalibrationConnectionType connection,
                                            CalibrationConnectionTypePort port)
{
    if (connection >= 0 && connection < static_cast<int>(m_buttons.size()))
        m_buttons[connection]->show();
    if (port >= 0 && port < static_cast<int>(m_rows.size()))
        m_rows[port]->show();
}

void CalibrationSwidget::onLastCalibrationStepFinished()
{
    m_ok->setVisible(m_model && m_model->finishButtonEnabled());
    setProcessPage(FinishPage);
}

// The start page is set last: a currentConnectionChanged signal emitted during the reset would
// otherwise leave the step page showing.
void CalibrationSwidget::onCalibrationFinished()
{
    if (m_model)
        m_model->resetConnections();
    m_ok->hide();
    m_cancel->hide();
    setProcessPage(StartPage);
}

void CalibrationSwidget::onSwitchCalibrationKit(bool show)
{
    m_kit->setVisible(show);
    m_kitLabel->setVisible(show);
    m_selectKit->setVisible(show);
}

// The position of the sending button is the connection number. The model is told first, so that
// the prompt fetched for the step page can belong to the new selection.
void CalibrationSwidget::onConnectionClicked(bool)
{
    for (std::size_t c = 0; c < m_buttons.size(); ++c) {
        if (m_buttons[c] == sender()) {
            if (m_model)
                m_model->selectConnection(static_cast<CalibrationConnectionType>(c));
            setProcessPage(StepPage);
            return;
        }
    }
}

// The panel holds no measurement settings and starts no run here; it raises the model's signal for
// whoever supplies them.
void CalibrationSwidget::onStartCalibrationStep()
{
    m_cancel->show();
    if (m_model)
        emit m_model->collectSettings();
}

// Only opens the step page; measuring waits for the Measure button.
void CalibrationSwidget::onStartCalibration()
{
    setProcessPage(StepPage);
}
