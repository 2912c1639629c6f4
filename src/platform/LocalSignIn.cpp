/*
 * Signs in from the event loop, never inside the caller's own call.
 */
#include "platform/LocalSignIn.h"

#include <QMetaObject>

LocalSignIn::LocalSignIn(QObject *parent)
    : SignInService(parent)
{
}

LocalSignIn::~LocalSignIn() = default;

void LocalSignIn::signInAnonymously(Completion completion)
{
    QMetaObject::invokeMethod(
        this,
        [this, completion = std::move(completion)] {
            // Set first, so a completion asking isSignedIn() gets true.
            m_signedIn = true;
            completion(std::nullopt);
        },
        Qt::QueuedConnection);
}
