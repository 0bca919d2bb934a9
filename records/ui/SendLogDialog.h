// The "Send Log File to Support" dialog over the log: which of the four files (the older ones captioned
// with their dates), whether to save it or also create a mail to support, Save and Cancel, and the
// status text that turns while the file is packed. Modeless, created hidden with the main window as
// parent; the radios keep the operator's last choice between showings.
#pragma once

#include "records/LogSendView.h"

#include <QDialog>

class CLogFile;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class SendLogDialog : public QDialog, private LogSendView {
    Q_OBJECT
public:
    explicit SendLogDialog(CLogFile& log, QWidget* parent = nullptr);
    ~SendLogDialog() override;

    // Save: the chosen file copied or packed, the mail opened for the second action, then hidden.
    void OnSave();

    QRadioButton* fileButton(int file) const;
    QRadioButton* actionButton(int action) const;
    QPushButton* saveButton() const { return save; }
    QPushButton* cancelButton() const { return cancel; }
    QLabel* statusLabel() const { return status; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // LogSendView
    void showStatusText(const QString& text) override;
    void waitPass(const CZipFile& job) override;
    QObject* boxOwner() override { return this; }

    void layOut();

    CLogFile& log;
    QGroupBox* pick;
    QGroupBox* act;
    QRadioButton* files[4];
    QRadioButton* actions[2];
    QButtonGroup* fileGroup;
    QButtonGroup* actionGroup;
    QPushButton* save;
    QPushButton* cancel;
    QLabel* status;
};
