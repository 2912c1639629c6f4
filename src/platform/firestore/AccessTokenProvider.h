#pragma once

#include "platform/SignInService.h"

#include <QString>

#include <chrono>
#include <optional>
#include <stop_token>

// A bearer token for a Firestore call, or why there is none.
struct TokenAnswer
{
    std::optional<QString> token;
    // Set when the session's token cannot be renewed (a call fails at once with it);
    // unset when there is simply no token yet.
    std::optional<SignInProblem> problem;
};

// A source of the bearer token sent with every Firestore call. It is asked from the
// client's network threads, so implementations must be thread-safe.
class AccessTokenProvider
{
public:
    virtual ~AccessTokenProvider() = default;

    // A token that is still valid by the wall clock; waits up to timeout for one (a
    // refresh of an expired token, or the first token after sign-in). Without one, the
    // answer says why when the sign-in knows (its renewal failed); it has neither when
    // none came in time or when stop was requested.
    virtual TokenAnswer waitForToken(std::stop_token stop, std::chrono::milliseconds timeout) = 0;

    // The service answered UNAUTHENTICATED to a call made with this token: it is not
    // handed out again, and a new one is fetched.
    virtual void tokenRejected(const QString &token) { static_cast<void>(token); }
};
