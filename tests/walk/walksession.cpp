#include "walksession.h"

#include <QDir>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <iostream>

namespace walk {

namespace {
constexpr int settleMs = 400;
}

Session &Session::instance()
{
    static Session session;
    return session;
}

void Session::start(QMainWindow *window, const QString &shotFolder)
{
    m_window = window;
    // No window manager on the virtual screen: the window gets the whole screen as an
    // operator's maximised window would.
    window->setGeometry(window->screen()->availableGeometry());
    m_folder = shotFolder;
    m_clock.start();
}

void Session::stop()
{
    std::cout << "walk time: " << m_clock.elapsed() / 1000.0 << " s" << std::endl;
}

void Session::picture(const QString &stepName)
{
    // Let the last changes reach the screen before taking it.
    QTest::qWait(settleMs);
    const QString path = QDir(m_folder).filePath(stepName + QStringLiteral(".png"));
    if (!saveScreen(path))
        ADD_FAILURE() << "picture not saved: " << path.toStdString();
    std::cout << "  picture " << path.toStdString() << " at " << m_clock.elapsed() / 1000.0 << " s"
              << std::endl;
}

void Step::TearDown()
{
    if (HasFailure()) {
        const auto *info = testing::UnitTest::GetInstance()->current_test_info();
        Session::instance().picture(QStringLiteral("failed-%1").arg(QString::fromUtf8(info->name())));
    }
}

} // namespace walk
