/*
 * Draws the button's indicator from four icons, chosen by the checked state and by whether the
 * step is done.
 */
#include "calibration/radiobuttonwithstatus.h"

#include "base/iconprovider.h"

RadioButtonWithStatus::RadioButtonWithStatus(QWidget *parent)
    : QRadioButton(parent), m_normal(IconProvider::instance()->getIconName(QStringLiteral("radio_normal"))),
      m_checked(IconProvider::instance()->getIconName(QStringLiteral("radio_checked"))),
      m_normalDone(IconProvider::instance()->getIconName(QStringLiteral("radio_normal_done"))),
      m_checkedDone(IconProvider::instance()->getIconName(QStringLiteral("radio_checked_done")))
{
    setStatus(false);
}

void RadioButtonWithStatus::setStatus(bool done)
{
    m_done = done;
    // Both the checked and the unchecked image go into the sheet, so toggling needs no call here;
    // a change of done does.
    setStyleSheet(QStringLiteral("QRadioButton::indicator:unchecked {image: url(%1);}"
                                 "QRadioButton::indicator:checked {image: url(%2);}")
                      .arg(done ? m_normalDone : m_normal, done ? m_checkedDone : m_checked));
}
