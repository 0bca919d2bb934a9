// The end-of-edit notice: what an in-place cell editor hands the owner of its list when an edit ends
// (edit box) or its choice changes (drop-down list). The owner copies the text during the call.
#pragma once

#include <QString>

#include <optional>

struct EndEditNotice {
    int Item = -1;    // row of the edited cell
    int SubItem = -1; // column of the edited cell
    // The editor's text; none when the edit was cancelled with Esc, and the cell keeps its text.
    // An empty text is a text: the operator emptied the cell.
    std::optional<QString> text;
};
