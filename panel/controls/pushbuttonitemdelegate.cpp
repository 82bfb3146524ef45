/*
 * Paints a button's label in each cell and opens a real QPushButton as the cell's editor. The row
 * travels with the button as a dynamic property: setEditorValue writes it, and onButtonClicked
 * reads it back from the sender to report the click. The fixed text and icon are shared by the
 * painted and the open button, though the two rank the text differently. The base class tracks the
 * open editor, which is needed again to commit after a click.
 */
#include "controls/pushbuttonitemdelegate.h"

#include "logger.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// The painted icon keeps this many pixels of the cell height free.
constexpr int iconHeightMargin = 18;
} // namespace

PushButtonItemDelegate::PushButtonItemDelegate(QObject *parent) : EditorTrackingDelegate(parent) {}

void PushButtonItemDelegate::setText(const QString &text)
{
    // Only stored: neither a repaint nor an update of an open button is started here.
    m_text = text;
}

void PushButtonItemDelegate::setIcon(const QIcon &icon, const QSize &size)
{
    m_icon = icon;
    m_iconSize = size;
}

QPushButton *PushButtonItemDelegate::editor() const
{
    // Null when no editor is tracked or when it is not a push button.
    return qobject_cast<QPushButton *>(trackedEditor());
}

QWidget *PushButtonItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &index) const
{
    auto *button = new QPushButton(parent);
    connect(button, &QPushButton::clicked, this, &PushButtonItemDelegate::onButtonClicked);
    trackEditor(button, index);
    // Filled at once, so the button already carries its row before it can be clicked.
    setEditorValue(button, index);
    return button;
}

void PushButtonItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *button = qobject_cast<QPushButton *>(editor))
        setEditorValue(button, index);
}

QString PushButtonItemDelegate::displayText(const QVariant &, const QLocale &) const
{
    // The base class paint would otherwise draw the cell's text beneath the label that paint()
    // adds.
    return QString();
}

void PushButtonItemDelegate::setEditorValue(QPushButton *button, const QModelIndex &index) const
{
    // Written at every refresh and not just at creation, so the property follows the index the
    // view passes in.
    button->setProperty(rowProperty, index.row());
    // The open button prefers the cell's text; the painted one prefers the fixed text.
    QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        text = m_text;
    if (!m_icon.isNull()) {
        button->setIcon(m_icon);
        // Without a set size the button keeps the style's default icon size, whereas the painted
        // icon is fitted to the cell height.
        if (!m_iconSize.isEmpty())
            button->setIconSize(m_iconSize);
    }
    if (!text.isEmpty())
        button->setText(text);
}

QString PushButtonItemDelegate::paintedText(const QModelIndex &index) const
{
    return m_text.isEmpty() ? index.data(Qt::DisplayRole).toString() : m_text;
}

QSize PushButtonItemDelegate::paintedIconSize(int cellHeight) const
{
    if (!m_iconSize.isEmpty())
        return m_iconSize;
    // A cell 48 pixels high gives a 30 by 30 square; actualSize may return less than that, but
    // does not enlarge the icon beyond it.
    const int side = cellHeight - iconHeightMargin;
    return m_icon.actualSize(QSize(side, side));
}

void PushButtonItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The base class goes first because it fills the background and the selection, which would
    // cover a label drawn earlier.
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionButton button;
    button.rect = option.rect;
    button.text = paintedText(index);
    button.icon = m_icon;
    button.iconSize = paintedIconSize(option.rect.height());
    button.state = option.state | QStyle::State_Enabled;
    // This element draws just the icon and text, without the button's frame.
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &button, painter);
}

void PushButtonItemDelegate::onButtonClicked()
{
    // The sender is known only while a signal is being delivered, so a direct call of this slot
    // ends here.
    QObject *button = sender();
    if (!button) {
        Logger::instance().critical(QStringLiteral("Sender is nullptr"), LOGGER_LOCATION);
        return;
    }
    bool ok = false;
    // A missing property would convert to 0 and pass for the first row; the flag tells the two
    // apart.
    const int row = button->property(rowProperty).toInt(&ok);
    if (!ok) {
        Logger::instance().critical(QStringLiteral("Row index property is null"), LOGGER_LOCATION);
        return;
    }
    // Listeners hear of the click before the commit, and the tracked editor is looked up only
    // after they have run.
    emit buttonClickedAtRow(row);
    if (QWidget *open = trackedEditor())
        emit commitData(open);
}
