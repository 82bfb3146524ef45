#pragma once

#include "controls/editortrackingdelegate.h"

#include <QIcon>
#include <QSize>
#include <QString>

class QPushButton;

// Shows a push button in every cell of its column and reports the row of a clicked one.
class PushButtonItemDelegate : public EditorTrackingDelegate
{
    Q_OBJECT

public:
    static constexpr const char *rowProperty = "button_row_index_prop";

    explicit PushButtonItemDelegate(QObject *parent = nullptr);

    void setText(const QString &text);
    void setIcon(const QIcon &icon, const QSize &size);
    QPushButton *editor() const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The text painted in a cell: the fixed text, else the cell's display text.
    QString paintedText(const QModelIndex &index) const;
    // The icon size painted: the set size, else the icon's size in a (height - 18) square.
    QSize paintedIconSize(int cellHeight) const;

signals:
    void buttonClickedAtRow(int row);

public slots:
    void onButtonClicked();

private:
    void setEditorValue(QPushButton *button, const QModelIndex &index) const;

    QIcon m_icon;
    QSize m_iconSize;
    QString m_text;
};
