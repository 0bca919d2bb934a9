// One page of the configuration dialog: its controls, filled from and read into the page values, and
// its changed flag, which only the operator's own edits set (texts and selections the program sets
// count for nothing).
#pragma once

#include <QWidget>

struct ConfigurationPageValues;

class ConfigPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigPage(QWidget* parent = nullptr) : QWidget(parent) {}

    // Shows the values; the controls' own notifications stay quiet meanwhile.
    virtual void fill(const ConfigurationPageValues& values) = 0;
    // Takes what the controls show into the values.
    virtual void read(ConfigurationPageValues& values) const = 0;

    bool isChanged() const { return changed; }
    void clearChanged() { changed = false; }

protected:
    void markChanged() { changed = true; }

private:
    bool changed = false;
};
