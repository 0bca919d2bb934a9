// Validation of the sequence editor's lines.
#include "editors/SequenceValidation.h"

#include "records/LeadingInteger.h"

bool ValidateSequenceLines(const SequenceGridLines& lines, const StoredMethodLookup& lookup, QString& ErrorText)
{
    // Success is judged by how much ErrorText grew from this length, so text the caller already
    // put there does not count as a failure.
    const qsizetype before = ErrorText.size();
    // Only a list with no lines at all gets this message. Lines whose method names are all empty
    // append nothing and pass.
    if (lines.isEmpty())
        ErrorText += "at least one method has to be defined\n";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SequenceGridLine& line = lines[i];
        if (line.methodName.isEmpty())
            continue;
        const StoredMethod stored = lookup(line.methodName);
        if (stored == StoredMethod::Missing)
            ErrorText += "- method " + line.methodName + " does not exist\n";
        else if (stored == StoredMethod::Flush && i + 1 < lines.size())
            // Any line after it counts, an empty one too: the flush must end the sequence.
            ErrorText += "- The Flush method " + line.methodName + " should be the last one in Sequence\n";
        // The runs are checked even when the method is missing or misplaced, so one line can add
        // two errors. The leading number is what counts: "3x" passes as 3, and "0" fails.
        if (line.runs.isEmpty())
            ErrorText += "- Runs for method " + line.methodName + " should be defined\n";
        else if (leadingInteger(line.runs) < 1)
            ErrorText += "- Runs for method " + line.methodName + " should be a positive number\n";
    }
    return ErrorText.size() == before;
}
