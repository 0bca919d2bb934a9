// The data system's DDE client.
#include "instrument/CChemStationDDE.h"

#include "platform/IniFile.h"
#include "platform/MessageBoxService.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"

namespace {
// What the client answers to advise data it never asked for: taken, so the server does not wait.
constexpr int AdviseAcknowledged = 0x8000;
}

CChemStationDDE::CChemStationDDE(const PlatformServices& services, const CConfiguration& configuration,
                                 CLogFile& log, DdeDirectory directory)
    : RenewalTimeout(*services.clock), services(services), configuration(configuration), log(log),
      dde(std::move(directory))
{
}

bool CChemStationDDE::bLookUpServiceName(const QString& instance, QString& service)
{
    const QString section = QString::asprintf("PCS,%s", qUtf8Printable(instance));
    const QString key = "_DDEOnLine";
    const PlatformPaths& paths = services.paths;
    // The data system's own file first, then the two files of the Windows folder it may have written.
    QStringList files;
    if (!paths.programData.isEmpty())
        files << paths.programData + "/Agilent Technologies/ChemStation/ChemStation.ini";
    files << paths.windowsDir + "/chemstation.ini" << paths.windowsDir + "/win.ini";
    service.clear();
    for (const QString& file : files) {
        QString notRead;
        service = IniFile::readString(file, section, key, QString(), IniBufferSize, &notRead);
        // Something else than a file under the name (a named pipe in a folder others can write), or a
        // file larger than an ini file can be, is skipped; the operator hears of it once, at the end of
        // the update.
        if (notRead.isEmpty())
            toldNotFiles.remove(file);
        else if (!toldNotFiles.contains(file))
            pendingNotFiles.insert(file, notRead);
        if (!service.isEmpty())
            return true;
    }
    return false;
}

void CChemStationDDE::tellFolderRefusal()
{
    if (pendingFolderRefusal.isEmpty())
        return;
    const QString reason = pendingFolderRefusal;
    pendingFolderRefusal.clear();
    folderTold = true;
    tell("WARNING: CChemStationDDE: " + reason + "; the data system's status conversation does not use it",
         "The status conversation with the data system cannot start: " + reason
             + ". A socket in that folder could be another user's, so the program does not use it, and the HPLC state "
               "stays Unknown.\n\n"
               "Have the folder removed, or set XDG_RUNTIME_DIR (or VEXA_DDE_DIR) to a folder of your own that only "
               "you can write, for the program and the data system alike.");
}

void CChemStationDDE::tellNotFiles()
{
    // Each is marked told before its box opens: the box runs its own loop, in which further updates come.
    while (!pendingNotFiles.isEmpty()) {
        const QString file = pendingNotFiles.firstKey();
        const QString why = pendingNotFiles.take(file);
        toldNotFiles.insert(file);
        tell("WARNING: CChemStationDDE: the data system's file " + file + " " + why + "; it is not read",
             "The data system's file\n" + file + "\n" + why
                 + ", so it is not read. The service name of the data system's status conversation is looked "
                   "for in the next file.");
    }
}

void CChemStationDDE::tell(const QString& logLine, const QString& boxText)
{
    log.Log(logLine);
    if (services.messageBoxes)
        services.messageBoxes->show(boxText, "Warning", MbButtons::Ok, MbAnswer::Ok, MbIcon::Warning);
}

bool CChemStationDDE::bConnect(const QString& service, const QString& topic, const QString& item)
{
    dde.initialize([this](DdeClient::Event event) { return OnDdeEvent(event); });
    const bool connected = dde.connect(service, topic, connectDeadline());
    if (!connected) {
        log.Log(QString::asprintf("DdeConnect Error: %d", dde.lastError()));
        dde.uninitialize();
    }
    // A socket folder that another user made first keeps the conversation from ever starting: the
    // operator hears of it once, at the end of the update, and again only after it was fine.
    const FolderRefusal folderRefusal = dde.directory().refusal();
    if (!folderRefusal.otherUsers)
        folderTold = false;
    else if (!folderTold)
        pendingFolderRefusal = folderRefusal.reason;
    ItemName = item;
    return connected;
}

bool CChemStationDDE::bConnectionOpen()
{
    if (!bLookUpServiceName(configuration.ChemInstance, ServiceName)) {
        log.Log(QString::asprintf("#Agilent DDE bConnectionOpen: incorrect name |%s|", qUtf8Printable(ServiceName)));
        return false;
    }
    const bool connected = bConnect(ServiceName, "CPNOWAIT", "ACQSTATUS$");
    log.Log(QString::asprintf("#Agilent DDE bConnectionOpen: %s", qUtf8Printable(ServiceName)));
    return connected;
}

DdeDeadline CChemStationDDE::connectDeadline() const
{
    return updateDeadline ? *updateDeadline : DdeDeadline::in(DdeClient::DefaultTimeoutMs);
}

bool CChemStationDDE::bEnsureConnection()
{
    // A request the server left unanswered ended the conversation on the client's side; the status
    // text stays, as after any failed request, and the conversation is opened again now.
    if (Connected && !dde.isConnected()) {
        dde.uninitialize();
        Connected = 0;
    }
    if (Connected) {
        if (!RenewalTimeout.IsExpired())
            return true;
        Disconnect();
    }
    // While the data system is away this runs on every update: the ini files are read again and one
    // of the connect lines is logged each time.
    Connected = bConnectionOpen() ? 1 : 0;
    RenewalTimeout.Start(RenewalSeconds);
    return Connected != 0;
}

bool CChemStationDDE::bRequestStatus()
{
    // One deadline for all this update asks of the server: the news, the connect and the request.
    updateDeadline = DdeDeadline::in(DdeClient::DefaultTimeoutMs);
    const bool result = requestStatus(*updateDeadline);
    updateDeadline.reset();
    tellNotFiles();
    tellFolderRefusal();
    return result;
}

bool CChemStationDDE::requestStatus(const DdeDeadline& deadline)
{
    // News the server sent since the last update (it ended the conversation) is handled first, as the
    // message loop would have handed it to the callback before this update.
    dde.processEvents(deadline);
    if (!bEnsureConnection())
        return false;
    const std::optional<QByteArray> data = dde.request(ItemName, DdeClient::TextFormat, deadline);
    if (!data || data->isEmpty())
        return false; // the last status text stays
    // At most 199 bytes are taken and the last byte taken becomes the terminator, as the answer is
    // expected to end with one; a longer answer keeps 198 characters.
    QByteArray text = data->left(StatusBufferSize - 1);
    text[text.size() - 1] = '\0';
    StatusText = QString::fromUtf8(text.constData()).trimmed();
    return true;
}

bool CChemStationDDE::Disconnect()
{
    dde.disconnect();
    dde.uninitialize();
    Connected = 0;
    StatusText = "N/A";
    return false;
}

int CChemStationDDE::OnDdeEvent(DdeClient::Event event)
{
    switch (event) {
    case DdeClient::Event::Disconnect:
        Disconnect();
        return 0;
    case DdeClient::Event::AdviseData:
        return AdviseAcknowledged;
    }
    return 0;
}
