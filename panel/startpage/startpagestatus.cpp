/*
 * Drives three widgets it is handed and keeps little state of its own: the page counts as busy
 * while the movie runs, and a step counts as offered while the button is not hidden. startBusy and
 * stopBusy bracket a step and overwrite the status line. Between steps, tellWhatAnEmptySchemeNeeds
 * may put its hint there, and m_emptySchemeHintShown records that the text on the line is that
 * hint, so that other texts are left alone.
 */
#include "startpage/startpagestatus.h"

#include "startpage/instrumentselectionwidget.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSize>

#include <utility>

namespace {

const QSize busyMovieSize(16, 16);

} // namespace

StartPageStatus::StartPageStatus(QLabel *busyMark, QLabel *statusLine, QPushButton *action,
                                 std::function<bool()> schemeIsEmpty)
    : m_busyMark(busyMark), m_statusLine(statusLine), m_action(action),
      m_schemeIsEmpty(std::move(schemeIsEmpty)),
      m_busyMovie(new QMovie(QStringLiteral(":/icons/busy-indicator.gif")))
{
    m_busyMovie->setScaledSize(busyMovieSize);
    m_busyMark->setMovie(m_busyMovie);
}

StartPageStatus::~StartPageStatus()
{
    // The movie has no parent and QLabel does not take ownership of it, so it is released here.
    m_busyMovie->deleteLater();
}

void StartPageStatus::startBusy(const QString &text)
{
    m_busyMark->show();
    m_busyMovie->start();
    // stopBusy does not bring the button back; a step to follow has to be offered again.
    offerNothing();
    m_statusLine->setText(text);
    m_emptySchemeHintShown = false;
}

void StartPageStatus::stopBusy(const QString &text)
{
    m_busyMark->hide();
    m_busyMovie->stop();
    m_statusLine->setText(text);
    m_emptySchemeHintShown = false;
}

bool StartPageStatus::isBusy() const
{
    return m_busyMovie->state() == QMovie::Running;
}

void StartPageStatus::paintBusy()
{
    m_busyMark->repaint();
    m_statusLine->repaint();
}

void StartPageStatus::offer(const QString &caption, std::function<void()> step)
{
    m_action->setText(caption);
    // Drops the step offered before, or one click would run both. It cuts every connection from
    // the button's signals, including those made elsewhere.
    m_action->disconnect();
    // The button is the context object, so the connection can outlive this object; whatever step
    // captures must stay valid as long.
    QObject::connect(m_action, &QPushButton::clicked, m_action, [step = std::move(step)] { step(); });
    m_action->show();
}

void StartPageStatus::offerNothing()
{
    m_action->hide();
}

// "Done" is offered only for a scheme with instruments on it: on an empty one the status
// says what the operator can do instead of announcing a scheme ready to proceed with.
void StartPageStatus::tellWhatAnEmptySchemeNeeds()
{
    if (isBusy())
        return;
    // isHidden rather than isVisible: a button offered on a page not yet shown is not visible, but
    // it is not hidden either.
    const bool actionOffered = !m_action->isHidden();
    const bool empty = !actionOffered && m_schemeIsEmpty();
    if (empty) {
        m_statusLine->setText(
            InstrumentSelectionWidget::tr("The scheme is empty: place a found instrument on it to proceed"));
        m_emptySchemeHintShown = true;
    } else if (std::exchange(m_emptySchemeHintShown, false)) {
        m_statusLine->setText(
            actionOffered ? InstrumentSelectionWidget::tr("Instrument scheme is ready, you may proceed")
                          : QString());
    }
}
