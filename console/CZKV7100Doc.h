// The main window's document: it holds no data, only the name the window's title shows. New, Open and
// Save work as a document program's commands do, but nothing is read and an empty file is written; the
// files opened and saved go into the recent-file list.
#pragma once

#include <QString>

struct PlatformServices;

class CZKV7100Doc {
public:
    static inline const QString UntitledTitle = QStringLiteral("Untitled");
    static inline const QString ApplicationTitle = QStringLiteral("ZKV7100");

    explicit CZKV7100Doc(const PlatformServices& services);

    // The window title: the document's title, then the application's.
    QString FrameTitle() const { return Title + " - " + ApplicationTitle; }

    // Ctrl+N: a new empty document. Always true.
    bool OnFileNew();
    // Ctrl+O: the open-file chooser; the file chosen becomes the document's name. False when the
    // operator cancelled or the file cannot be read (with a box, which says what the name is when it is
    // no regular file).
    bool OnFileOpen();
    // Ctrl+S: the save chooser, then an empty file at the chosen path. The chooser is shown every time,
    // also for an opened document: saving an empty document straight over the file the operator opened
    // would wipe that file. False when cancelled or the file cannot be written (with a box), also when
    // the name leads through another user's symbolic link.
    bool OnFileSave();

    QString Title = UntitledTitle;
    QString PathName;

private:
    void SetPathName(const QString& path);

    const PlatformServices& services;
};
