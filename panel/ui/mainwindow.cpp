#include "ui/mainwindow.h"

#include "applicationoptions.h"
#include "ui/content_panels/instrumentselectionwidget.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QEvent>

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
    restoreGeometry(options.mainwindow_geometry);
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
    else
        showNormal();
}
