// The settings page of the method editor: the ten setting fields of a method, each numeric one checked
// when the operator moves the focus from it to another control of the editor.
#pragma once

#include "editors/MethodEditorValues.h"

#include <QWidget>

#include <array>

struct PlatformServices;
class CConfiguration;
class QLabel;
class QLineEdit;

class CMethodEditTab1 : public QWidget {
    Q_OBJECT
public:
    CMethodEditTab1(const PlatformServices& services, const CConfiguration& configuration, QWidget* parent = nullptr);

    // Puts the texts into the fields, without counting as a change.
    void showValues(const MethodEditorValues& values);
    // The fields' texts, exactly as typed.
    void takeValues(MethodEditorValues& values) const;
    void clearFields();

    QLineEdit* field(MethodField which) const { return fields[static_cast<int>(which)]; }
    QLabel* label(MethodField which) const { return labels[static_cast<int>(which)]; }

    // Set by the operator's typing while the page is visible; the editor clears it.
    bool bModified = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFieldLeft(MethodField which, Qt::FocusReason reason);
    void layOut();

    const PlatformServices& services;
    const CConfiguration& configuration;
    std::array<QLineEdit*, MethodFieldCount> fields;
    std::array<QLabel*, MethodFieldCount> labels;
    // While a check's box is open and while it puts the focus back, no field is checked: the box and
    // the focus it returns move the focus out of other fields.
    bool checking = false;
};
