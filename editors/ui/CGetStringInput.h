// The one-line text prompt: a caption, a label, an edit box, OK and Cancel. Built on the caller's stack
// for one question; GetString runs it modally.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class CGetStringInput : public QDialog {
    Q_OBJECT
public:
    // Modal to `parent`.
    explicit CGetStringInput(QWidget* parent = nullptr);

    // Asks with `label` and the window title `title`. True, with the typed text (possibly empty) in
    // `output`, when the operator pressed OK; false, `output` untouched, on Cancel, Esc or the close box.
    bool GetString(QString& output, const QString& label, const QString& title);

    QLineEdit* edit() const { return editControl; }
    QLabel* labelControl() const { return labelStatic; }
    QPushButton* okButton() const { return ok; }
    QPushButton* cancelButton() const { return cancel; }

    bool bCancelled = true;
    QString label;
    QString title;
    QString result;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnOK();
    void layOut();

    QLineEdit* editControl;
    QLabel* labelStatic;
    QPushButton* ok;
    QPushButton* cancel;
};
