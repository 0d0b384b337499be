#pragma once

// Remote access: the remote-access tool AnyDesk, downloaded when missing and checked before it
// is started, and the two web pages about remote access.

#include <QString>

namespace kv::online {

// Settings of section "Settings" for the remote access.
inline constexpr char kRemoteToolUrlKey[] = "RemoteToolUrl";        // the build for this system
inline constexpr char kRemoteToolSha256Key[] = "RemoteToolSha256";  // its SHA-256 in hex
inline constexpr char kRemoteSiteUrlKey[] = "RemoteSiteUrl";        // the AmmyyAdmin site
inline constexpr char kRemoteInstructionsUrlKey[] = "RemoteInstructionsUrl";
inline constexpr char kSupportPhoneKey[] = "SupportPhone";
inline constexpr char kReminderOffKey[] = "УдаленДоступСооб";

// The tool's folder: the user's data folder and the product name with every ":" a blank.
QString RemoteToolFolder(const QString& productName);
QString RemoteToolPath();

// How long the tool's download may take, in seconds.
inline constexpr int kToolDownloadTimeout = 600;

// Starts the tool at `path` when it is the checked build `sha256Hex`; otherwise asks, downloads
// it from `url` over https, checks it and starts it. A download that does not give the checked
// build (an address that is not https, a refusal, a failure, a time-out, a checksum that does not
// match) is reported with its reason and nothing is started; without a build for this system (no
// address or checksum set) the user is told so.
void RunRemoteTool(const QString& path, const QString& url, const QString& sha256Hex,
                   int timeoutSeconds = kToolDownloadTimeout);

// The reminder (until the user declines it), the start of the tool and the status text.
void LaunchRemoteTool(const QString& path);

// The menu commands by their item's name: "mnuAnyDesk", "mnuAA", "mnuSpravUD".
void RunRemoteAccess(const QString& item);

}  // namespace kv::online
