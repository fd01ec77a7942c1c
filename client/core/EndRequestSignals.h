#pragma once
// The system's requests to end the client, read one signal at a time in the
// order they came (SIGTERM, SIGHUP). systemd stops a session's processes with
// SIGTERM followed at once by SIGHUP, and the kernel hands over the lower of
// two pending signals first: a signal other than the first is the same
// request, and the exit it started goes on. Only the same signal again ends
// the client at once.

#include <QVector>

class EndRequestSignals
{
public:
    enum class Answer {
        // The first request: the orderly end, as the client's own exit.
        RunExit,
        // Another signal of the request already taken: nothing more to do.
        SameRequest,
        // A signal that came before, asked again: its own end, at once.
        EndAtOnce,
    };

    Answer answer(int signalNumber);

private:
    QVector<int> received;
};
