/*
 * Turns a click on "Done" into a two-step hand-over. The click sets m_waitingForScheme and emits
 * schemeConfigurationChanged; when the collection reports schemeLoadFinished, the page asks for
 * the collection's default page through changeContentWidget. The flag ties the two together, so a
 * load that no click here started does not switch the page.
 */
#include "ui/standinstartpage.h"

#include "ui/screencollection.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StandInStartPage::StandInStartPage(ScreenCollection* collection, QWidget* parent)
    : QWidget(parent)
    , m_collection(collection)
{
    setObjectName("StandInStartPage");
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* text = new QLabel(tr("The simulated instrument is used for measurements."), this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_doneButton = new QPushButton(tr("Done"), this);
    m_doneButton->setObjectName("GreenButton");
    m_doneButton->setProperty("large", true);
    layout->addWidget(m_doneButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(m_doneButton, &QPushButton::clicked, this, &StandInStartPage::onDoneClicked);

    if (m_collection)
        connect(m_collection, &ScreenCollection::schemeLoadFinished, this, &StandInStartPage::onSchemeLoadFinished);
}

ContentWidgetType StandInStartPage::contentWidgetType() const
{
    return InstrumentSelectionContent;
}

QString StandInStartPage::widgetTitle() const
{
    return tr("Instrument selection");
}

QWidget* StandInStartPage::widget()
{
    return this;
}

bool StandInStartPage::showPresetButton()
{
    return false;
}

bool StandInStartPage::isDemo() const
{
    return true;
}

// This page holds no schemes, so there is nothing to clear.
void StandInStartPage::clearInstrumentSchemes()
{
}

QString StandInStartPage::headerText() const
{
    return tr("Instrument selection");
}

QPushButton* StandInStartPage::doneButton() const
{
    return m_doneButton;
}

void StandInStartPage::onSaveDeviceSettings(const QString& /*schemeName*/, const QHash<QString, QVariant>& /*hash*/)
{
    // Nothing to keep: the simulator runs without a stored scheme.
}

void StandInStartPage::onDoneClicked()
{
    // Set before the emit: with direct connections the load can finish inside it, and
    // onSchemeLoadFinished would return early on a flag still false.
    m_waitingForScheme = true;
    // Blocks a second request until the load has finished.
    m_doneButton->setEnabled(false);
    // The null pointer stands for the empty configuration, so receivers have to accept null.
    emit schemeConfigurationChanged(nullptr);
}

void StandInStartPage::onSchemeLoadFinished()
{
    // The collection re-emits the signal while it switches for the first time; the
    // request is made every time, as the real start page does.
    if (!m_waitingForScheme || !m_collection)
        return;
    m_doneButton->setEnabled(true);
    emit changeContentWidget(m_collection->defaultPage());
    // Cleared only after the emit: a schemeLoadFinished re-emitted during the switch still finds
    // the flag true and repeats the request, so one click can ask for the page twice.
    m_waitingForScheme = false;
}
