// The one rule for the names of methods and sequences, which become registry key names, and its one
// refusal: used by both editors wherever they take a new name (Add, Save As, Create) and by the import.
#pragma once

#include <QString>

// Not empty and not blanks only, no backslash (a name is one registry key component), at most
// RecordTextMaxLength characters (a method's name is a text of every sequence line that runs it), and
// whole UTF-16 text: the registry keeps names as UTF-8, in which a lone surrogate has no place, so a
// key made under such a name could not be found again by the name it lists.
bool IsValidRecordName(const QString& name);

enum class RecordKind { Method, Sequence };

// Why a name typed for a new record cannot be used: the box to show, or an empty text when it can.
struct NameRefusal {
    QString text;
    QString caption;
    bool refused() const { return !text.isEmpty(); }
};
// A name that is empty or blanks only asks for a name ("Please, enter Method name."); any other name
// that breaks the rule is named in the one refusal text, captioned as the editor's box for a name that
// already exists ("Error" for methods, "Error!" for sequences).
NameRefusal RefuseRecordName(RecordKind kind, const QString& name);
