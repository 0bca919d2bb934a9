// The error numbers of the DDE stand-in. They keep the values the data-system client has always logged
// ("DdeConnect Error: 16394" when no server answered), so old and new log files read the same.
#pragma once

namespace DdeError {
constexpr int None = 0;
constexpr int DataTimeout = 16386;      // the server did not answer a request in time
constexpr int NotInitialized = 16387;   // the client was not initialized
constexpr int InvalidParameter = 16390; // a name that cannot be sent
constexpr int NotProcessed = 16393;     // the server refused the request
constexpr int NoConversation = 16394;   // no server accepted the service and topic
constexpr int ServerDied = 16398;       // the server ended the conversation during a request
constexpr int SystemError = 16399;      // the socket itself failed
}
