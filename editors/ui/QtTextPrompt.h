// The text-prompt service on CGetStringInput, modal to the dialog that asks.
#pragma once

#include "editors/TextPrompt.h"

class QtTextPrompt : public TextPrompt {
public:
    // An owner that is no widget (or none) makes the prompt modal to the whole program.
    std::optional<QString> getString(const QString& label, const QString& title, QObject* owner) override;
};
