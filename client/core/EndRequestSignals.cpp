#include "core/EndRequestSignals.h"

EndRequestSignals::Answer EndRequestSignals::answer(int signalNumber)
{
    if (received.contains(signalNumber))
        return Answer::EndAtOnce;
    received.append(signalNumber);
    return received.size() == 1 ? Answer::RunExit : Answer::SameRequest;
}
