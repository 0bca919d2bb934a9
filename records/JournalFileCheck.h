// Reads a journal file back before an entry goes into it. A whole file is the head block, whole entries
// and one set of closing tags at its end; what a write leaves when it is stopped part-way (the program
// killed, the power gone) is found here, so that it can be removed and the whole entries kept as they are.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class JournalFileCheck {
public:
    enum Verdict {
        Whole,    // the head block, whole entries and the closing tags at the end; or an empty file
        Torn,     // a whole head block, with pieces of stopped writes among or after the whole entries
        TornHead, // the file stops inside its head block: nothing in it is whole
        Foreign,  // it does not begin with a journal's head block: the journal must not change it
    };
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype end() const { return start + length; }
    };

    static JournalFileCheck of(QByteArrayView file);

    Verdict verdict = Whole;
    // The whole parts in the order of the file: the head block, then each whole entry. Together with
    // the closing tags after them they are the file made whole.
    QList<Range> kept;
    // The bytes the file loses when made whole, the zero bytes among them, the torn entries the rest is in.
    qsizetype removedBytes = 0, zeroBytes = 0;
    int tornPieces = 0;

    // True when the whole parts are the start of the file, so that cutting it back is all the repair.
    bool wholeFromStart() const { return kept.size() == 1; }
    // The end of the whole start of the file (with wholeFromStart()), where the closing tags go.
    qsizetype wholeEnd() const { return kept.isEmpty() ? 0 : kept.last().end(); }
    // The whole file's bytes: the kept parts and the closing tags.
    QByteArray wholeBytes(QByteArrayView file) const;
};
