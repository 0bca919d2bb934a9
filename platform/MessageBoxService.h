// Message boxes: caption, text, buttons, default button and icon in, the operator's answer out.
// The program shows QMessageBox (modal, timers keep firing); tests script the answers.
#pragma once

#include <QString>

class QObject;

enum class MbButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MbIcon { None, Information, Warning, Error, Question };
enum class MbAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    QString text;
    QString caption;
    MbButtons buttons = MbButtons::Ok;
    MbAnswer defaultButton = MbAnswer::Ok;
    MbIcon icon = MbIcon::None;
    // The window the box is modal to (a dialog of the program); null: the service's own parent window.
    QObject* owner = nullptr;
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MbAnswer show(const MessageBoxRequest& request) = 0;

    MbAnswer show(const QString& text, const QString& caption, MbButtons buttons = MbButtons::Ok,
                  MbAnswer defaultButton = MbAnswer::Ok, MbIcon icon = MbIcon::None)
    {
        return show(MessageBoxRequest {text, caption, buttons, defaultButton, icon});
    }
};
