#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <stop_token>

// A source of the bearer token sent with every Firestore call. It is asked from the
// client's network threads, so implementations must be thread-safe.
class AccessTokenProvider
{
public:
    virtual ~AccessTokenProvider() = default;

    // The current token; waits up to timeout for one while none is there yet.
    // Returns nullopt when none came in time or when stop was requested.
    virtual std::optional<QString> waitForToken(std::stop_token stop, std::chrono::milliseconds timeout) = 0;
};
