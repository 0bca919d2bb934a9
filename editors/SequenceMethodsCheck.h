// The check before a sequence is made current: it must have at least one line with a method, and every
// method it names must be stored. Shared by the Load Sequence dialog and the sequence editor's Load; the
// caller shows the box the verdict carries.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Who checks: the two differ only in the last sentence of the missing-methods box.
enum class MethodCheckCaller { LoadSequenceDialog, SequenceEditor };

struct SequenceMethodsVerdict {
    static constexpr int GoOn = 6;
    static constexpr int Stop = 7;

    int answer = GoOn;
    // The box to show with an OK button when the answer is Stop; empty for GoOn.
    QString caption;
    QString text;
};

// `methodNames` are the sequence's method names in line order; `methodExists` asks the method store.
// Empty names are no method: a sequence with none but empty ones counts as having no lines. A missing
// name is listed once per line that names it.
SequenceMethodsVerdict CheckSequenceMethods(const QStringList& methodNames,
                                            const std::function<bool(const QString&)>& methodExists,
                                            MethodCheckCaller caller);
