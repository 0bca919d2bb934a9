// The Maintenance Tracking dialog.
#include "editors/ui/CMaintenanceTracking.h"

#include "editors/ui/CEditableListCtrl.h"
#include "editors/ui/CInPlaceComboBox.h"
#include "platform/Clock.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformServices.h"
#include "platform/ui/DialogUnits.h"
#include "records/CConfiguration.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {
const QString ClearSchedule = QStringLiteral("[clear]");
const QString Off = QStringLiteral("off");
const QString NoPeriod = QStringLiteral("N/A");

// The captions stand in for the list's own column header, which stays hidden.
struct Caption {
    const char* text;
    int x;
    int width;
};
const Caption Captions[] = {
    {"   ", 7, 136},
    {"Manufacturers Recommended Maintenance Schedule", 141, 68},
    {"Custom Schedule", 208, 67},
    {"ON/OFF", 274, 69},
    {"Date Replaced\nor\nMaintenance\nPerformed", 341, 67},
    {"Due Date", 408, 67},
};
constexpr int CaptionY = 7;
constexpr int CaptionHeight = 47;

// An empty cell starts on the first entry ("[clear]", "on"), which is what an empty cell means, and
// every choice is stored, also that of the entry already shown.
void fillChoices(CInPlaceComboBox& combo, void (CInPlaceComboBox::*filler)())
{
    (combo.*filler)();
    if (combo.InitialText.isEmpty())
        combo.preselect(0);
    combo.sendEveryChoice();
}
}

CMaintenanceTracking::CMaintenanceTracking(const PlatformServices& services, const CConfiguration& configuration,
                                           QWidget* parent)
    : QDialog(parent)
    , services(services)
    , configuration(&configuration)
    , store(services)
    , list(new CEditableListCtrl(this))
    , done(new QPushButton("Done", this))
{
    setWindowTitle("Maintenance Tracking");
    for (const Caption& caption : Captions) {
        auto* label = new QLabel(QString::fromLatin1(caption.text), this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        captions << label;
    }
    list->horizontalHeader()->hide();
    list->setShowGrid(true);
    // The long activity texts take two or three lines of their row rather than being cut.
    list->setWordWrap(true);
    list->verticalHeader()->setMinimumSectionSize(RowHeight);
    list->verticalHeader()->setDefaultSectionSize(RowHeight);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->setEditableCells([this](int row, int column) { return cellEditable(row, column); });
    addColumns();
    connect(list, &CEditableListCtrl::endEdit, this, &CMaintenanceTracking::OnEndEdit);

    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QWidget::hide);
    setTabOrder(list, done);
    layOut();
}

CMaintenanceTracking::~CMaintenanceTracking()
{
    // The dialog's own part is gone before QDialog hides it, and an open edit would report to it.
    list->abandonEdit();
}

void CMaintenanceTracking::addColumns()
{
    // The column widths are pixels of the standard dialog font, whose average character is 6 pixels
    // wide; they grow with the font used here, so that the columns stay under their captions.
    const DialogUnits du(font());
    auto width = [&du](int pixels) { return du.x(pixels * 4 / 6); };
    using ColumnEditor = CEditableListCtrl::ColumnEditor;
    list->addColumn("Activity", width(200), Qt::AlignHCenter, ColumnEditor::none());
    list->addColumn("Manufactirers\nRecommended\nMaintenance\nSchedule", width(100), Qt::AlignHCenter,
                    ColumnEditor::none());
    list->addColumn("Custom Schedule", width(100), Qt::AlignHCenter, ColumnEditor::dropDown([](CInPlaceComboBox& combo) {
                        fillChoices(combo, &CInPlaceComboBox::FillSchedules);
                    }));
    list->addColumn("ON/OFF", width(100), Qt::AlignHCenter, ColumnEditor::dropDown([](CInPlaceComboBox& combo) {
                        fillChoices(combo, &CInPlaceComboBox::FillOnOff);
                    }));
    // The edit box offers today's date, whatever the cell shows.
    list->addColumn("Date Replaced or\nMaintenance Performed", width(100), Qt::AlignHCenter,
                    ColumnEditor::editBox([this](int) { return store.GetTodayText(); }));
    list->addColumn("Due Date", width(100), Qt::AlignHCenter, ColumnEditor::none());
}

void CMaintenanceTracking::layOut()
{
    const DialogUnits du(font());
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QLabel* label = captions[i];
        QRect place = du.rect(Captions[i].x, CaptionY, Captions[i].width, CaptionHeight);
        // A caption that needs more lines than its box grows down rather than being cut.
        place.setHeight(std::max(place.height(), label->heightForWidth(place.width())));
        label->setGeometry(place);
    }
    list->setGeometry(du.rect(7, 53, 479, 197));
    done->setGeometry(du.rect(437, 268, 50, 14));
    setFixedSize(du.size(489, 289));
}

void CMaintenanceTracking::showEvent(QShowEvent* event)
{
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous())
        OnShowWindow();
    QDialog::showEvent(event);
}

void CMaintenanceTracking::OnShowWindow()
{
    store.Initialize(configuration->RegistryRoot, configuration->GetInstrumentSerialNumber());
    list->abandonEdit();
    list->deleteAllRows();
    if (!store.hasInstrumentKey()) {
        // Once the dialog is up, so that the box has a window to be modal to.
        QMetaObject::invokeMethod(this, &CMaintenanceTracking::showRefusedSerialNumber, Qt::QueuedConnection);
        return;
    }
    const bool onePump = configuration->IsOnePumpSystem();
    for (int activity = 0; activity < CMaintenanceSchedule::ActivityCount; ++activity) {
        store.LoadActivity(activity);
        if (onePump && !store.AppliesToSinglePump())
            continue;
        const int row = list->addRow({store.GetActivityText(activity)});
        FillRow(row, activity);
    }
}

void CMaintenanceTracking::showRefusedSerialNumber()
{
    if (!services.messageBoxes || !isVisible())
        return;
    services.messageBoxes->show({.text = QString("The maintenance plan of the instrument with the serial number \"%1\" "
                                                 "cannot be kept: a serial number must not contain \"\\\".")
                                             .arg(store.serialNumber()),
                                 .caption = "Error",
                                 .owner = this});
}

void CMaintenanceTracking::FillRow(int row, int activity)
{
    if (QTableWidgetItem* first = list->item(row, ActivityColumn))
        first->setData(Qt::UserRole, activity);
    list->setCellText(row, RecommendedColumn, store.GetDefaultSchedule());
    const bool off = store.isOff();
    list->setCellText(row, ScheduleColumn, off ? QString() : store.customSchedule());
    list->setCellText(row, OnOffColumn, off ? Off : QString());
    if (off) {
        list->setCellText(row, DateColumn, QString());
        list->setCellText(row, DueColumn, QString());
        return;
    }
    // The date cell shows the stored latest date only: after a refused or failed entry it must not
    // keep the typed text.
    const qint64 latest = store.latestDate();
    list->setCellText(row, DateColumn, latest != 0 ? store.FormatDate(latest) : QString());
    const qint64 due = store.dueDate();
    list->setCellText(row, DueColumn, due == -1 ? NoPeriod : store.FormatDate(due));
}

int CMaintenanceTracking::activityOfRow(int row) const
{
    const QTableWidgetItem* first = list->item(row, ActivityColumn);
    if (!first)
        return -1;
    bool ok = false;
    const int activity = first->data(Qt::UserRole).toInt(&ok);
    return ok ? activity : -1;
}

void CMaintenanceTracking::RefreshRow(int row)
{
    const int activity = activityOfRow(row);
    if (activity < 0)
        return;
    store.LoadActivity(activity);
    FillRow(row, activity);
}

bool CMaintenanceTracking::ValidateDate(const QString& text) const
{
    const qint64 time = store.ParseDate(text);
    return time != -1 && time < services.clock->utcSeconds();
}

bool CMaintenanceTracking::cellEditable(int row, int column) const
{
    return store.hasInstrumentKey() && (column == OnOffColumn || list->cellText(row, OnOffColumn).isEmpty());
}

void CMaintenanceTracking::OnEndEdit(const EndEditNotice& notice)
{
    const int row = notice.Item;
    const int activity = activityOfRow(row);
    if (activity < 0)
        return;
    if (notice.text) {
        const QString& text = *notice.text;
        switch (notice.SubItem) {
        case ScheduleColumn:
            store.SetCustomSchedule(activity, text == ClearSchedule ? QString() : text);
            break;
        case OnOffColumn:
            store.SetOff(activity, text);
            break;
        case DateColumn:
            enterDate(activity, text);
            break;
        default:
            break;
        }
    }
    // Whatever happened, the row shows what the store now holds.
    RefreshRow(row);
}

void CMaintenanceTracking::enterDate(int activity, const QString& text)
{
    if (!services.messageBoxes)
        return;
    if (!ValidateDate(text)) {
        services.messageBoxes->show({.text = QString("Incorrect format for the date or date can't be in the future: "
                                                     "%1.\n\nPlease, enter the date again.")
                                                 .arg(text),
                                     .caption = "Error",
                                     .owner = this});
        return;
    }
    const QString question = QString("%1\n\nSave this date as Maintenance Date for\n\"%2\"?")
                                 .arg(text, store.GetActivityText(activity));
    const MbAnswer answer = services.messageBoxes->show({.text = question,
                                                         .caption = "Please, confirm",
                                                         .buttons = MbButtons::YesNo,
                                                         .defaultButton = MbAnswer::Yes,
                                                         .owner = this});
    if (answer == MbAnswer::Yes)
        store.AddDate(activity, store.ParseDate(text));
}
