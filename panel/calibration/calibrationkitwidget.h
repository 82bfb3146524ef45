#pragma once

#include <QWidget>

class CalibrationKitTableModel;
class QLineEdit;
class QPushButton;
class QTableView;

// The kit view: the kits with a remove button each, the name and standards of the kit
// being edited, and Select, Save and Cancel. The logic is the model's.
class CalibrationKitWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CalibrationKitWidget(QWidget *parent = nullptr);

    void setModel(CalibrationKitTableModel *model);
    CalibrationKitTableModel *model() const { return m_model; }
    QLineEdit *kitName() const { return m_name; }
    QTableView *kitList() const { return m_list; }
    QTableView *kitTable() const { return m_table; }
    QPushButton *selectButton() const { return m_select; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void onSetButtonState();
    void onRemoveKitClicked(int row);

private:
    CalibrationKitTableModel *m_model = nullptr;
    QLineEdit *m_name;
    QTableView *m_list;
    QTableView *m_table;
    QPushButton *m_select;
    QPushButton *m_save;
    QPushButton *m_cancel;
};
