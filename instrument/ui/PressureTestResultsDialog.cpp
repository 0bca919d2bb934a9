// The pressure-test results dialog.
#include "instrument/ui/PressureTestResultsDialog.h"

#include "instrument/CPressureTest.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

// Title bar, system menu and close button only, with no minimise, maximise or help button.
PressureTestResultsDialog::PressureTestResultsDialog(CPressureTest& test, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      test(test)
{
    setWindowTitle(QStringLiteral("Dialog"));
    setModal(false);

    // All geometry is in dialog units, so the layout scales with the dialog's font; the title
    // spans almost the whole 309-unit width.
    title = addLabel("resultsTitle", Qt::AlignHCenter | Qt::AlignTop, dialogUnits(7, 7, 295, 8));
    // The two pump columns sit side by side, each 142 units wide and 91 high, so addLabel turns
    // word wrap on for them.
    pump1 = addLabel("pump1Results", Qt::AlignLeft | Qt::AlignTop, dialogUnits(7, 25, 142, 91));
    pump2 = addLabel("pump2Results", Qt::AlignLeft | Qt::AlignTop, dialogUnits(160, 25, 142, 91));
    QLabel* question = addLabel("printQuestion", Qt::AlignHCenter | Qt::AlignTop, dialogUnits(69, 134, 170, 8));
    question->setText(QStringLiteral("Print Test Results?"));

    QPushButton* print = addButton("printButton", QStringLiteral("Print"), dialogUnits(7, 155, 50, 14));
    // addButton turns auto-default off on all four buttons, so Enter presses Print whichever
    // button has focus.
    print->setDefault(true);
    QPushButton* pdf = addButton("pdfButton", QStringLiteral("To PDF File"), dialogUnits(95, 155, 50, 14));
    QPushButton* both = addButton("bothButton", QStringLiteral("Both"), dialogUnits(173, 155, 50, 14));
    QPushButton* cancel = addButton("cancelButton", QStringLiteral("Cancel"), dialogUnits(252, 155, 50, 14));
    // Each click only forwards to the test; none of the buttons hides the dialog itself.
    connect(print, &QPushButton::clicked, this, [this] { this->test.OnPrint(); });
    connect(pdf, &QPushButton::clicked, this, [this] { this->test.OnToPdfFile(); });
    connect(both, &QPushButton::clicked, this, [this] { this->test.OnBoth(); });
    connect(cancel, &QPushButton::clicked, this, [this] { this->test.OnCancel(); });

    // The fixed size comes from the same units: with an average character of 6 px and a line of 16
    // px, 309 x 176 units become 463 x 352 pixels.
    setFixedSize(dialogUnits(0, 0, 309, 176).size());
    // Registered only after every label exists, so any showResults the test sends finds them.
    test.setResultsView(this);
}

PressureTestResultsDialog::~PressureTestResultsDialog()
{
    // Unregistering leaves the test no pointer to a destroyed view.
    test.setResultsView(nullptr);
}

void PressureTestResultsDialog::showResults(const QString& titleText, const QString& pump1Results,
                                            const QString& pump2Results)
{
    title->setText(titleText);
    pump1->setText(pump1Results);
    pump2->setText(pump2Results);
    // Shown, raised and activated each time, so new results come to the front even when the window
    // is already open.
    show();
    raise();
    activateWindow();
}

void PressureTestResultsDialog::closeResults()
{
    hide();
}

void PressureTestResultsDialog::reject()
{
    // QDialog::reject is not called, so Esc hides nothing by itself; the test's cancel handling
    // decides.
    test.OnCancel();
}

QRect PressureTestResultsDialog::dialogUnits(int x, int y, int width, int height) const
{
    const QFontMetrics metrics(font());
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters' width over 26 is twice the average character width; adding 1 and halving
    // rounds it: 338 px gives (13 + 1) / 2 = 7 for an average of 6.5.
    const int across = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    const int down = metrics.height();
    // Integer scaling truncates: x = 7 with 6 px across gives 42 / 4 = 10 px.
    return QRect(x * across / 4, y * down / 8, width * across / 4, height * down / 8);
}

QLabel* PressureTestResultsDialog::addLabel(const char* name, Qt::Alignment alignment, const QRect& units)
{
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    // Texts are shown as they stand, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    // Only labels taller than one line (8 units) wrap, so one-line labels such as the title never
    // break.
    label->setWordWrap(units.height() > dialogUnits(0, 0, 0, 8).height());
    label->setGeometry(units);
    return label;
}

QPushButton* PressureTestResultsDialog::addButton(const char* name, const QString& text, const QRect& units)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    // A caption wider than its place widens the button rather than being cut.
    QRect place = units;
    place.setWidth(std::max(units.width(), button->sizeHint().width()));
    button->setGeometry(place);
    return button;
}
