/*
 * Keeps one parameter id in step with two combos, one for the name and one for the scale.
 * setParamId() stores the id and can refill the combos from what the creation widget offers; a
 * choice by the operator goes the other way, through the controller back to an id. Names are
 * filled before scales, because the scales on offer depend on the name shown.
 */
#include "plots/trace_creation_unfolded_widget.h"

#include "engine/parameterscalecontroller.h"
#include "plots/trace_creation_widget.h"
#include "ui_trace_creation_unfolded_widget.h"

#include <QSignalBlocker>

TraceCreationUnfoldedWidget::TraceCreationUnfoldedWidget() : m_ui(new Ui_TraceCreationUnfoldedWidget)
{
    m_ui->setupUi(this);
    setParamId(QString(), true, QStringList());
}

TraceCreationUnfoldedWidget::TraceCreationUnfoldedWidget(const QString &paramId,
                                                         TraceCreationWidget *creationWidget)
    : QWidget(creationWidget), m_ui(new Ui_TraceCreationUnfoldedWidget), m_creationWidget(creationWidget)
{
    m_ui->setupUi(this);
    setParamId(paramId, true, QStringList());
}

TraceCreationUnfoldedWidget::~TraceCreationUnfoldedWidget()
{
    delete m_ui;
}

// Takes a creation widget once: a row that has one refuses another and returns false. The combos
// are not filled here but by the next setParamId() with setupWidgets true.
bool TraceCreationUnfoldedWidget::setCreationWidget(TraceCreationWidget *creationWidget)
{
    if (m_creationWidget)
        return false;
    m_creationWidget = creationWidget;
    setParent(creationWidget);
    return true;
}

QComboBox *TraceCreationUnfoldedWidget::nameCombo() const
{
    return m_ui->paramName_comboBox;
}

QComboBox *TraceCreationUnfoldedWidget::scaleCombo() const
{
    return m_ui->scaleName_comboBox;
}

void TraceCreationUnfoldedWidget::setParamId(const QString &paramId, bool setupWidgets,
                                             const QStringList &names)
{
    // The old id moves here on each call, also when the id stays the same, so a second call with
    // the same id loses the one before it.
    m_previousParamId = m_paramId;
    m_paramId = paramId;
    if (setupWidgets)
        this->setupWidgets(names);
}

QString TraceCreationUnfoldedWidget::paramName() const
{
    return m_ui->paramName_comboBox->currentText();
}

QString TraceCreationUnfoldedWidget::scaleName() const
{
    return m_ui->scaleName_comboBox->currentText();
}

void TraceCreationUnfoldedWidget::setupWidgets(const QStringList &names)
{
    // Done once, because a second connect() would make one click or choice run its slot twice.
    if (m_firstSetup) {
        m_firstSetup = false;
        connect(m_ui->appendTrace_pushButton, &QPushButton::clicked, this,
                &TraceCreationUnfoldedWidget::appendTrace);
        for (QComboBox *combo : {m_ui->paramName_comboBox, m_ui->scaleName_comboBox}) {
            connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &TraceCreationUnfoldedWidget::onUnfoldedComboIndexChanged);
            combo->setMinimumHeight(m_ui->appendTrace_pushButton->sizeHint().height());
        }
        m_ui->appendTrace_pushButton->setToolTip(tr("Append parameter trace"));
        m_ui->paramName_comboBox->setToolTip(tr("Choose parameter name to append"));
        m_ui->scaleName_comboBox->setToolTip(tr("Choose scale for a parameter"));
    }
    if (!m_creationWidget)
        return;
    ParameterScaleController *controller = m_creationWidget->scaleController();
    const QStringList nameList =
        names.isEmpty() ? m_creationWidget->availableParamsNamesList(TraceCreationWidget::Ascending) : names;
    const QString name = controller ? controller->getParamName(m_paramId) : QString();
    setupCombo(m_ui->paramName_comboBox, nameList, nameList.indexOf(name));
    // Goes by the name the combo shows now, which differs from the id's own name when that one is
    // not in nameList.
    const QStringList scales = m_creationWidget->availableParamsScalesList(
        m_ui->paramName_comboBox->currentText(), true, TraceCreationWidget::Ascending);
    const QString scale = controller ? controller->getScaleName(m_paramId) : QString();
    setupCombo(m_ui->scaleName_comboBox, scales, scales.indexOf(scale));
}

void TraceCreationUnfoldedWidget::setupCombo(QComboBox *combo, const QStringList &items, int index)
{
    // With signals blocked, filling a combo does not count as a choice by the operator and does
    // not lead back into setParamId().
    const QSignalBlocker blocker(combo);
    // The last list is remembered, so an unchanged one is not refilled and the choice stands. An
    // empty list leaves the old entries.
    if (!items.isEmpty() && items != m_comboItems.value(combo)) {
        combo->clear();
        combo->addItems(items);
        m_comboItems.insert(combo, items);
    }
    if (index >= 0)
        combo->setCurrentIndex(index);
}

QString TraceCreationUnfoldedWidget::idOfChoice() const
{
    if (!m_creationWidget || !m_creationWidget->scaleController())
        return QString();
    return m_creationWidget->scaleController()->getParamId(paramName(), scaleName());
}

void TraceCreationUnfoldedWidget::appendTrace()
{
    // Hidden before the signal, since a handler that offers new parameters at once may show this
    // row again; hiding afterwards would undo that.
    hide();
    emit addTraceClicked(idOfChoice());
}

void TraceCreationUnfoldedWidget::onUnfoldedComboIndexChanged(int index)
{
    // A new name changes the scales on offer; a new scale only the id.
    const bool nameChanged = sender() == m_ui->paramName_comboBox;
    if (nameChanged && m_creationWidget && m_creationWidget->scaleController()) {
        // The name alone decides: keep the scale when the new name offers it.
        const QStringList scales =
            m_creationWidget->availableParamsScalesList(paramName(), true, TraceCreationWidget::Ascending);
        // With B shown, a new name offering A and C takes A, the first in ascending order; one
        // offering B and C keeps B. No scales at all give an empty string.
        const QString scale = scales.contains(scaleName()) ? scaleName() : scales.value(0);
        setParamId(m_creationWidget->scaleController()->getParamId(paramName(), scale), true, QStringList());
    } else {
        setParamId(idOfChoice(), nameChanged, QStringList());
    }
    // Sent after setParamId(), so that receivers can read both the new id and the previous one.
    emit unfoldedComboBoxIndexChanged(index);
}
