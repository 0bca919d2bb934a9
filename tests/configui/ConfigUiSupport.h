// Helpers of the configuration and log sender dialog tests, beside the editors' widget helpers.
#pragma once

#include "../editorsui/WidgetTestSupport.h"

#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

// Clicks a radio button on its indicator, where every style takes a click (the widget's middle may lie
// beyond a short caption).
inline void clickRadio(QRadioButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect indicator = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}
