#pragma once

// The operator's part on the main window's calibration page: the run's range typed into the
// settings panel, and the answers to the questions the window asks before it closes.
#include "calibration/calibrationpanelsettingswidget.h"
#include "controls/doublespinbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>

// Own values instead of the defaults: the range of the run.
inline void typeCalibrationRange(CalibrationPanelSettingsWidget *settings, double start, double stop,
                                 double step)
{
    settings->useDefaultsBox()->setChecked(false);
    const std::pair<const char *, double> values[] = {
        {"startFrequency", start}, {"stopFrequency", stop}, {"step", step}};
    for (const auto &value : values)
        settings->findChild<DoubleSpinBox *>(value.first)->setValue(value.second);
}

// Plays the operator at each question box the close shows: answer names the button to press
// for a box's text (none: the box stays open); each box shown is counted once.
class CloseQuestionScript : public QObject
{
public:
    using Answer = std::function<QString(const QString &text)>;
    explicit CloseQuestionScript(Answer answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &CloseQuestionScript::look);
        m_timer.start();
    }
    // Presses the button of that text in every box.
    explicit CloseQuestionScript(const QString &button)
        : CloseQuestionScript([button](const QString &) { return button; })
    {
    }
    QStringList texts() const { return m_texts; }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box != m_shown) {
            m_shown = box;
            m_texts << box->text();
        }
        const QString button = m_answer(box->text());
        for (QAbstractButton *candidate : box->buttons()) {
            if (!button.isEmpty() && candidate->text() == button) {
                candidate->click();
                return;
            }
        }
    }

    QTimer m_timer;
    Answer m_answer;
    QPointer<QMessageBox> m_shown;
    QStringList m_texts;
};
