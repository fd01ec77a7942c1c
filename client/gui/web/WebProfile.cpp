#include "gui/web/WebProfile.h"

#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {
const char kMivoScheme[] = "mivo";
const char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";

// "mivo" links are commands for the client, never documents: every request
// that still reaches the profile (an image or frame source) is denied.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

QPointer<QWebEngineProfile> sharedProfile;
int pagesUsingProfile = 0;
bool releaseRequested = false;

void deleteProfileWhenUnused()
{
    if (releaseRequested && pagesUsingProfile == 0 && sharedProfile) {
        delete sharedProfile.data();
        releaseRequested = false;
    }
}

// Written to the log by the application object's constructor: before it
// exists there is no log file.
void logSandboxSwitchedOff()
{
    qInfo("[Mivo] running as root: the page engine's sandbox is switched off (%s=1)", kDisableSandbox);
}

// The engine refuses to start sandboxed as root; for every other user the
// pages stay sandboxed. A value the player set is kept either way.
void switchSandboxOffForSuperUser()
{
    if (!platform().runsAsSuperUser() || qEnvironmentVariableIsSet(kDisableSandbox))
        return;
    qputenv(kDisableSandbox, "1");
    qAddPreRoutine(logSandboxSwitchedOff);
}
} // namespace

void prepareWebPages()
{
    switchSandboxOffForSuperUser();
    QWebEngineUrlScheme scheme(kMivoScheme);
    // Path syntax: the engine hands a link over as the page wrote it. With host
    // syntax it would add a "/" after the command, and the whole links that are
    // compared exactly ("mivo://feedback_success") would never match. The
    // command is still the URL's host for Qt, in lower case.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool isMivoUrl(const QUrl &url)
{
    return url.scheme() == QLatin1String(kMivoScheme);
}

QWebEngineProfile *clientWebProfile()
{
    if (!sharedProfile) {
        sharedProfile = new QWebEngineProfile();
        sharedProfile->installUrlSchemeHandler(kMivoScheme, new RefusingSchemeHandler(sharedProfile));
    }
    return sharedProfile;
}

void holdClientWebProfile(QObject *page)
{
    ++pagesUsingProfile;
    QObject::connect(page, &QObject::destroyed, []() {
        --pagesUsingProfile;
        deleteProfileWhenUnused();
    });
}

void releaseClientWebProfile()
{
    releaseRequested = true;
    deleteProfileWhenUnused();
}
