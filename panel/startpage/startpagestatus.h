#pragma once

#include <QString>

#include <functional>

class QLabel;
class QMovie;
class QPushButton;

// What the start page shows of its state: the busy mark while a step of it runs, the status
// line, and the one step offered next on the action button ("Done", "Back"). On a page whose
// scheme is empty the status line says what the operator can do instead of offering a step.
class StartPageStatus
{
public:
    // schemeIsEmpty: whether the page's current scheme holds no instrument.
    StartPageStatus(QLabel *busyMark, QLabel *statusLine, QPushButton *action,
                    std::function<bool()> schemeIsEmpty);
    ~StartPageStatus();
    StartPageStatus(const StartPageStatus &) = delete;
    StartPageStatus &operator=(const StartPageStatus &) = delete;

    // The page is busy with text on the status line; the action offered goes.
    void startBusy(const QString &text);
    // The page is idle again, text on the status line.
    void stopBusy(const QString &text);
    bool isBusy() const;
    // The busy state painted now: the page's steps run to their end without a turn of the
    // event loop.
    void paintBusy();

    // The action button offers step under caption; offerNothing hides it.
    void offer(const QString &caption, std::function<void()> step);
    void offerNothing();
    // On an empty scheme, with no action offered, the status line says what the scheme needs;
    // that hint goes as soon as it is no longer true.
    void tellWhatAnEmptySchemeNeeds();

private:
    QLabel *m_busyMark;
    QLabel *m_statusLine;
    QPushButton *m_action;
    std::function<bool()> m_schemeIsEmpty;
    QMovie *m_busyMovie;
    bool m_emptySchemeHintShown = false; // the status line says the scheme is empty
};
