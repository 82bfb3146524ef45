/*
 * Runs the start/stop, pause and apply buttons of a calibration. Clicks on them go out as signals,
 * and the running state changes only when onCalibrationStarted and onCalibrationFinished are
 * called, so whoever does the run must report both. Button texts are built from the current
 * calibration type, and the apply button also depends on whether a finished run left a table to
 * apply.
 */
#include "calibration/calibrationpaneldrivewidget.h"

#include "base/iconprovider.h"
#include "calibration/calibrationtypename.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

CalibrationPanelDriveWidget::CalibrationPanelDriveWidget(CalibrationType type, QWidget *parent)
    : QWidget(parent), m_calibrate(new QPushButton(tr("Start calibration"), this)),
      m_pause(new QPushButton(this)), m_apply(new QPushButton(tr("Apply calibration"), this)), m_type(type)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CalibrationPanelDriveWidget"));
    m_calibrate->setObjectName(QStringLiteral("calibrate_pushButton"));
    m_pause->setObjectName(QStringLiteral("pause_pushButton"));
    m_apply->setObjectName(QStringLiteral("applyCalibration_pushButton"));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row1 = new QHBoxLayout;
    row1->setObjectName(QStringLiteral("horizontalLayout"));
    row1->addWidget(m_calibrate, 10);
    row1->addWidget(m_pause, 1);
    auto *row2 = new QHBoxLayout;
    row2->setObjectName(QStringLiteral("horizontalLayout_2"));
    row2->addWidget(m_apply, 1);
    layout->addLayout(row1);
    layout->addLayout(row2);
    layout->addItem(new QSpacerItem(20, 65, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_pause->setCheckable(true);
    m_pause->hide();
    // Checked (running) shows the pause image, unchecked (paused) the play image.
    QIcon pauseIcon = IconProvider::instance()->getIcon(QStringLiteral("calibration_play.svg"),
                                                        QStringLiteral("calibration_pause.svg"));
    // An icon without sizes has nothing to draw, so the style's own pixmaps stand in, with the
    // same mapping: Off is play, On is pause.
    if (pauseIcon.availableSizes().isEmpty()) {
        pauseIcon = QIcon();
        pauseIcon.addPixmap(style()->standardPixmap(QStyle::SP_MediaPlay), QIcon::Normal, QIcon::Off);
        pauseIcon.addPixmap(style()->standardPixmap(QStyle::SP_MediaPause), QIcon::Normal, QIcon::On);
    }
    m_pause->setIcon(pauseIcon);
    m_pause->setToolTip(withType(QT_TR_NOOP("Pause %1")));
    m_apply->setEnabled(false);
    m_apply->setToolTip(tr("Calibration's not done yet"));
    m_calibrate->setEnabled(false);
    m_calibrate->setToolTip(tr("Generator is not chosen"));
    m_calibrate->setText(withType(QT_TR_NOOP("Start %1")));

    connect(m_apply, &QPushButton::clicked, this, &CalibrationPanelDriveWidget::onApplyClicked);
    connect(m_calibrate, &QPushButton::clicked, this, &CalibrationPanelDriveWidget::onCalibrateClicked);
    connect(m_pause, &QPushButton::clicked, this, &CalibrationPanelDriveWidget::onPauseClicked);
    // Nobody can be connected to the new object yet, so the calibrationTypeChanged emitted in here
    // reaches no outside listener.
    onCalibrationTypeChanged(type);
}

// Takes a literal marked with QT_TR_NOOP, translates it at run time and puts the lower-cased
// accusative type name in place of %1. It reads m_type, so that must be set first.
QString CalibrationPanelDriveWidget::withType(const char *text) const
{
    return tr(text).arg(CalibrationTypeName(m_type, CalibrationTypeAccusative).toLower());
}

void CalibrationPanelDriveWidget::onApplyClicked()
{
    m_apply->setEnabled(false);
    m_apply->setToolTip(tr("Calibration's not done yet"));
    // Cleared before the signal goes out, so a directly connected slot that calls
    // onTableNotApplied can offer the table again without being overwritten here.
    m_applyAvailable = false;
    emit applyCalibrationClicked();
}

void CalibrationPanelDriveWidget::onCalibrateClicked()
{
    // The click doesn't flip m_running; until the start is reported, another click asks for a
    // start again.
    if (!m_running) {
        emit startCalibrationClicked(m_type);
        m_calibrate->setToolTip(withType(QT_TR_NOOP("Stop %1")));
    } else {
        emit stopCalibrationClicked();
        m_calibrate->setToolTip(withType(QT_TR_NOOP("Start %1")));
    }
}

void CalibrationPanelDriveWidget::onPauseClicked()
{
    // Qt has already toggled the checkable button by now, so its state is set outright from
    // m_paused. In a running calibration m_paused is false: the button ends unchecked with the
    // play image and a "Resume" tooltip, then m_paused becomes true.
    if (m_paused) {
        m_pause->setChecked(true);
        m_pause->setToolTip(withType(QT_TR_NOOP("Pause %1")));
    } else {
        m_pause->setChecked(false);
        m_pause->setToolTip(withType(QT_TR_NOOP("Resume %1")));
    }
    m_paused = !m_paused;
    emit pauseCalibrationClicked();
}

void CalibrationPanelDriveWidget::onCalibrationTypeChanged(CalibrationType type)
{
    m_type = type;
    m_calibrate->setText(withType(QT_TR_NOOP("Start %1")));
    m_pause->setToolTip(withType(QT_TR_NOOP("Pause %1")));
    // m_applyAvailable outlives a change of type: switching away from Calibration disables the
    // button, and switching back enables it again for the same table.
    if (m_applyAvailable)
        m_apply->setEnabled(type == CalibrationType::Calibration);
    emit calibrationTypeChanged(type);
}

void CalibrationPanelDriveWidget::onCalibrationStarted()
{
    m_running = true;
    m_applyAvailable = false;
    m_apply->setEnabled(false);
    m_apply->setToolTip(tr("Calibration's not done yet"));
    m_calibrate->setText(withType(QT_TR_NOOP("Stop %1")));
    // setChecked doesn't emit clicked, so this shows the pause image without sending a pause
    // request.
    m_pause->setChecked(true);
    m_pause->show();
}

// A table is offered even when ok is false; ok only picks the tooltip when there is no table.
void CalibrationPanelDriveWidget::onCalibrationFinished(bool ok, bool tableToApply)
{
    m_running = false;
    m_calibrate->setText(withType(QT_TR_NOOP("Start %1")));
    m_pause->hide();
    m_pause->setChecked(false);
    // A run stopped while paused would otherwise make the next run's first pause click act as a
    // resume.
    m_paused = false;
    m_applyAvailable = tableToApply;
    m_apply->setEnabled(tableToApply && m_type == CalibrationType::Calibration);
    if (tableToApply)
        m_apply->setToolTip(tr("Apply calibration results"));
    else
        m_apply->setToolTip(ok ? tr("Calibration's not done yet") : tr("Calibration finished with error"));
}

// Reverses onApplyClicked, leaving the run state untouched.
void CalibrationPanelDriveWidget::onTableNotApplied()
{
    m_applyAvailable = true;
    m_apply->setEnabled(m_type == CalibrationType::Calibration);
    m_apply->setToolTip(tr("Apply calibration results"));
}

void CalibrationPanelDriveWidget::onGeneratorChosen(const QString &, bool ok)
{
    m_calibrate->setEnabled(ok);
    m_calibrate->setToolTip(ok ? withType(QT_TR_NOOP("Start %1")) : tr("Generator is not chosen"));
}
