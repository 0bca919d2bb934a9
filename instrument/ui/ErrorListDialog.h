// The error list window: a modeless dialog over the main window that the error monitor opens with the
// errors just raised. OK and Cancel only hide it.
#pragma once

#include "instrument/ErrorListWindow.h"

#include <QDialog>

class QLabel;
class QPushButton;

class ErrorListDialog final : public QDialog, public ErrorListWindow {
    Q_OBJECT
public:
    // Created hidden, with the main window as parent.
    explicit ErrorListDialog(QWidget* mainWindow);

    bool isShown() const override { return isVisible(); }
    bool isActive() const override { return isActiveWindow(); }
    void showErrorList(const QString& text) override;
    void focusErrorList() override;

    QString listText() const;

private:
    void bringMainWindowToTop();

    QLabel* errorText;
    QPushButton* okButton;
    QPushButton* cancelButton;
};
