#include "ui/mainwindow.h"

#include "applicationoptions.h"
#include "ui/content_panels/instrumentselectionwidget.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Share of the available screen a first start takes in each direction.
constexpr double firstStartShare = 0.9;

} // namespace

QRect MainWindow::firstStartGeometry(const QRect& available, const QSize& minimum)
{
    // Most of the screen, never below what the window needs, never beyond the screen.
    QSize size(qRound(available.width() * firstStartShare), qRound(available.height() * firstStartShare));
    size = size.expandedTo(minimum).boundedTo(available.size());
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(available.center());
    return geometry;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_collection(this)
{
    setup();
}

MainWindow::MainWindow(QWidget* parent, InstrumentModel* model)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_collection(this, model)
{
    setup();
}

void MainWindow::setup()
{
    m_ui->setupUi(this);
    // Queued connections carry page kinds.
    qRegisterMetaType<ContentWidgetType>("ContentWidgetType");
    restoreOptions();
    show();
    m_collection.init(m_ui, this);
    setFullScreenMode(m_fullScreen);
}

MainWindow::~MainWindow()
{
    delete m_ui;
}

void MainWindow::setTechno(bool techno)
{
    m_collection.setTechno(techno);
}

ScreenCollection& MainWindow::collection()
{
    return m_collection;
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (auto* startPage = m_collection.instrumentSelectionWidget())
        startPage->clearInstrumentSchemes();
    storeOptions();
    event->accept();
}

void MainWindow::restoreOptions()
{
    const Options options = load_from_cache();
    // A first start (or a stored geometry that cannot be read) fits the screen; a stored
    // one brings back size, place and the maximised state.
    if (options.mainwindow_geometry.isEmpty() || !restoreGeometry(options.mainwindow_geometry)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(firstStartGeometry(screen->availableGeometry(), minimumSizeHint()));
    }
    m_fullScreen = options.full_screen_on_start;
}

void MainWindow::storeOptions()
{
    Options options = load_from_cache();
    options.mainwindow_geometry = saveGeometry();
    options.demoMode = m_collection.isDemo();
    save_to_cache(options);
}

void MainWindow::setFullScreenMode(bool fullScreen)
{
    if (fullScreen)
        showFullScreen();
    else if (isFullScreen())
        showNormal(); // a restored maximised window stays maximised
}
