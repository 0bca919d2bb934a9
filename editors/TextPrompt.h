// The one-line text prompt the editors ask new names with: a label, a window title, and the typed
// text back on OK. The program shows CGetStringInput (editors/ui/QtTextPrompt.h); tests script it.
#pragma once

#include <QString>

#include <optional>

class QObject;

class TextPrompt {
public:
    virtual ~TextPrompt() = default;
    // The text typed when the operator pressed OK (possibly empty), nothing on Cancel or when the
    // prompt was closed. `owner` is the dialog the prompt is modal to.
    virtual std::optional<QString> getString(const QString& label, const QString& title, QObject* owner) = 0;
};
