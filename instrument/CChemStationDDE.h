// The data system's DDE client: finds the service name in the data system's ini files, keeps one
// conversation open (renewed every 1200 s) and requests the acquisition status text once a second.
#pragma once

#include "platform/DdeClient.h"
#include "platform/PlatformServices.h"
#include "records/CTimeout.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

class CConfiguration;
class CLogFile;

class CChemStationDDE {
public:
    CChemStationDDE(const PlatformServices& services, const CConfiguration& configuration, CLogFile& log,
                    DdeDirectory directory = DdeDirectory::fromEnvironment());
    CChemStationDDE(const CChemStationDDE&) = delete;
    CChemStationDDE& operator=(const CChemStationDDE&) = delete;

    // Makes sure a conversation is open and requests the status; true when at least one byte came.
    // However the server behaves, the whole update is over within one request's time.
    bool bRequestStatus();
    // Opens the conversation, or renews it once the renewal timeout has run out.
    bool bEnsureConnection();
    // Looks up the service name and connects.
    bool bConnectionOpen();
    // The ini lookup of the service name for a data-system instance. A name that is no regular file is
    // passed over, and told once in a box at the end of the update (again only after it was a file).
    bool bLookUpServiceName(const QString& instance, QString& service);
    // A socket folder that is another user's, or that others can write, is not used; the operator is
    // told once in a box that names it and its owner.
    bool bConnect(const QString& service, const QString& topic, const QString& item);
    // Closes the conversation; always false.
    bool Disconnect();

    CTimeout RenewalTimeout;
    QString StatusText = "Not Initialized yet";
    qint32 Connected = 0;
    QString ServiceName;
    QString ItemName;

    // The stand-in's client, for the diagnostics and for tests (the peer check).
    DdeClient& client() { return dde; }

    static constexpr qint32 RenewalSeconds = 1200;
    static constexpr int IniBufferSize = 600;
    static constexpr int StatusBufferSize = 200;

private:
    int OnDdeEvent(DdeClient::Event event);
    bool requestStatus(const DdeDeadline& deadline);
    // The boxes about ini names that are not read (no regular file, or too large), each once.
    void tellNotFiles();
    // The box about a socket folder of another user's, once.
    void tellFolderRefusal();
    // A warning in the log and in a box.
    void tell(const QString& logLine, const QString& boxText);
    // The update's deadline while one runs, else a request's time from now.
    DdeDeadline connectDeadline() const;

    const PlatformServices& services;
    const CConfiguration& configuration;
    CLogFile& log;
    DdeClient dde;
    std::optional<DdeDeadline> updateDeadline;
    QMap<QString, QString> pendingNotFiles; // ini names not read, with why
    QSet<QString> toldNotFiles;
    QString pendingFolderRefusal;
    bool folderTold = false;
};
